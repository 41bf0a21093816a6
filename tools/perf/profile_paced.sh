#!/bin/sh
# SPDX-License-Identifier: MIT
# Where the time of the paced script goes: runs the demo under the peer's
# harness (measure.py, paced keys only) and samples it with perf from the
# moment the dialog is open, then prints the share of each part of the
# process (kernel, the program, libc, ...) and the top functions.
#
#   tools/perf/profile_paced.sh PEERS_DIR [BINARY] [SECONDS]
#
# PEERS_DIR holds measure.py; BINARY defaults to build/ein-test of this
# checkout. perf must be allowed to attach (root, or perf_event_paranoid).
set -e
peers=${1:?usage: profile_paced.sh PEERS_DIR [BINARY] [SECONDS]}
repo=$(cd "$(dirname "$0")/../.." && pwd)
bin=$(cd "$(dirname "${2:-$repo/build/ein-test}")" && pwd)/$(basename "${2:-$repo/build/ein-test}")
secs=${3:-45}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp "$peers/measure.py" "$scratch/"
python3 "$scratch/measure.py" --cmd "$bin" --keys 1520 --runs 1 --burst 0 --label profile \
  > "$scratch/measure.txt" 2>&1 &
harness=$!
# The program is the one process running exactly this binary; the dialog is
# open about a second and a half after its start (start-up, then F1, then
# the idle measurement).
pid=
for _ in $(seq 1 100); do
  pid=$(pgrep -n -x -f "$bin" || true)
  [ -n "$pid" ] && break
  sleep 0.05
done
[ -n "$pid" ] || { echo "the program did not start" >&2; exit 1; }
sleep 2.5
# DWARF call chains: the build keeps no frame pointers.
perf record -q -F 20000 --call-graph dwarf,16384 -p "$pid" -o "$scratch/perf.data" -- sleep "$secs" 2> /dev/null
wait "$harness" || true
grep -E "CPU per key, schedstat|output per key|cycles ending" "$scratch/measure.txt" || true
echo "-- share by part of the process"
perf report -i "$scratch/perf.data" --no-children --sort dso -g none 2> /dev/null | grep -v '^#' | grep .
echo "-- share by stage of the event loop"
perf script --no-inline -i "$scratch/perf.data" 2> /dev/null | python3 "$repo/tools/perf/profile_stages.py"
echo "-- top functions (self)"
perf report -i "$scratch/perf.data" --no-children --sort dso,sym -g none 2> /dev/null | grep -v '^#' | grep . | head -30
