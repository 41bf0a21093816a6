// SPDX-License-Identifier: MIT
// The scroll bar: two arrows, a track and a thumb that shows Value.
#pragma once

#include "tv/core/view.h"

namespace tv {

class TScrollBar;
using PScrollBar = TScrollBar*;

// Parts of a scroll bar, as GetPartCode reports them. Bit 0 set: towards
// Max; bit 1 set: a page step; vertical parts are the horizontal ones + 4.
constexpr int sbLeftArrow = 0;
constexpr int sbRightArrow = 1;
constexpr int sbPageLeft = 2;
constexpr int sbPageRight = 3;
constexpr int sbUpArrow = 4;
constexpr int sbDownArrow = 5;
constexpr int sbPageUp = 6;
constexpr int sbPageDown = 7;
constexpr int sbIndicator = 8;

// A bar that shows and sets a value between Min and Max: arrows step by
// ArStep, the track pages by PgStep, the thumb is dragged.
class TScrollBar : public TView {
 public:
  // Vertical when one cell wide, else horizontal. Range 0..0, steps 1.
  explicit TScrollBar(const TRect& bounds);

  int Value = 0;   // where the thumb stands
  int Min = 0;     // the smallest value
  int Max = 0;     // the largest value
  int PgStep = 1;  // the step of a click on the track
  int ArStep = 1;  // the step of a click on an arrow

  bool Vertical() const { return Size.X == 1; }  // one cell wide
  void Draw() override;
  // 1 track, 2 arrows, 3 thumb.
  PPalette GetPalette() const override;
  // Arrows step, the track pages, the thumb drags, the wheel steps three
  // arrow steps; the keys only reach it when an owner gives it ofPostProcess.
  void HandleEvent(TEvent& event) override;

  // Max below Min is raised to Min and Value is kept inside the range.
  // A change of Value broadcasts cmScrollBarChanged to the owner.
  void SetParams(int aValue, int aMin, int aMax, int aPgStep, int aArStep);
  // SetParams with the other values kept.
  void SetRange(int aMin, int aMax);
  void SetStep(int aPgStep, int aArStep);  // see SetRange
  void SetValue(int aValue);               // see SetRange
  // Tells the owner of a change: broadcasts cmScrollBarChanged.
  virtual void ScrollDraw();
  // The signed step for a part: a page or an arrow step, towards Min or Max.
  virtual int ScrollStep(int part);

  // The thumb's cell along the bar (1 .. length - 2).
  int GetPos() const;
  // The bar's length, at least 3.
  int GetSize() const;
  // The part under a local point, or -1 outside the bar.
  int GetPartCode(TPoint local) const;

 private:
  void DrawPos(int pos);
  int ValueAt(int pos) const;
};

}  // namespace tv
