// SPDX-License-Identifier: MIT
#include "tv/app/desktop.h"

#include <algorithm>
#include <cstddef>

#include "tv/app/window_list.h"
#include "tv/core/root.h"
#include "tv/core/window.h"

namespace tv {

TBackground::TBackground(const TRect& bounds, char32_t pattern) : TView(bounds), Pattern(pattern) {
  GrowMode = gfGrowHiX | gfGrowHiY;
}

void TBackground::Draw() {
  TDrawBuffer b;
  b.MoveChar(0, Pattern, static_cast<std::uint8_t>(GetColor(1)), Size.X);
  WriteLine(0, 0, Size.X, Size.Y, b);
}

PPalette TBackground::GetPalette() const {
  static const TPalette palette{1};
  return &palette;
}

TDeskTop::TDeskTop(const TRect& bounds) : TGroup(bounds) {
  GrowMode = gfGrowHiX | gfGrowHiY;
  Background = InitBackground(GetExtent());
  if (Background != nullptr) Insert(Background);
}

PBackground TDeskTop::InitBackground(TRect bounds) {
  return new TBackground(bounds, DefaultBkgrnd);
}

void TDeskTop::ChangeBounds(const TRect& bounds) {
  const TPoint oldSize = Size;
  TGroup::ChangeBounds(bounds);
  if (Size == oldSize) return;
  // Moved here rather than in the views' own CalcBounds: only the desktop
  // knows that its views are windows the user must be able to reach.
  const auto onto = [](int origin, int size, int room) {
    return std::max(0, std::min(origin, room - size)) - origin;
  };
  bool moved = false;
  const auto& views = SubViews();
  for (std::size_t i = 0; i < views.size(); ++i) {
    PView v = views[i];
    TRect r = v->GetBounds();
    r.Move(onto(r.A.X, v->Size.X, Size.X), onto(r.A.Y, v->Size.Y, Size.Y));
    if (r == v->GetBounds()) continue;
    v->ChangeBounds(r);
    moved = true;
  }
  // What the old places showed must go.
  if (moved) DrawView();
}

void TDeskTop::HandleEvent(TEvent& event) {
  TGroup::HandleEvent(event);
  if (event.What != evCommand) return;
  switch (event.Command) {
    case cmNext:
      // The window at the back comes to the front.
      if (Valid(cmReleasedFocus)) SelectNext(false);
      ClearEvent(event);
      break;
    case cmPrev:
      // The front window goes to the back, just before the background, and
      // the one behind it becomes current.
      if (Current != nullptr && Current != Background && Valid(cmReleasedFocus)) {
        PView p = Current;
        Remove(p);
        InsertBefore(p, Background);
      }
      ClearEvent(event);
      break;
    case cmTile:
      Tile(GetExtent());
      ClearEvent(event);
      break;
    case cmCascade:
      Cascade(GetExtent());
      ClearEvent(event);
      break;
    case cmWindowList:
      ClearEvent(event);
      ChooseWindow();
      break;
    default:
      break;
  }
}

std::vector<PView> TDeskTop::TileableViews() const {
  std::vector<PView> views;
  FirstThat([&](PView v) {
    if ((v->Options & ofTileable) && (v->State & sfVisible)) views.push_back(v);
    return false;
  });
  return views;
}

namespace {

bool Fits(PView v, const TRect& r) {
  TPoint min, max;
  v->SizeLimits(min, max);
  const TPoint size = r.B - r.A;
  return size.X >= min.X && size.Y >= min.Y;
}

// Puts each view at its place, and no longer centred: arranged by the user
// now, it keeps that place when the screen changes size.
void Arrange(TDeskTop& desk, const std::vector<PView>& views, const std::vector<TRect>& places) {
  for (std::size_t i = 0; i < views.size(); ++i) {
    PView v = views[i];
    // A view that may not grow so large takes the top left of its place.
    TPoint min, max;
    v->SizeLimits(min, max);
    TRect r = places[i];
    r.B.X = r.A.X + std::min(r.B.X - r.A.X, std::max(min.X, max.X));
    r.B.Y = r.A.Y + std::min(r.B.Y - r.A.Y, std::max(min.Y, max.Y));
    v->Options &= static_cast<std::uint16_t>(~ofCentered);
    if (v->GetBounds() != r) v->ChangeBounds(r);
  }
  // Once, for what the old places showed.
  desk.Redraw();
}

}  // namespace

void TDeskTop::Tile(const TRect& r) {
  const std::vector<PView> views = TileableViews();
  const int n = static_cast<int>(views.size());
  if (n == 0) return;
  const int w = r.B.X - r.A.X, h = r.B.Y - r.A.Y;
  int cols = 1;
  while (cols * cols < n) ++cols;
  // From the squarest grid on, more columns of fewer rows, until every view
  // gets its smallest size.
  std::vector<TRect> places;
  places.reserve(views.size());
  for (; cols <= n; ++cols) {
    places.clear();
    // The first columns hold n / cols views, the last n % cols one more.
    const int shortRows = n / cols, longCols = n % cols;
    for (int c = 0; c < cols; ++c) {
      const int rows = shortRows + (c >= cols - longCols ? 1 : 0);
      const int x1 = r.A.X + c * w / cols, x2 = r.A.X + (c + 1) * w / cols;
      for (int k = 0; k < rows; ++k)
        places.emplace_back(x1, r.A.Y + k * h / rows, x2, r.A.Y + (k + 1) * h / rows);
    }
    bool fit = true;
    for (std::size_t i = 0; i < views.size() && fit; ++i) fit = Fits(views[i], places[i]);
    if (fit) {
      Arrange(*this, views, places);
      return;
    }
  }
  TileError();
}

void TDeskTop::Cascade(const TRect& r) {
  const std::vector<PView> views = TileableViews();
  const int n = static_cast<int>(views.size());
  if (n == 0) return;
  std::vector<TRect> places;
  places.reserve(views.size());
  // Front to back: the front view is the furthest in.
  for (int i = 0; i < n; ++i) {
    const int in = n - 1 - i;
    places.emplace_back(r.A.X + in, r.A.Y + in, r.B.X, r.B.Y);
  }
  for (int i = 0; i < n; ++i) {
    if (!Fits(views[static_cast<std::size_t>(i)], places[static_cast<std::size_t>(i)])) {
      TileError();
      return;
    }
  }
  Arrange(*this, views, places);
}

bool TDeskTop::ChooseWindow() {
  std::vector<PWindow> windows;
  FirstThat([&](PView v) {
    auto* w = dynamic_cast<PWindow>(v);
    if (w != nullptr && (w->State & sfVisible) && (w->Options & ofSelectable)) windows.push_back(w);
    return false;
  });
  if (windows.empty()) return false;
  PView p = new TWindowList(Size, windows);
  if (TRoot::Current != nullptr) p = TRoot::Current->ValidView(p);
  if (p == nullptr) return false;
  auto* list = static_cast<PWindowList>(p);
  const std::uint16_t result = ExecView(list);
  PWindow chosen = result == cmOK ? list->Chosen() : nullptr;
  delete list;
  // By address only: a window closed meanwhile is gone.
  const auto& views = SubViews();
  if (chosen == nullptr || std::find(views.begin(), views.end(), chosen) == views.end())
    return false;
  chosen->Focus();
  return true;
}

}  // namespace tv
