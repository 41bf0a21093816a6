#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks that two builds of the demo show the same screens, colours included.

    compare_screens.py [--term T ...] [--cycles N] OLD_BINARY NEW_BINARY

Runs each binary in its own tmux server (80x25), opens the dialog with F1
and walks the 38-key cycle of the side-by-side harness, capturing the pane
(text, colours and the cursor; of a hidden cursor only that it is hidden)
after every key; then compares the captures of the two runs key by key.
Meant for changes to the output path, which must change the bytes sent and
never what the terminal shows.
"""

import argparse
import os
import subprocess
import sys
import tempfile
import time

CYCLE = ["a", "b", "c", "BSpace", "BSpace", "BSpace", "Tab", "x", "Tab", "Tab", "Space",
         "Tab", "y", "BSpace", "Tab", "Down", "Down", "Down", "Tab", "Tab", "Tab",
         "Space", "Space", "Tab", "Tab", "BSpace", "Tab", "Space", "Tab", "Up", "Up", "Up",
         "Tab", "Tab", "Down", "Up", "Space", "Tab"]


def cells(capture):
    """The pane as rows of (character, foreground, background, bold,
    reverse), from the SGR sequences tmux puts in a capture. A blank's
    foreground does not show, so it is left out: one program may clear
    cells where the other writes blanks."""
    rows = []
    fg, bg, bold, rev = 39, 49, False, False  # carried from line to line
    for line in capture.splitlines():
        row, i = [], 0
        while i < len(line):
            if line.startswith("\x1b[", i):
                end = line.index("m", i)
                codes = [int(c) if c else 0 for c in line[i + 2:end].split(";")]
                j = 0
                while j < len(codes):
                    c = codes[j]
                    if c == 0:
                        fg, bg, bold, rev = 39, 49, False, False
                    elif c == 1:
                        bold = True
                    elif c == 22:
                        bold = False
                    elif c == 7:
                        rev = True
                    elif c == 27:
                        rev = False
                    elif c in (38, 48):
                        # 38;5;n and 48;5;n
                        if c == 38:
                            fg = 1000 + codes[j + 2]
                        else:
                            bg = 1000 + codes[j + 2]
                        j += 2
                    elif 30 <= c <= 39 or 90 <= c <= 97:
                        fg = c
                    elif 40 <= c <= 49 or 100 <= c <= 107:
                        bg = c
                    j += 1
                i = end + 1
                continue
            ch = line[i]
            shown_fg = None if ch == " " and not rev else fg
            row.append((ch, shown_fg, bg, bold and ch != " ", rev))
            i += 1
        rows.append(row)
    return rows


def shown_cursor(state):
    """The cursor as shown: "x,y,1", or only "0" while it is hidden, where
    it stands does not show."""
    return state if not state.endswith(",0") else "0"


def run(binary, term, keys, settle):
    sock = "cmp-%d-%d" % (os.getpid(), time.time_ns() % 1000000)
    conf = os.path.join(tempfile.gettempdir(), sock + ".conf")
    with open(conf, "w") as f:
        f.write("set -g status off\nset -g escape-time 0\nset -g remain-on-exit on\n")
    tmux = ["tmux", "-L", sock, "-f", conf]
    env = "env -i PATH=/usr/bin:/bin HOME=%s TERM=%s LANG=C.UTF-8 LC_ALL=C.UTF-8 " % (
        tempfile.gettempdir(), term)
    subprocess.run(tmux + ["new-session", "-d", "-x", "80", "-y", "25", env + binary], check=True)
    shots = []
    try:
        time.sleep(settle * 4)
        for k in ["F1"] + keys:
            subprocess.run(tmux + ["send-keys", k], check=True)
            time.sleep(settle)
            shot = subprocess.run(tmux + ["capture-pane", "-p", "-e"], check=True,
                                  stdout=subprocess.PIPE).stdout.decode()
            cursor = subprocess.run(tmux + ["display-message", "-p",
                                            "#{cursor_x},#{cursor_y},#{cursor_flag}"],
                                    check=True, stdout=subprocess.PIPE).stdout.decode()
            shots.append((shot, cursor.strip()))
    finally:
        subprocess.run(tmux + ["kill-server"], stderr=subprocess.DEVNULL)
        os.remove(conf)
    return shots


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--term", action="append")
    ap.add_argument("--cycles", type=int, default=1)
    ap.add_argument("--settle", type=float, default=0.08, help="seconds after each key")
    ap.add_argument("old")
    ap.add_argument("new")
    a = ap.parse_args()
    keys = CYCLE * a.cycles
    bad = 0
    for term in a.term or ["tmux-256color"]:
        old = run(a.old, term, keys, a.settle)
        new = run(a.new, term, keys, a.settle)
        diffs = [i for i, (o, n) in enumerate(zip(old, new))
                 if cells(o[0]) != cells(n[0]) or shown_cursor(o[1]) != shown_cursor(n[1])]
        print("%-16s %d screens, %d differ" % (term, len(old), len(diffs)))
        for i in diffs[:3]:
            print("  after %s:" % (["F1"] + keys)[i])
            if old[i][1] != new[i][1]:
                print("   cursor: old %s, new %s" % (old[i][1], new[i][1]))
            for y, (lo, ln) in enumerate(zip(cells(old[i][0]), cells(new[i][0]))):
                for x, (co, cn) in enumerate(zip(lo, ln)):
                    if co != cn:
                        print("   at (%d, %d): old %r, new %r" % (x, y, co, cn))
                        break
        bad += len(diffs)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
