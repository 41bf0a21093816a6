// SPDX-License-Identifier: MIT
// A one-line text field of UTF-8 text.
#pragma once

#include <string>
#include <string_view>

#include "tv/core/view.h"

namespace tv {

class TInputLine;
class TValidator;
using PInputLine = TInputLine*;  // how input lines are passed around

// A one-line editor with a cursor, a selection and scroll arrows. The
// caret moves, deletes and selects by grapheme clusters (what the user sees
// as one character: a letter with its accents, an emoji with its modifier),
// and it stands in the cell where the next character goes, whatever the
// widths before it.
class TInputLine : public TView {
 public:
  // Room for maxLen bytes of UTF-8, empty. ofSelectable | ofFirstClick; the
  // event mask has no evBroadcast.
  TInputLine(const TRect& bounds, int maxLen);
  ~TInputLine() override;

  // NUL-terminated UTF-8 of at most MaxLen bytes, whole clusters only, never
  // a control character. The positions are byte offsets into it, each at
  // the start or end of a cluster. Written directly (keeping to this), it is
  // taken up by the next event or Draw; not between two keys of one paste,
  // whose keys build on what the line left.
  char* Data;
  int MaxLen;        // bytes, as the record GetData and SetData copy is MaxLen + 1
  int CurPos = 0;    // the cursor
  int FirstPos = 0;  // the first byte shown: the line scrolls to keep CurPos in view
  int SelStart = 0;  // the selection, from SelStart up to SelEnd (exclusive)
  int SelEnd = 0;    // see SelStart

  // Palette: 1 unfocused text, 2 focused text, 3 selection, 4 arrows;
  // while disabled, the dialog's disabled colours.
  PPalette GetPalette() const override;
  void Draw() override;
  void HandleEvent(TEvent& event) override;
  // Selects the whole text on sfSelected; sfDisabled draws nothing.
  void SetState(std::uint16_t aState, bool enable) override;
  // MaxLen + 1, or the size of the validator's record (voTransfer).
  std::size_t DataSize() override;
  // The text, NUL-terminated; or the validator's record (voTransfer).
  void GetData(void* rec) override;
  // The text from a NUL-terminated record (or the validator's, voTransfer),
  // in the form the validator gives it where it accepts it, cursor to the
  // start, all selected, redrawn. A text the validator refuses is taken as
  // it is, for Valid to report.
  void SetData(void* rec) override;
  using TView::SetData;
  // The validator, owned by the line, or null. While typing, an edit that
  // its IsValidInput refuses is undone (the key is dropped) and one it
  // adjusts takes its form; Valid (leaving the line with ofValidate, OK)
  // asks its IsValid, and on a refusal focuses the line and has the
  // validator say why (Error). Set it with SetValidator.
  TValidator* Validator = nullptr;
  // Takes v (null: none) in place of the validator, which is destroyed.
  void SetValidator(TValidator* v);
  // The text, without what may not enter it (invalid UTF-8, controls) and
  // cut to whole clusters within MaxLen; cursor to the start, all selected,
  // redrawn.
  void SetText(std::string_view text);
  // Selects the whole text (or nothing) and redraws.
  void SelectAll(bool enable);
  // True without a validator and for cmCancel; cmValid: whether the
  // validator was built well; else whether it accepts the text (see
  // Validator).
  bool Valid(std::uint16_t command) override;

  // EditedFrom: the last HandleEvent changed no byte of Data.
  static constexpr int NoEdit = -1;
  // EditedFrom: which bytes the last HandleEvent changed is not known.
  static constexpr int AnyEdit = -2;
  // The lowest byte of Data that the last HandleEvent changed, NoEdit or
  // AnyEdit. Only the keys of a paste after its first are followed so
  // closely (Length is then the line's own), so that a copy of the text can
  // follow a long paste by what each key brings.
  int EditedFrom() const { return Edited; }
  // The bytes of Data as the line last took them.
  int Length() const { return Len; }

 private:
  bool Insert(std::string_view typed, bool overwrite, bool afterRefusal);
  // Replaces removed bytes at at with add, which fit.
  void Replace(int at, int removed, std::string_view add);
  void DeleteSelection();
  // The text and the positions before an edit.
  struct TSaved {
    std::string Text;
    int CurPos, FirstPos, SelStart, SelEnd;
  };
  // After an edit: the validator's word on the text, which before was as
  // saved. False when it was refused and the line put back as it was.
  bool CheckValid(bool noAutoFill, const TSaved& before);
  // Takes Data as it is now: its length (Measure), and the positions on
  // its clusters with the cursor in view (Sync).
  void Measure();
  void Sync();
  // The positions on the clusters of the text, the cursor in view.
  void Scroll();

  // The bytes of Data as the line last took them, so that a key of a long
  // paste costs what it brings and what is shown, not the whole text.
  int Len = 0;
  // A paste reached MaxLen: the rest of it is dropped.
  bool PasteFull = false;
  // The last key typed was refused: a key that would carry on its cluster
  // (the rest of one that a read of the terminal cut) is refused too.
  bool Refused = false;
  // The last key handled was one of a paste: the next one of the same paste
  // builds on Len as it was left.
  bool InPaste = false;
  // Inside HandleEvent, where Len and the positions are the line's own.
  bool Handling = false;
  // See EditedFrom.
  int Edited = AnyEdit;
};

}  // namespace tv
