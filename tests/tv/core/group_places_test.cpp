// SPDX-License-Identifier: MIT
// What a group keeps of its subviews without searching: each one's place,
// through every change of the order, and where they lie, by which a write
// skips the views in front that are nowhere near it.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/tv/core/view_fixture.h"
#include "tv/core/memory.h"

namespace {

using namespace tv;
using tvtest::TFill;

// The letters of g's subviews, back to front.
std::string Order(const TGroup& g) {
  std::string s;
  for (PView v : g.SubViews()) s += static_cast<TFill*>(v)->Ch;
  return s;
}

TEST(TGroupPlaces, IndexOfKeepsUpWithEveryChangeOfOrder) {
  // Views a to f; a to e are inserted in that order, f is loose.
  using TChange = std::function<void(TGroup & g, TGroup & other, std::vector<TFill*> & v)>;
  struct TCase {
    const char* Name;
    TChange Change;
    std::string Order;       // g's, back to front
    std::string OtherOrder;  // the other group's
  };
  const std::vector<TCase> cases = {
      {"inserted in front", [](TGroup& g, TGroup&, auto& v) { g.Insert(v[5]); }, "abcdef", ""},
      {"inserted before the middle",
       [](TGroup& g, TGroup&, auto& v) { g.InsertBefore(v[5], v[2]); }, "abcfde", ""},
      {"inserted behind all", [](TGroup& g, TGroup&, auto& v) { g.InsertBefore(v[5], nullptr); },
       "fabcde", ""},
      {"the back-most removed", [](TGroup& g, TGroup&, auto& v) { g.Remove(v[0]); }, "bcde", ""},
      {"one from the middle removed", [](TGroup& g, TGroup&, auto& v) { g.Remove(v[2]); }, "abde",
       ""},
      {"the front-most removed", [](TGroup& g, TGroup&, auto& v) { g.Remove(v[4]); }, "abcd", ""},
      {"one from the middle destroyed",
       [](TGroup&, TGroup&, auto& v) {
         delete v[2];
         v[2] = nullptr;
       },
       "abde", ""},
      {"the back-most brought to front", [](TGroup& g, TGroup&, auto& v) { g.BringToFront(v[0]); },
       "bcdea", ""},
      {"one from the middle brought to front",
       [](TGroup& g, TGroup&, auto& v) { g.BringToFront(v[2]); }, "abdec", ""},
      {"moved to another group",
       [](TGroup& g, TGroup& other, auto& v) {
         other.Insert(v[5]);
         g.Remove(v[1]);
         other.InsertBefore(v[1], nullptr);
       },
       "acde", "bf"},
      {"one change after another",
       [](TGroup& g, TGroup&, auto& v) {
         g.InsertBefore(v[5], v[0]);  // afbcde
         g.Remove(v[3]);              // afbce
         g.BringToFront(v[1]);        // afceb
         g.InsertBefore(v[3], v[2]);  // afcdeb
         g.Remove(v[0]);              // fcdeb
       },
       "fcdeb", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TGroup g(TRect(0, 0, 10, 10)), other(TRect(0, 0, 10, 10));
    std::vector<TFill*> views;
    for (char ch = 'a'; ch <= 'f'; ++ch) views.push_back(new TFill(TRect(0, 0, 1, 1), ch, 0x07));
    for (int i = 0; i < 5; ++i) g.Insert(views[static_cast<std::size_t>(i)]);
    c.Change(g, other, views);
    ASSERT_EQ(Order(g), c.Order);
    ASSERT_EQ(Order(other), c.OtherOrder);
    for (TFill* v : views) {
      if (v == nullptr) continue;
      const std::size_t inG = c.Order.find(v->Ch), inOther = c.OtherOrder.find(v->Ch);
      EXPECT_EQ(g.IndexOf(v), inG == std::string::npos ? g.Count() : inG) << v->Ch;
      EXPECT_EQ(other.IndexOf(v), inOther == std::string::npos ? other.Count() : inOther) << v->Ch;
      if (v->Owner == nullptr) delete v;
    }
  }
}

// NextCovering, the filter each clipped write asks, follows every change of
// a view: it finds the views whose cells or shadow lie on a piece of a row
// now and passes over those that no longer do, in a group of one view as
// in a larger one. The group's summary is made by a search before the
// change, so that the change has to bring it up to date.
TEST(TGroupPlaces, NextCoveringFollowsEachChangeOfAView) {
  struct TQuery {
    std::size_t From;
    int Y, X1, X2;
    std::size_t Found;  // 3 for none
  };
  struct TCase {
    const char* Name;
    int Views;  // the first 1 or 3 of a (1, 1)-(3, 3), b (5, 1)-(7, 3), c (1, 5)-(3, 7)
    std::function<void(TGroup&, std::vector<TFill*>&)> Change;
    std::vector<TQuery> Queries;
  };
  constexpr std::size_t kNone = 3;
  const std::vector<TCase> cases = {
      {"one view as inserted",
       1,
       [](TGroup&, auto&) {},
       {{0, 1, 1, 3, 0}, {0, 2, 0, 10, 0}, {0, 0, 0, 10, kNone}, {0, 1, 3, 10, kNone}}},
      {"one view moved",
       1,
       [](TGroup&, auto& v) { v[0]->MoveTo(6, 6); },
       {{0, 6, 6, 7, 0}, {0, 7, 0, 10, 0}, {0, 1, 1, 3, kNone}}},
      {"one view grown",
       1,
       [](TGroup&, auto& v) { v[0]->GrowTo(5, 2); },
       {{0, 1, 5, 6, 0}, {0, 2, 4, 10, 0}, {0, 3, 0, 10, kNone}}},
      {"one view hidden", 1, [](TGroup&, auto& v) { v[0]->Hide(); }, {{0, 1, 1, 3, kNone}}},
      {"one view hidden and shown again",
       1,
       [](TGroup&, auto& v) {
         v[0]->Hide();
         v[0]->Show();
       },
       {{0, 1, 1, 3, 0}}},
      // Its shadow: columns 3 and 4 of rows 2 and 3.
      {"one view given a shadow",
       1,
       [](TGroup&, auto& v) { v[0]->SetState(sfShadow, true); },
       {{0, 2, 3, 5, 0}, {0, 3, 3, 5, 0}, {0, 4, 0, 10, kNone}, {0, 2, 5, 10, kNone}}},
      {"three views as inserted",
       3,
       [](TGroup&, auto&) {},
       {{0, 1, 0, 10, 0}, {1, 1, 0, 10, 1}, {2, 1, 0, 10, kNone}, {0, 5, 0, 10, 2}}},
      {"the middle one moved down",
       3,
       [](TGroup&, auto& v) { v[1]->MoveTo(5, 5); },
       {{1, 1, 0, 10, kNone}, {1, 5, 5, 7, 1}, {1, 5, 0, 10, 1}, {2, 5, 4, 10, kNone}}},
      {"the back one hidden",
       3,
       [](TGroup&, auto& v) { v[0]->Hide(); },
       {{0, 1, 0, 10, 1}, {0, 1, 0, 4, kNone}, {0, 5, 0, 10, 2}}},
      {"the front one moved onto the back one's row",
       3,
       [](TGroup&, auto& v) { v[2]->MoveTo(8, 1); },
       {{0, 1, 7, 10, 2}, {0, 5, 0, 10, kNone}, {1, 2, 0, 10, 1}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TGroup g(TRect(0, 0, 10, 10));
    std::vector<TFill*> v;
    const TRect places[] = {TRect(1, 1, 3, 3), TRect(5, 1, 7, 3), TRect(1, 5, 3, 7)};
    for (int i = 0; i < c.Views; ++i) {
      v.push_back(new TFill(places[i], static_cast<char>('a' + i), 0x07));
      g.Insert(v.back());
    }
    (void)g.NextCovering(0, 0, 0, 10);  // makes the summary
    c.Change(g, v);
    for (const TQuery& q : c.Queries) {
      const std::size_t want = q.Found == kNone ? g.Count() : q.Found;
      EXPECT_EQ(g.NextCovering(q.From, q.Y, q.X1, q.X2), want)
          << "from " << q.From << ", row " << q.Y << ", columns " << q.X1 << " to " << q.X2;
    }
  }
}

// Cell by cell what the screen must show of g (which fills the screen): the
// letter of the front-most visible view on the cell, and whether the shadow
// of a view in front of that one falls on it.
std::string Mismatch(const tvtest::THeadlessBackend& term, const TGroup& g) {
  const auto& views = g.SubViews();
  for (int y = 0; y < g.Size.Y; ++y) {
    for (int x = 0; x < g.Size.X; ++x) {
      std::size_t top = views.size();
      for (std::size_t i = views.size(); i-- > 0;) {
        if (views[i]->GetState(sfVisible) && views[i]->GetBounds().Contains({x, y})) {
          top = i;
          break;
        }
      }
      if (top == views.size()) continue;
      bool shadow = false;
      for (std::size_t i = top + 1; i < views.size(); ++i) {
        const TView* s = views[i];
        if (!s->GetState(sfVisible) || !s->GetState(sfShadow) || s->Size.X <= 0 || s->Size.Y <= 0)
          continue;
        const TRect r = s->GetBounds();
        shadow = shadow || (y > r.A.Y && y < r.B.Y && x >= r.B.X && x < r.B.X + 2) ||
                 (y == r.B.Y && x >= r.A.X + 2 && x < r.B.X + 2);
      }
      const char ch = static_cast<TFill*>(views[top])->Ch;
      const auto cell = term.At(x, y);
      if (cell.Char() != static_cast<char32_t>(ch) || (cell.Attr == TScreen::ShadowAttr) != shadow)
        return "at (" + std::to_string(x) + ", " + std::to_string(y) + "): '" +
               std::string(1, static_cast<char>(cell.Char())) + "'" +
               (cell.Attr == TScreen::ShadowAttr ? " in shadow" : "") + ", expected '" + ch + "'" +
               (shadow ? " in shadow" : "");
    }
  }
  return "";
}

// Many small views that overlap here and there over a background, some
// with shadows, in a group that fills a bare program's screen.
class TScatter {
 public:
  // With the background, 64 views: one more outgrows the group's summary.
  static constexpr int Width = 40, Height = 14, Views = 63;
  explicit TScatter(tvtest::THeadlessEnv& env) {
    TProgram& app = env.Start<tvtest::TBareProgram>();
    Group = new TGroup(TRect(0, 0, Width, Height));
    Group->Insert(new TFill(TRect(0, 0, Width, Height), '.', 0x1E));
    for (int i = 0; i < Views; ++i) {
      const int x = Next(Width), y = Next(Height);
      auto* v = new TFill(TRect(x, y, x + 1 + Next(6), y + 1 + Next(3)),
                          static_cast<char>('0' + i % 75), static_cast<std::uint8_t>(0x20 + i % 8));
      if (i % 5 == 0) v->State |= sfShadow;
      Group->Insert(v);
    }
    app.Insert(Group);
  }

  // Draws every view from the front to the back: each write lands only
  // where nothing in front of it is, or it overwrites what was drawn.
  void DrawFrontToBack() const {
    const auto& views = Group->SubViews();
    for (std::size_t i = views.size(); i-- > 0;) views[i]->DrawView();
  }

  // A pseudo-random number in [0, n), the same series on every run.
  int Next(int n) {
    Seed = Seed * 1103515245u + 12345u;
    return static_cast<int>((Seed >> 16) % static_cast<std::uint32_t>(n));
  }

  TGroup* Group;

 private:
  std::uint32_t Seed = 7;
};

TEST(TGroupPlaces, WritesAreClippedRightThroughMovesAndChangesOfOrder) {
  tvtest::THeadlessEnv env(TScatter::Width, TScatter::Height);
  TScatter s(env);
  const char* const names[] = {"moved",    "resized",         "hidden or shown", "shadow toggled",
                               "to front", "placed anywhere", "out and in front"};
  for (int step = 0; step < 400; ++step) {
    const auto& views = s.Group->SubViews();
    // Any view but the background.
    PView v = views[1 + static_cast<std::size_t>(s.Next(static_cast<int>(views.size()) - 1))];
    const int op = s.Next(7);
    switch (op) {
      case 0:
        v->MoveTo(s.Next(TScatter::Width) - 2, s.Next(TScatter::Height) - 1);
        break;
      case 1:
        v->GrowTo(s.Next(8), s.Next(4));
        break;
      case 2:
        v->SetState(sfVisible, !v->GetState(sfVisible));
        break;
      case 3:
        v->SetState(sfShadow, !v->GetState(sfShadow));
        break;
      case 4:
        v->MakeFirst();
        break;
      case 5: {
        s.Group->Remove(v);
        const auto& now = s.Group->SubViews();
        s.Group->InsertBefore(v,
                              now[static_cast<std::size_t>(s.Next(static_cast<int>(now.size())))]);
        break;
      }
      default:
        s.Group->Remove(v);
        s.Group->Insert(v);
        break;
    }
    s.DrawFrontToBack();
    env.Flush();
    const std::string wrong = Mismatch(env.Term(), *s.Group);
    ASSERT_EQ(wrong, "") << "step " << step << ", a view " << names[op];
  }
}

// Without memory for what the group keeps of where its subviews lie, it
// looks at every view in front instead, and clips the same.
TEST(TGroupPlaces, WritesAreClippedRightWithoutMemoryToSpare) {
  if (!tvtest::CountingAllocatorActive()) GTEST_SKIP() << "allocations are not ours to limit here";
  const std::uint16_t saved = LowMemSize;
  LowMemSize = 16;  // a reserve too small for the group's summary
  tvtest::THeadlessEnv env(TScatter::Width, TScatter::Height);
  TScatter s(env);
  // A hidden view behind all, the 65th: the order changes and the summary
  // outgrows its room, so it is to be made again at the next write, and
  // nothing is drawn yet.
  auto* hidden = new TFill(TRect(0, 0, 1, 1), '.', 0x1E);
  hidden->State &= static_cast<std::uint16_t>(~sfVisible);
  s.Group->InsertBefore(hidden, nullptr);
  const std::uint64_t allocs = tvtest::AllocCount();
  tvtest::SetAllocBudget(0);
  s.DrawFrontToBack();
  tvtest::SetAllocBudget(-1);
  LowMemSize = saved;
  EXPECT_EQ(tvtest::AllocCount(), allocs);
  env.Flush();
  EXPECT_EQ(Mismatch(env.Term(), *s.Group), "");
  // With memory, the next change makes the summary: it had not been made.
  hidden->Show();
  EXPECT_GT(tvtest::AllocCount(), allocs);
  s.DrawFrontToBack();
  env.Flush();
  EXPECT_EQ(Mismatch(env.Term(), *s.Group), "");
}

}  // namespace
