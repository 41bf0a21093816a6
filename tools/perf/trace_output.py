#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Shows what a program of the "Ein Test" kind writes to its terminal, key by key.

    trace_output.py [--term T] [--cycles N] [--script S] [--raw] -- PROGRAM [ARGS...]

Runs PROGRAM on a private pty of 80x25 (no terminal emulator in between),
presses F1, then the 38-key cycle of the side-by-side harness N times
(--script cycle), or the keys of its burst ("a" and Backspace in turn,
--script burst) one at a time, and prints for every key the bytes the
program wrote after it, escaped. The bytes of the start-up and of F1 are
printed too. Each key is sent once the output of the previous one has been
quiet for --quiet-ms. At the end the bytes of the keys are split by what
they do: characters shown, repeats of a character, colour changes, cursor
moves, the cursor's visibility, anything else.

This is a tool for reading the output, not a measurement: the harness
(run via side_by_side.sh) gives the figures.
"""

import argparse
import fcntl
import os
import pty
import re
import select
import struct
import sys
import termios
import time

# The same cycle as the harness; arrows as a terminal in keypad transmit
# mode sends them.
CYCLE = ["a", "b", "c", "BSpace", "BSpace", "BSpace", "Tab", "x", "Tab", "Tab", "Space",
         "Tab", "y", "BSpace", "Tab", "Down", "Down", "Down", "Tab", "Tab", "Tab",
         "Space", "Space", "Tab", "Tab", "BSpace", "Tab", "Space", "Tab", "Up", "Up", "Up",
         "Tab", "Tab", "Down", "Up", "Space", "Tab"]
KEYS = {"BSpace": b"\x7f", "Tab": b"\t", "Space": b" ", "Down": b"\x1bOB", "Up": b"\x1bOA",
        "F1": b"\x1bOP", "Esc": b"\x1b", "M-x": b"\x1bx"}


def drain(fd, quiet_s, first_wait_s):
    """Everything fd gives until it has been quiet for quiet_s (waiting up
    to first_wait_s for the first byte)."""
    out = b""
    deadline = time.monotonic() + first_wait_s
    while True:
        wait = quiet_s if out else max(0.0, deadline - time.monotonic())
        r, _, _ = select.select([fd], [], [], wait)
        if not r:
            return out
        try:
            data = os.read(fd, 65536)
        except OSError:
            return out
        if not data:
            return out
        out += data


SEQUENCE = re.compile(rb"\x1b\[[0-9;?]*[A-Za-z@]|\x1b[()][0-9A-Z]|\x1b[=>M78]|[\x00-\x1f]")


def classify(out, totals):
    """Adds the bytes of out to totals by what they do."""
    pos = 0
    for m in SEQUENCE.finditer(out):
        totals["characters"] += m.start() - pos
        seq = m.group()
        if seq.endswith(b"m") and seq.startswith(b"\x1b["):
            what = "colours"
        elif seq.endswith(b"b") and seq.startswith(b"\x1b["):
            what = "repeats"
        elif seq[-1:] in b"HGdABCDf" or seq in (b"\x08", b"\t", b"\n", b"\r", b"\x1bM"):
            what = "moves"
        elif seq.startswith(b"\x1b[?25") or seq.startswith(b"\x1b[34") or seq.startswith(b"\x1b[?12"):
            what = "cursor shown or hidden"
        else:
            what = "other"
        totals[what] += len(seq)
        pos = m.end()
    totals["characters"] += len(out) - pos


def escape(b):
    s = b.decode("utf-8", "backslashreplace")
    return s.replace("\x1b", "\\e").replace("\r", "\\r").replace("\n", "\\n")


def run_script(term, cmd, script, quiet_s):
    """Runs cmd on a pty of 80x25 with TERM=term, presses F1 and then the
    keys of script one at a time, each once the output has been quiet for
    quiet_s, then leaves with Esc and Alt-X. Returns what it wrote as
    [("start-up", bytes), ("F1", bytes), (key, bytes), ...] and whether it
    ended with status 0."""
    pid, fd = pty.fork()
    if pid == 0:
        os.environ["TERM"] = term
        os.environ["LANG"] = os.environ["LC_ALL"] = "C.UTF-8"
        os.execvp(cmd[0], cmd)
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    os.kill(pid, 28)  # SIGWINCH: the size was set after the fork
    pieces = [("start-up", drain(fd, 0.3, 2.0))]
    for name in ["F1"] + script:
        os.write(fd, KEYS.get(name, name.encode()))
        pieces.append((name, drain(fd, quiet_s, 0.5)))
    for name in ("Esc", "M-x"):
        os.write(fd, KEYS[name])
        drain(fd, quiet_s, 0.5)
    _, status = os.waitpid(pid, 0)
    return pieces, os.waitstatus_to_exitcode(status) == 0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--term", default="tmux-256color")
    ap.add_argument("--cycles", type=int, default=1)
    ap.add_argument("--quiet-ms", type=float, default=50)
    ap.add_argument("--script", choices=["cycle", "burst"], default="cycle")
    ap.add_argument("--raw", action="store_true", help="print byte counts only")
    ap.add_argument("cmd", nargs="+")
    a = ap.parse_args()

    script = CYCLE * a.cycles if a.script == "cycle" else ["a", "BSpace"] * (19 * a.cycles)
    pieces, ok = run_script(a.term, a.cmd, script, a.quiet_ms / 1000.0)
    start = pieces[0][1]
    print("start-up: %d bytes" % len(start))
    if not a.raw:
        print("  " + escape(start))
    total = 0
    totals = {k: 0 for k in ["characters", "repeats", "colours", "moves", "cursor shown or hidden",
                             "other"]}
    for name, out in pieces[1:]:
        if name != "F1":
            total += len(out)
            classify(out, totals)
        print("%-7s %4d  %s" % (name, len(out), "" if a.raw else escape(out)))
    n = len(script)
    print("keys %d, bytes %d, per key %.1f" % (n, total, total / n))
    print("per key: " + ", ".join("%s %.1f" % (k, v / n) for k, v in totals.items()))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
