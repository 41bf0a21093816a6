#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Summarises a side-by-side series written by side_by_side.sh.

    summarise.py OUT_DIR [--against finalcut,newt]

OUT_DIR holds one JSON file per program and round (LABEL-N.json, each one
run of measure.py). Prints, per figure, the median over the rounds of every
program and the ratio of each other program's median to each reference's
(--against, comma separated), then bytes and latency by kind of key from the
paced script.
"""

import argparse
import collections
import glob
import json
import os
import re
import statistics
import sys

FIGURES = [
    ("start_ms", "(a) exec -> menu text seen [ms]"),
    ("first_byte_ms", "    exec -> first output byte [ms]"),
    ("start_settled_ms", "    exec -> last start-up byte [ms]"),
    ("start_bytes", "    start-up output [bytes]"),
    ("rss_start_kib", "(b) VmHWM after the first frame [KiB]"),
    ("rss_peak_kib", "    VmHWM at the end [KiB]"),
    ("open_ms", "F1 -> dialog drawn [ms]"),
    ("open_bytes", "F1 output [bytes]"),
    ("idle_cpu_ms_per_s", "idle CPU, dialog open [ms per s]"),
    ("cpu_us_per_key", "(c) CPU per key, schedstat [us]"),
    ("cpu_ticks_us_per_key", "    CPU per key, utime+stime [us]"),
    ("cpu_us_per_key_less_idle", "    CPU per key less idle [us]"),
    ("bytes_per_key", "    output per key [bytes]"),
    ("key_latency_ms_median", "    key -> last output, median [ms]"),
    ("burst_settle_ms", "(d) burst: first key -> settled [ms]"),
    ("burst_cpu_us_per_key", "    burst CPU per key [us]"),
    ("burst_bytes_per_key", "    burst output per key [bytes]"),
]


def kind(key):
    if key == "Tab":
        return "Tab"
    if key == "BSpace":
        return "Backspace"
    if key == "Space":
        return "Space"
    if key in ("Up", "Down"):
        return "Down/Up"
    return "character"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("--against", default="finalcut,newt")
    a = ap.parse_args()
    runs = collections.defaultdict(list)
    for path in sorted(glob.glob(os.path.join(a.out, "*.json"))):
        m = re.match(r"(.+)-(\d+)\.json$", os.path.basename(path))
        if not m:
            continue
        with open(path) as f:
            for r in json.load(f)["runs"]:
                if r.get("burst_keys"):
                    r["burst_bytes_per_key"] = r["burst_bytes"] / r["burst_keys"]
                runs[m.group(1)].append(r)
    if not runs:
        sys.exit("no runs in " + a.out)
    refs = [l for l in a.against.split(",") if l in runs]
    labels = sorted(runs, key=lambda l: (l != "ours", l in refs, refs.index(l) if l in refs else 0, l))
    ratios = [(l, r) for r in refs for l in labels if l not in refs]

    def median(label, key):
        vals = [r[key] for r in runs[label] if r.get(key) is not None]
        return statistics.median(vals) if vals else None

    head = "%-40s" % "median of %s rounds" % "/".join(str(len(runs[l])) for l in labels)
    for l in labels:
        head += " %11s" % l
    for l, r in ratios:
        head += " %14s" % ("%s/%s" % (l, r))
    print(head)
    for key, name in FIGURES:
        line = "%-40s" % name
        meds = {l: median(l, key) for l in labels}
        if all(v is None for v in meds.values()):
            continue
        for l in labels:
            v = meds[l]
            line += " %11s" % ("-" if v is None else "%.4g" % v)
        for l, r in ratios:
            v, w = meds[l], meds[r]
            line += " %14s" % ("-" if v is None or not w else "%.3g" % (v / w))
        print(line)
    for l in labels:
        checks = [r.get("cycle_checks") for r in runs[l] if r.get("cycle_checks")]
        codes = [r.get("exit_code") for r in runs[l] if "exit_code" in r]
        if checks:
            print("%-10s cycles ending in the initial screen: %s; exit codes: %s"
                  % (l, ", ".join(checks), ", ".join(str(c) for c in codes)))

    print("\npaced script by kind of key: mean bytes, median key -> last output [ms]")
    kinds = ["character", "Backspace", "Tab", "Space", "Down/Up"]
    print("%-12s" % "" + "".join(" %22s" % l for l in labels if runs[l][0].get("per_key")))
    for k in kinds:
        line = "%-12s" % k
        for l in labels:
            keys = [pk for r in runs[l] for pk in r.get("per_key", []) if kind(pk[0]) == k]
            if not runs[l][0].get("per_key"):
                continue
            lat = [pk[3] for pk in keys if pk[3] is not None]
            line += " %12.1f %9.3f" % (statistics.mean(pk[1] for pk in keys),
                                       statistics.median(lat) if lat else float("nan"))
        print(line)


if __name__ == "__main__":
    main()
