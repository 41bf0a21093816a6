// SPDX-License-Identifier: MIT
#include "demo/test_dialog.h"

namespace demo {

using namespace tv;

TTestDialog::TTestDialog() : TDialog(TRect(0, 0, 67, 14), "Ein Test") {
  Options |= ofCentered;
  SelectNext(false);
}

}  // namespace demo
