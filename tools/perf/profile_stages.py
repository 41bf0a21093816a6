#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Splits a perf profile of the demo into the stages of its event loop.

    perf script -i perf.data | profile_stages.py

Each sample counts for the function it was taken in (its leaf); samples in
the kernel count for the system call they were taken under. Call chains of
user code are not used: inlining and tail calls make them misleading.
"""

import collections
import re
import sys

KERNEL = [
    ("kernel: waiting for input (poll)", ("do_sys_poll", "__x64_sys_poll")),
    ("kernel: reading input (read)", ("ksys_read", "vfs_read")),
    ("kernel: writing output (write)", ("ksys_write", "vfs_write")),
]
USER = [
    ("output: cells to bytes (backend)", r"TNcursesBackend::TState::|AppendUtf8|to_chars"),
    ("input: decoding and the loop", r"TInputDecoder|TNcursesBackend::|TProgram::(ReadInput|GetEvent)|clock_gettime|^__poll$|^read$|^__GI___libc_write$|^write$"),
    ("screen: diff of the cell grid", r"TScreen::Flush|memcmp"),
    ("type tests (dynamic_cast)", r"dynamic_cast|__do_dyncast|__si_class_type_info|__vmi_class_type_info|strcmp"),
    ("drawing: views and clipping", r"Draw|Write(Level|Behind|Buf|Line|Char|Str)|MapColor|GetColor|GetPalette|TScreen::Put|MoveC?Str|MoveChar|MoveBuf|memmove|memset|IsCellVisible|Exposed|HotKey|CStrLen"),
    ("events: routing, controls, links", r"HandleEvent|Message|TGroup::|Link|Gate|Evaluate|TView::|TCluster|TInputLine|TButton|TLabel|TStatusLine|THistory|Focus|Select|SetState|Idle|RefillSafetyPool"),
]


def stage(chain):
    leaf_sym, leaf_dso = chain[0]
    if "kernel" in leaf_dso:
        for name, marks in KERNEL:
            if any(sym.startswith(marks) for sym, dso in chain if "kernel" in dso):
                return name
        return "kernel: scheduling and the rest"
    for name, pattern in USER:
        if re.search(pattern, leaf_sym):
            return name
    return "other user code (%s)" % leaf_dso.split("/")[-1]


def main():
    counts = collections.Counter()
    chain = []
    line_re = re.compile(r"^\s+[0-9a-f]+\s+(.*?)\s+\((.*)\)$")
    for line in list(sys.stdin) + [""]:
        m = line_re.match(line.rstrip("\n"))
        if m:
            sym = re.sub(r"\+0x[0-9a-f]+$", "", m.group(1))
            chain.append((sym, m.group(2)))
        elif not line.strip():
            if chain:
                counts[stage(chain)] += 1
            chain = []
    total = sum(counts.values())
    if not total:
        sys.exit("no samples")
    for name, n in counts.most_common():
        print("%6.1f%%  %s" % (100.0 * n / total, name))
    print("%6d   samples" % total)


if __name__ == "__main__":
    main()
