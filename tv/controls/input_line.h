// SPDX-License-Identifier: MIT
// A one-line text field of code page 437 characters.
#pragma once

#include "tv/core/view.h"

namespace tv {

class TInputLine;
using PInputLine = TInputLine*;  // how input lines are passed around

// A one-line editor with a cursor, a selection and scroll arrows.
class TInputLine : public TView {
 public:
  // Room for maxLen characters, empty. ofSelectable | ofFirstClick; the
  // event mask has no evBroadcast.
  TInputLine(const TRect& bounds, int maxLen);
  ~TInputLine() override;

  char* Data;        // NUL-terminated, at most MaxLen characters, never a control character
  int MaxLen;        // the most characters Data takes
  int CurPos = 0;    // the cursor, as an index into Data
  int FirstPos = 0;  // the first character shown: the line scrolls to keep CurPos in view
  int SelStart = 0;  // the selection, from SelStart up to SelEnd (exclusive)
  int SelEnd = 0;    // see SelStart

  // Palette: 1 unfocused text, 2 focused text, 3 selection, 4 arrows;
  // while disabled, the dialog's disabled colours.
  PPalette GetPalette() const override;
  void Draw() override;
  void HandleEvent(TEvent& event) override;
  // Selects the whole text on sfSelected; sfDisabled draws nothing.
  void SetState(std::uint16_t aState, bool enable) override;
  std::size_t DataSize() override;   // MaxLen + 1
  void GetData(void* rec) override;  // the text, NUL-terminated
  // The text from a NUL-terminated record, cursor to the start, all selected, redrawn.
  void SetData(void* rec) override;
  using TView::SetData;
  // Selects the whole text (or nothing) and redraws.
  void SelectAll(bool enable);
  bool Valid(std::uint16_t command) override;
};

}  // namespace tv
