// SPDX-License-Identifier: MIT
// Points and rectangles in character cells; a rectangle's right and bottom
// edges are exclusive.
#pragma once

#include <algorithm>

namespace tv {

// A position, or a size, in character cells.
struct TPoint {
  int X = 0;
  int Y = 0;
  TPoint& operator+=(const TPoint& p) {
    X += p.X;
    Y += p.Y;
    return *this;
  }
  TPoint& operator-=(const TPoint& p) {
    X -= p.X;
    Y -= p.Y;
    return *this;
  }
  friend TPoint operator+(TPoint a, const TPoint& b) { return a += b; }
  friend TPoint operator-(TPoint a, const TPoint& b) { return a -= b; }
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

// A rectangle of cells from A (inside) to B (outside).
struct TRect {
  TPoint A;
  TPoint B;

  TRect() = default;
  TRect(int ax, int ay, int bx, int by) : A{ax, ay}, B{bx, by} {}
  TRect(TPoint a, TPoint b) : A(a), B(b) {}

  void Assign(int ax, int ay, int bx, int by) {
    A = {ax, ay};
    B = {bx, by};
  }
  void Move(int dx, int dy) {
    A.X += dx;
    A.Y += dy;
    B.X += dx;
    B.Y += dy;
  }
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
  void Union(const TRect& r) {
    A.X = std::min(A.X, r.A.X);
    A.Y = std::min(A.Y, r.A.Y);
    B.X = std::max(B.X, r.B.X);
    B.Y = std::max(B.Y, r.B.Y);
  }
  bool Contains(const TPoint& p) const {
    return p.X >= A.X && p.X < B.X && p.Y >= A.Y && p.Y < B.Y;
  }
  bool Empty() const { return A.X >= B.X || A.Y >= B.Y; }
  friend bool operator==(const TRect&, const TRect&) = default;
};

}  // namespace tv
