#!/bin/sh
# SPDX-License-Identifier: MIT
# Instructions per paced key of the demo, counted by callgrind: the program
# runs on a bare pty under trace_output.py, once through the 38-key cycle
# and once through three of them; the difference of the two totals over
# the 76 keys between them is the cost of a key, without start-up, F1 and
# the end. Keys are sent one at a time (a quiet gap of QUIET_MS after each
# update), as a paced user types them.
#
#   tools/perf/instructions_per_key.sh [BINARY]
set -e
repo=$(cd "$(dirname "$0")/../.." && pwd)
bin=${1:-$repo/build/ein-test}
quiet=${QUIET_MS:-400}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for cycles in 1 3; do
  python3 "$repo/tools/perf/trace_output.py" --raw --quiet-ms "$quiet" --cycles "$cycles" -- \
    valgrind --tool=callgrind --log-file="$scratch/log$cycles" \
    --callgrind-out-file="$scratch/out$cycles" "$bin" | grep '^keys'
done
one=$(sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$scratch/log1")
three=$(sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$scratch/log3")
echo "instructions: $one (one cycle), $three (three cycles), per key $(((three - one) / 76))"
