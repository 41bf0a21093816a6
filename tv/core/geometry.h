// SPDX-License-Identifier: MIT
// Points and rectangles in character cells; a rectangle's right and bottom
// edges are exclusive.
#pragma once

#include <algorithm>

namespace tv {

// A position, or a size, in character cells.
struct TPoint {
  int X = 0;  // column, or width
  int Y = 0;  // row, or height
  // Component by component.
  TPoint& operator+=(const TPoint& p) {
    X += p.X;
    Y += p.Y;
    return *this;
  }
  // Component by component.
  TPoint& operator-=(const TPoint& p) {
    X -= p.X;
    Y -= p.Y;
    return *this;
  }
  friend TPoint operator+(TPoint a, const TPoint& b) { return a += b; }  // the sum
  friend TPoint operator-(TPoint a, const TPoint& b) { return a -= b; }  // the difference
  friend bool operator==(const TPoint&, const TPoint&) = default;        // both components
};

// A rectangle of cells from A (inside) to B (outside).
struct TRect {
  TPoint A;  // the top-left cell, inside
  TPoint B;  // the cell after the bottom-right one, outside

  TRect() = default;
  TRect(int ax, int ay, int bx, int by) : A{ax, ay}, B{bx, by} {}  // from (ax, ay) to (bx, by)
  TRect(TPoint a, TPoint b) : A(a), B(b) {}                        // from a to b

  // Sets both corners.
  void Assign(int ax, int ay, int bx, int by) {
    A = {ax, ay};
    B = {bx, by};
  }
  // Shifts the rectangle, keeping its size.
  void Move(int dx, int dy) {
    A.X += dx;
    A.Y += dy;
    B.X += dx;
    B.Y += dy;
  }
  // Moves both edges of each axis outwards (inwards when negative).
  void Grow(int dx, int dy) {
    A.X -= dx;
    A.Y -= dy;
    B.X += dx;
    B.Y += dy;
  }
  // Shrinks to the common part; an empty result collapses to A = B.
  void Intersect(const TRect& r) {
    A.X = std::max(A.X, r.A.X);
    A.Y = std::max(A.Y, r.A.Y);
    B.X = std::min(B.X, r.B.X);
    B.Y = std::min(B.Y, r.B.Y);
    if (Empty()) B = A;
  }
  // Grows to the smallest rectangle holding both.
  void Union(const TRect& r) {
    A.X = std::min(A.X, r.A.X);
    A.Y = std::min(A.Y, r.A.Y);
    B.X = std::max(B.X, r.B.X);
    B.Y = std::max(B.Y, r.B.Y);
  }
  // Whether the cell p lies inside.
  bool Contains(const TPoint& p) const {
    return p.X >= A.X && p.X < B.X && p.Y >= A.Y && p.Y < B.Y;
  }
  bool Empty() const { return A.X >= B.X || A.Y >= B.Y; }        // no cell inside
  friend bool operator==(const TRect&, const TRect&) = default;  // both corners
};

}  // namespace tv
