// SPDX-License-Identifier: MIT
// A description made into a dialog of linked controls, and what its
// controls hold read back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "linkform/description.h"
#include "tv/core/window.h"

namespace linkform {

// The command of the Cancel button: Esc ends the dialog with cmCancel, and
// the two end the program differently.
constexpr std::uint16_t cmFormCancel = 100;

// What one field holds when the dialog ends.
struct TValue {
  std::string Name;
  std::vector<std::string> Values;  // one for all but check boxes: the items ticked
  bool Multiple = false;            // check boxes: Values is a list
  bool Disabled = false;            // its condition did not hold
};

// A form of the description, built and ready to run.
class TForm {
 public:
  // Builds the dialog, its rows as far apart as gap says; the history
  // lists it names are in Lists. A form that does not fit throws
  // tv::TFormError.
  explicit TForm(const TDescription& description, int gap = 1);
  ~TForm();
  TForm(const TForm&) = delete;
  TForm& operator=(const TForm&) = delete;

  // The dialog; owned by the form until run.
  tv::PDialog Dialog = nullptr;
  // The names of the history lists, their ids from 1 on.
  std::vector<std::string> Lists;
  // What the fields hold now, in the description's order.
  std::vector<TValue> Values() const;

 private:
  struct TBuilt;
  std::vector<TBuilt> Built;
};

}  // namespace linkform
