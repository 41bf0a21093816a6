// SPDX-License-Identifier: MIT
// The demo's dialog "Ein Test" where it is open on the desktop.
#pragma once

#include "demo/test_dialog.h"
#include "tv/app/desktop.h"
#include "tv/app/program.h"

namespace tvtest {

// The open dialog, or nil while none is.
inline demo::TTestDialog* OpenDialog() {
  if (tv::TProgram::DeskTop == nullptr) return nullptr;
  for (tv::PView v : tv::TProgram::DeskTop->SubViews())
    if (auto* d = dynamic_cast<demo::TTestDialog*>(v)) return d;
  return nullptr;
}

}  // namespace tvtest
