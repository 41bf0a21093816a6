// SPDX-License-Identifier: MIT
// The dialog "Ein Test": one of every linked control, wired to each other.
#pragma once

#include "tv/core/window.h"

namespace demo {

class TTestDialog : public tv::TDialog {
 public:
  TTestDialog();
};

}  // namespace demo
