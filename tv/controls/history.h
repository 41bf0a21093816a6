// SPDX-License-Identifier: MIT
// History lists, kept for the whole run, and the icon that offers them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tv/controls/input_line.h"
#include "tv/core/window.h"

namespace tv {

// The lists, numbered by id. Newest first; empty texts are not stored, a
// text already present moves to the front, and each list keeps at most
// HistoryMaxEntries entries (the oldest go).
void InitHistory();
void DoneHistory();  // empties every list and gives its memory back
// Puts text at the front of list id.
void HistoryAdd(std::uint8_t id, std::string_view text);
int HistoryCount(std::uint8_t id);  // the number of entries in list id
// index 0 is the newest.
std::string_view HistoryStr(std::uint8_t id, int index);
void ClearHistory();           // empties every list
extern int HistoryMaxEntries;  // entries kept per list; 64 unless changed

// Sent by a history icon straight to its line (InfoPtr: the icon) after it
// put a text chosen from the list there, so that the line's own handler
// learns of the change as it learns of a typed one: a line that tells
// others of its text does so now.
constexpr std::uint16_t cmHistoryChosen = 63;

class THistory;
class THistoryWindow;
// Pointers to the classes below.
using PHistory = THistory*;
using PHistoryWindow = THistoryWindow*;

// The icon beside an input line that opens its history list in a window.
class THistory : public TView {
 public:
  // ofPostProcess; evBroadcast.
  THistory(const TRect& bounds, PInputLine link, std::uint8_t historyId);
  PInputLine Link;         // the line whose texts the list keeps; may be null
  std::uint8_t HistoryId;  // which list

  void Draw() override;  // the icon: entry 1 the arrow, entry 2 the sides
  PPalette GetPalette() const override;
  // A click, or Down while the link is focused, opens the list; an entry
  // chosen there goes into the link, which then hears cmHistoryChosen. The
  // link's cmReleasedFocus and cmRecordHistory store its text.
  void HandleEvent(TEvent& event) override;
  // Builds the window that shows the list.
  virtual PHistoryWindow InitHistoryWindow(const TRect& bounds);
  // Adds s to the icon's list.
  void RecordHistory(std::string_view s);
};

}  // namespace tv
