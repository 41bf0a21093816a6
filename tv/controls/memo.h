// SPDX-License-Identifier: MIT
// A multi-line editor of UTF-8 text, and the program's clipboard.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "tv/controls/text_buffer.h"
#include "tv/core/view.h"

namespace tv {

class TScrollBar;
class TMemo;
// Pointers to the classes below.
using PScrollBar = TScrollBar*;
using PMemo = TMemo*;

// The program's clipboard: what the last cut or copy of any memo took,
// and what a paste puts in. It lives as long as the program's process.
std::string& Clipboard();

// The record of a memo (TMemo::GetData and SetData): a pointer to a string
// that the caller owns. GetData assigns the text to it and SetData reads it,
// so a text of any length goes in and out and nothing can overflow the
// record. The pointer is copied byte by byte, so it may stand unaligned in
// a dialog's record, at the offset the views before it give it; null reads
// as an empty text and takes none.
struct TMemoData {
  std::string* Text = nullptr;  // the text, owned by the caller; may be null
};

// A multi-line editor. Its text is any bytes (a file's, kept as they are);
// what a user types or pastes is UTF-8 without controls other than tabs and
// line breaks. The cursor moves, deletes and selects by grapheme clusters;
// a byte that is no UTF-8, and a control other than a tab, shows as \xHH
// and counts as one character; a tab shows as blanks to the next tab stop;
// a line ends at '\n' (a '\r' before it belongs to the line break). Ins
// switches between inserting and overwriting (a block cursor). The text
// lives in a gap buffer, so a key costs the same in a long text as in a
// short one, except that the cursor's line is measured whole, and each row
// shown up to the view's right edge: a very long line costs its length.
class TMemo : public TView {
 public:
  // Empty; the bars (either may be null) scroll the text and follow the
  // cursor. ofSelectable | ofFirstClick; evBroadcast for the bars.
  TMemo(const TRect& bounds, PScrollBar hScrollBar, PScrollBar vScrollBar);

  PScrollBar HScrollBar;  // scrolls by columns; may be null
  PScrollBar VScrollBar;  // scrolls by lines; may be null
  // The first column and the first line shown.
  TPoint Delta;
  int TabSize = 8;  // the columns between tab stops, at least 1
  // Whether Tab types a tab; otherwise it is left to the owner (a dialog
  // moves the focus with it), and only a paste brings tabs.
  bool TabTypes = false;
  bool Modified = false;  // the text changed since SetText or since it was cleared

  // Palette: 1 text, 2 selection (in a dialog: the list viewer's colours).
  PPalette GetPalette() const override;
  void Draw() override;
  // The keys, the mouse, the scroll bars' broadcasts and the editing
  // commands (cmCut, cmCopy, cmPaste, cmUndo, cmClear).
  void HandleEvent(TEvent& event) override;
  // Focus enables the editing commands that apply, and redraws.
  void SetState(std::uint16_t aState, bool enable) override;
  void ChangeBounds(const TRect& bounds) override;
  // sizeof(TMemoData).
  std::size_t DataSize() override;
  // The text into the string the record points to.
  void GetData(void* rec) override;
  // The text from the string the record points to, as SetText.
  void SetData(void* rec) override;
  using TView::SetData;

  // The whole text, as its bytes.
  std::string GetText() const { return Buffer.Text(); }
  // The bytes as they are (invalid UTF-8 and controls included), the cursor
  // at the start, nothing selected, no edit to undo, not Modified.
  void SetText(std::string_view text);
  // The text itself, to read.
  const TTextBuffer& Text() const { return Buffer; }

  // The cursor, a byte offset at the start of a character.
  std::size_t CursorPos() const { return CurPos; }
  // The selection: from SelStart up to SelEnd (exclusive), empty when equal.
  std::size_t SelStart() const;
  std::size_t SelEnd() const;                             // see SelStart
  bool HasSelection() const { return Anchor != CurPos; }  // whether anything is selected
  // Selects [from, to) with the cursor at to (both taken to characters),
  // and scrolls the cursor into view.
  void SetSelection(std::size_t from, std::size_t to);
  // Moves the cursor to pos, nothing selected.
  void SetCursorPos(std::size_t pos) { SetSelection(pos, pos); }

  // Puts text where the cursor is, instead of the selection, as if it had
  // been pasted (what may not enter a memo is left out).
  void InsertText(std::string_view text);
  // The editing commands; each returns whether it did anything.
  bool Cut();    // the selection to the clipboard, then deleted
  bool Copy();   // the selection to the clipboard
  bool Paste();  // the clipboard instead of the selection
  bool Clear();  // the selection deleted
  // Takes the last edit back; undoing again does it once more.
  bool Undo();
  // Whether there is an edit that Undo would take back.
  bool CanUndo() const { return UndoValid; }

  // The column of the character at pos on its line (tabs and wide
  // characters counted), and the line of pos.
  int ColumnOf(std::size_t pos);
  std::size_t LineOf(std::size_t pos) const { return Buffer.LineOf(pos); }  // see ColumnOf

 private:
  struct TLine {
    std::size_t Start;      // the offset of its first byte
    std::string_view Text;  // its bytes, without the line break
  };
  TLine Line(std::size_t line);
  // The offset on line at column col: of the character that covers it, or
  // the end of the line past it.
  std::size_t PosAtColumn(std::size_t line, int col);
  // The end of the line's text: before its '\n', and a '\r' before that.
  std::size_t ContentEnd(std::size_t line) const;
  // The character before pos and after it, across line breaks.
  std::size_t PrevChar(std::size_t pos);
  std::size_t NextChar(std::size_t pos);
  std::size_t WordLeft(std::size_t pos);
  std::size_t WordRight(std::size_t pos);
  // pos moved onto the start of the character it lies in.
  std::size_t Snap(std::size_t pos);

  // Moves the cursor; with extend the selection runs from where it began.
  void MoveTo(std::size_t pos, bool extend, bool keepGoal = false);
  // Replaces [from, to) with text and moves the cursor after it; edits
  // following each other (typing, deleting on) are undone as one.
  void Replace(std::size_t from, std::size_t to, std::string_view text, bool typing = false);
  // Deletes the selection, if any; whether there was one.
  bool DeleteSelection();
  // Types a key's text: over the selection, or the character at the cursor
  // while overwriting.
  void Type(std::string_view text, bool overwrite);
  // Scrolls so that the cursor is in view, sets the bars, redraws.
  void TrackCursor();
  void ScrollTo(int x, int y);
  void UpdateBars();
  void UpdateCommands();
  void MouseTrack(TEvent& event);

  TTextBuffer Buffer;
  std::size_t CurPos = 0;
  std::size_t Anchor = 0;  // the other end of the selection
  // The column that Up and Down keep to, across shorter lines; -1: the cursor's.
  int Goal = -1;
  // The widest line measured so far: the horizontal bar's range.
  int Widest = 0;
  // What Enter types: the first line break of the text set, else "\n".
  std::string LineBreak = "\n";
  // The last edit: at At, Removed was replaced by Inserted.
  bool UndoValid = false;
  std::size_t UndoAt = 0;
  std::string UndoRemoved;
  std::string UndoInserted;
  // The last edit was typing or deleting that the next one may carry on.
  bool UndoOpen = false;
  // A scroll of our own, which the bars' echo must not repeat.
  bool Scrolling = false;
};

}  // namespace tv
