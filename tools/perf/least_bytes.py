#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The least bytes each key of the cycle can cost, for the screens a program shows.

    least_bytes.py [--term T] [--no-tabs] [--repeat] -- PROGRAM [ARGS...]

Runs PROGRAM through trace_output.py's script (a bare pty of 80x25, F1,
then the 38-key cycle of the side-by-side harness, one key at a time) and replays
what it writes on a small model terminal. For every key it takes the cells
that changed, and weighs every order of their runs exactly (a search over
the subsets of runs) with the sequences of an ANSI terminal such as
tmux-256color: the absolute move, row and column moves, the relative ones,
newlines (the tty passing them on as they are), reverse index, backspaces,
a carriage return, tabs to the stops every 8 columns (unless --no-tabs),
unchanged cells written again in the pen's colours, and colour changes
that name only the parts that differ (a reset where an attribute goes
off). --repeat adds ESC [ n b, which the harness's terminal does not
declare. The cursor's visibility costs what the program sent for it.

Per key it prints what the program sent, the least, and the floor: the
characters of the changed cells plus one move to the cursor where it
shows. The least leaves the pen at the cursor when the next key writes
there (as the cheapest order for this key alone, not for the next).

This is a tool for judging an output path, not a measurement: the harness
(run via side_by_side.sh) gives the figures.
"""

import argparse
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import trace_output  # noqa: E402  the cycle, and the program run through it

COLS, ROWS = 80, 25
CSI = re.compile(rb"\x1b\[([?0-9;]*)([@-~])")


class Model:
    """Cells of (text, (fg, bg, flags)); the moves, colours and repeat the
    programs of this kind send. Modes and character sets change nothing."""

    def __init__(self):
        self.cells = [[(" ", (39, 49, 0))] * COLS for _ in range(ROWS)]
        self.x = self.y = 0
        self.pen = (39, 49, 0)
        self.last = " "
        self.visible = True

    def sgr(self, params):
        fg, bg, fl = self.pen
        for p in [int(v) if v else 0 for v in (params.split(";") if params else ["0"])]:
            if p == 0:
                fg, bg, fl = 39, 49, 0
            elif p in (1, 2, 4, 7):
                fl |= {1: 1, 2: 2, 4: 4, 7: 8}[p]
            elif 30 <= p <= 39 or 90 <= p <= 97:
                fg = p
            elif 40 <= p <= 49 or 100 <= p <= 107:
                bg = p
        self.pen = (fg, bg, fl)

    def put(self, text):
        if self.x >= COLS:
            self.x, self.y = 0, min(self.y + 1, ROWS - 1)
        self.cells[self.y][self.x] = (text, self.pen)
        self.last = text
        self.x += 1

    def feed(self, data):
        i = 0
        while i < len(data):
            c = data[i]
            if c == 0x1B:
                m = CSI.match(data, i)
                if m:
                    self.csi(m.group(1).decode(), chr(m.group(2)[0]))
                    i = m.end()
                    continue
                nxt = data[i + 1:i + 2]
                if nxt == b"M":
                    self.y = max(self.y - 1, 0)
                i += 3 if nxt in (b"(", b")") else 2
                continue
            if c < 0x20:
                if c == 10:
                    self.y = min(self.y + 1, ROWS - 1)
                elif c == 13:
                    self.x = 0
                elif c == 8:
                    self.x = max(self.x - 1, 0)
                elif c == 9:
                    self.x = min((self.x // 8 + 1) * 8, COLS - 1)
                i += 1
                continue
            n = 1 if c < 0x80 else 2 if c < 0xE0 else 3 if c < 0xF0 else 4
            self.put(data[i:i + n].decode("utf-8", "replace"))
            i += n

    def csi(self, params, final):
        if params.startswith("?"):
            if params == "?25":
                self.visible = final == "h"
            return
        args = [int(v) if v else 0 for v in params.split(";")] if params else []

        def arg(k):
            return args[k] if len(args) > k and args[k] else 1

        if final == "m":
            self.sgr(params)
        elif final in "Hf":
            self.y, self.x = arg(0) - 1, arg(1) - 1
        elif final == "G":
            self.x = arg(0) - 1
        elif final == "d":
            self.y = arg(0) - 1
        elif final in "ABCD":
            dy, dx = {"A": (-1, 0), "B": (1, 0), "C": (0, 1), "D": (0, -1)}[final]
            self.y = min(max(self.y + dy * arg(0), 0), ROWS - 1)
            self.x = min(max(self.x + dx * arg(0), 0), COLS - 1)
        elif final == "b":
            for _ in range(arg(0)):
                self.put(self.last)

    def snap(self):
        return [list(row) for row in self.cells]


def digits(n):
    return len(str(n))


def relative(n):
    return 3 if n == 1 else 3 + digits(n)


def colour_change(frm, to):
    """The bytes of the shortest colour sequence from pen frm to pen to."""
    if frm == to:
        return 0
    flags = [str(k) for k, bit in ((1, 1), (2, 2), (4, 4), (7, 8)) if to[2] & bit]
    if frm is None or frm[2] & ~to[2]:
        parts = ["0"] + flags + [str(to[0]), str(to[1])]
    else:
        parts = [str(k) for k, bit in ((1, 1), (2, 2), (4, 4), (7, 8))
                 if to[2] & bit and not frm[2] & bit]
        parts += [str(to[0])] if to[0] != frm[0] else []
        parts += [str(to[1])] if to[1] != frm[1] else []
    return 3 + sum(map(len, parts)) + len(parts) - 1 if parts else 0


class Moves:
    def __init__(self, shown, tabs):
        self.shown, self.tabs = shown, tabs

    def rewrite(self, y, a, b, pen):
        total = 0
        for i in range(a, b):
            text, attr = self.shown[y][i]
            if attr != pen:
                return 1 << 20
            total += len(text.encode())
        return total

    def plain(self, fx, x, y, pen):
        if fx == x:
            return 0
        n = abs(x - fx)
        best = min(3 + digits(x + 1), relative(n))
        if x < fx:
            best = min(best, n)
        else:
            best = min(best, self.rewrite(y, fx, x, pen))
        return best

    def column(self, fx, x, y, pen):
        best = self.plain(fx, x, y, pen)
        starts = [(fx, 0)] + ([(0, 1)] if fx > 0 else [])
        for start, pre in starts:
            best = min(best, pre + self.plain(start, x, y, pen))
            at, tabs = start, 0
            while self.tabs and at < COLS - 1 and at <= x:
                at, tabs = min((at // 8 + 1) * 8, COLS - 1), tabs + 1
                best = min(best, pre + tabs + self.plain(at, x, y, pen))
        return best

    def move(self, fx, fy, pen, x, y):
        if (fx, fy) == (x, y):
            return 0
        best = 4 + digits(y + 1) + digits(x + 1)
        if fx is None or fx >= COLS:
            return best
        v = 0
        if y != fy:
            n = abs(y - fy)
            v = min(3 + digits(y + 1), relative(n))
            if y == fy - 1:
                v = min(v, 2)
            if y > fy:
                v = min(v, n)
        return min(best, v + self.column(fx, x, y, pen))


def runs(before, after):
    found = []
    for y in range(ROWS):
        x = 0
        while x < COLS:
            if before[y][x] == after[y][x]:
                x += 1
                continue
            x0 = x
            while x < COLS and before[y][x] != after[y][x]:
                x += 1
            found.append((y, x0, x))
    return found


def inside(after, run, repeat):
    """Characters and colour changes within a run, from its first cell's colours."""
    y, x0, x1 = run
    cost, pen, x = 0, after[y][x0][1], x0
    while x < x1:
        cell, k = after[y][x], 1
        while x + k < x1 and after[y][x + k] == cell:
            k += 1
        cost += colour_change(pen, cell[1])
        pen = cell[1]
        size = len(cell[0].encode())
        if repeat and size == 1 and 3 + digits(k - 1) < k - 1:
            cost += 1 + 3 + digits(k - 1)
        else:
            cost += k * size
        x += k
    return cost


def least(before, after, start, cursor, visible, tabs, repeat):
    moves = Moves(before, tabs)
    rs = runs(before, after)
    if not rs:
        return moves.move(start[0], start[1], start[2], *cursor) if visible else 0
    if len(rs) > 14:
        return None
    first = [after[y][x0][1] for y, x0, _ in rs]
    last = [after[y][x1 - 1][1] for y, _, x1 in rs]
    cost = [inside(after, r, repeat) for r in rs]
    best = {}
    for i, (y, x0, _) in enumerate(rs):
        best[(1 << i, i)] = (moves.move(start[0], start[1], start[2], x0, y)
                             + colour_change(start[2], first[i]) + cost[i])
    for mask in range(1, 1 << len(rs)):
        for i in range(len(rs)):
            here = best.get((mask, i))
            if here is None:
                continue
            y, _, x1 = rs[i]
            for k, (ky, kx0, _) in enumerate(rs):
                if mask >> k & 1:
                    continue
                c = (here + moves.move(x1, y, last[i], kx0, ky)
                     + colour_change(last[i], first[k]) + cost[k])
                if c < best.get((mask | 1 << k, k), 1 << 30):
                    best[(mask | 1 << k, k)] = c
    full, result, weighed = (1 << len(rs)) - 1, None, None
    for i, (y, _, x1) in enumerate(rs):
        total = best[(full, i)]
        weight = 0
        if visible:
            total += Moves(after, tabs).move(x1, y, last[i], *cursor)
            text, attr = after[cursor[1]][cursor[0]]
            weight = colour_change(last[i], attr) if text == " " else 0
        if weighed is None or total + weight < weighed:
            weighed, result = total + weight, total
    return result


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--term", default="tmux-256color")
    ap.add_argument("--no-tabs", action="store_true")
    ap.add_argument("--repeat", action="store_true")
    ap.add_argument("cmd", nargs="+")
    a = ap.parse_args()
    pieces, _ = trace_output.run_script(a.term, a.cmd, trace_output.CYCLE, 0.05)
    model = Model()
    model.feed(pieces[0][1])
    model.feed(pieces[1][1])
    sent = low = floor = chars = 0
    keys = 0
    for name, out in pieces[2:]:
        before, start = model.snap(), (model.x, model.y, model.pen)
        shown_before = model.visible
        model.feed(out)
        after, cursor = model.snap(), (model.x, model.y)
        changed = sum(len(after[y][x][0].encode()) for y in range(ROWS) for x in range(COLS)
                      if before[y][x] != after[y][x])
        visibility = 6 * (model.visible != shown_before)
        best = least(before, after, start, cursor, model.visible, not a.no_tabs, a.repeat)
        if best is None:
            print("%-7s %4d  (too many runs to weigh)" % (name, len(out)))
            continue
        best += visibility
        move = 4 + digits(cursor[1] + 1) + digits(cursor[0] + 1) if model.visible else 0
        keys += 1
        sent += len(out)
        low += best
        chars += changed
        floor += changed + move
        print("%-7s sent %4d  least %4d  floor %4d" % (name, len(out), best, changed + move))
    print("keys %d: sent %.1f, least %.1f, floor %.1f (characters %.1f) bytes per key"
          % (keys, sent / keys, low / keys, floor / keys, chars / keys))
    return 0


if __name__ == "__main__":
    sys.exit(main())
