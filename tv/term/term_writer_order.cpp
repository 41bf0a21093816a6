// SPDX-License-Identifier: MIT
// The writer's runs of an update and the order they are sent in: the one
// that costs the fewest bytes, counting what the next key would pay to
// write at the cursor.
#include <algorithm>

#include "tv/term/term_writer.h"

namespace tv::term {

// The runs of changed cells, in the order of the screen, within the
// terminal. A short gap of unchanged cells that the pen would write the
// same, in fewer bytes than a move over it, joins two runs. False when
// every cell is to be sent, or for more runs than are worth ordering.
bool TTermWriter::CollectRuns() {
  RunCount = 0;
  if (U->Shown == nullptr) return false;
  for (int k = 0; k < U->RunCount; ++k) {
    const TRun& given = U->Runs[k];
    const int y = given.Y;
    if (y < 0 || y >= VisibleRows) continue;
    const int hi = std::min(given.X1, VisibleCols);
    for (int x = std::max(given.X0, 0); x < hi;) {
      if (!Pending(x, y)) {
        ++x;
        continue;
      }
      const int x0 = x;
      while (x < hi && Pending(x, y)) ++x;
      if (RunCount > 0 && Runs[RunCount - 1].Y == y) {
        TRun& last = Runs[RunCount - 1];
        const int attr = Want(last.X1 - 1, y).Attr;
        const int move = Move(last.X1, y, -1, x0, y, nullptr);
        if (RewriteLen(y, last.X1, x0, attr, move) < move) {
          last.X1 = x;
          continue;
        }
      }
      if (RunCount == kMaxRuns) return false;
      Runs[RunCount++] = TRun{y, x0, x};
    }
  }
  return true;
}

int TTermWriter::StepCost(int x, int y, int attr, const TRun& r) const {
  return Move(x, y, attr, r.X0, r.Y, nullptr) + AttrLen(attr, StartAttr(r));
}

// From (x, y), the pen writing in attr: the move to the cursor and, where
// it stands on a blank (the place the next character is typed), the colour
// change the next key would need there.
int TTermWriter::FinishCost(int x, int y, int attr) const {
  if (!CursorShows) return 0;
  const TCursor& cur = U->Cursor;
  int cost = Move(x, y, attr, cur.X, cur.Y, nullptr);
  const TCell& under = Want(cur.X, cur.Y);
  if (under.Glyph == ' ') cost += AttrLen(attr, under.Attr);
  return cost;
}

// The table's entries, each worked out when first asked for: the orders
// weighed ask for about half of them.
int TTermWriter::StepAt(int from, int j) const {
  int& step = Step[from][j];
  if (step < 0) {
    const int i = from - 1;
    step = i == j  ? 0
           : i < 0 ? StepCost(OutX, OutY, OutAttr, Runs[j])
                   : StepCost(EndX(Runs[i]), Runs[i].Y, EndAttr(Runs[i]), Runs[j]);
  }
  return step;
}

int TTermWriter::FinishAt(int from) const {
  int& finish = Finish[from];
  if (finish < 0) {
    const int i = from - 1;
    finish = i < 0 ? FinishCost(OutX, OutY, OutAttr)
                   : FinishCost(EndX(Runs[i]), Runs[i].Y, EndAttr(Runs[i]));
  }
  return finish;
}

// What sending the runs in this order costs: the moves to them and the
// colour changes at their starts, then the finish at the cursor.
int TTermWriter::PlanCost(const int* order, int n) const {
  if (RunCount <= kMaxNearest) {  // the table is in use
    int cost = 0, from = 0;
    for (int i = 0; i < n; ++i) {
      cost += StepAt(from, order[i]);
      from = order[i] + 1;
    }
    return cost + FinishAt(from);
  }
  int x = OutX, y = OutY, attr = OutAttr, cost = 0;
  for (int i = 0; i < n; ++i) {
    const TRun& r = Runs[order[i]];
    cost += StepCost(x, y, attr, r);
    x = EndX(r);
    y = r.Y;
    attr = EndAttr(r);
  }
  return cost + FinishCost(x, y, attr);
}

// Nearest first: each next run is the one cheapest to reach from where the
// last one ended (the earlier on the screen of equals); hold, if any, last.
void TTermWriter::Greedy(int hold, int* order) const {
  bool used[kMaxRuns] = {};
  int n = 0, from = 0;
  if (hold >= 0) used[hold] = true;
  for (; n < RunCount - (hold >= 0 ? 1 : 0); ++n) {
    int next = -1;
    for (int i = 0; i < RunCount; ++i)
      if (!used[i] && (next < 0 || StepAt(from, i) < StepAt(from, next))) next = i;
    used[next] = true;
    order[n] = next;
    from = next + 1;
  }
  if (hold >= 0) order[n] = hold;
}

// The order of the runs: of the screen, or (for a few runs) nearest first;
// either with the run that holds the cursor (the one it is in or just
// after, else the nearest before it on its row) last or not. The cheapest
// wins, the earlier of equals: usually the cursor's run last, which leaves
// the pen where the next key writes, in its colours, so that it needs
// neither a move nor a colour change.
void TTermWriter::PlanOrder() {
  for (int i = 0; i < RunCount; ++i) RunOrder[i] = i;
  // A cursor that cannot be hidden rests after the last change on the
  // screen, wherever the order would leave it.
  if (RunCount < 2 || (!CursorShows && C.Hide.empty())) return;
  int hold = -1;
  if (CursorShows) {
    const TCursor& cur = U->Cursor;
    for (int i = 0; i < RunCount; ++i) {
      const TRun& r = Runs[i];
      if (r.Y != cur.Y) continue;
      if (r.X0 > cur.X) break;
      hold = i;
      if (cur.X <= r.X1) break;
    }
  }
  if (RunCount <= kMaxNearest) {
    for (int i = 0; i <= RunCount; ++i) {
      std::fill(Step[i], Step[i] + RunCount, -1);
      Finish[i] = -1;
    }
  }
  int best[kMaxRuns], candidate[kMaxRuns];
  int bestCost = -1;
  const auto consider = [&](const int* order) {
    const int cost = PlanCost(order, RunCount);
    if (bestCost >= 0 && cost >= bestCost) return;
    bestCost = cost;
    std::copy(order, order + RunCount, best);
  };
  if (hold >= 0) {
    int n = 0;
    for (int i = 0; i < RunCount; ++i)
      if (i != hold) candidate[n++] = i;
    candidate[n] = hold;
    consider(candidate);
  }
  consider(RunOrder);
  if (RunCount <= kMaxNearest) {
    if (hold >= 0) {
      Greedy(hold, candidate);
      consider(candidate);
    }
    Greedy(-1, candidate);
    consider(candidate);
  }
  std::copy(best, best + RunCount, RunOrder);
}

}  // namespace tv::term
