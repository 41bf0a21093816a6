#!/bin/sh
# SPDX-License-Identifier: MIT
# The side-by-side series: the demo and two peer programs of the same dialog,
# measured alternately with the peers' harness (measure.py), one run of each
# per round, then summarised as medians and ratios (summarise.py).
#
#   tools/perf/side_by_side.sh PEERS_DIR [OUT_DIR]
#
# PEERS_DIR holds measure.py and the peers' sources, each built with its own
# Makefile: finalcut/ (on FINAL CUT: Debian's libfinal-dev and libgpm-dev)
# and newt/ (on newt: libnewt-dev; it quits with F10). Missing packages are
# installed with apt-get when running as root, else named. The folder is
# copied to a scratch place first and nothing of it is kept here.
# Environment: RUNS (rounds, default 5), KEYS (paced keys, default 380),
# OURS (the demo binary, default build/ein-test of this checkout),
# PROGRAMS (more "label=binary" pairs to measure alongside, space separated),
# BASELINE=0 to leave out the plain curses start-up baseline (dialog),
# FLOOR=1 to add key_floor.c, the least a key can cost here.
set -e
peers=${1:?usage: side_by_side.sh PEERS_DIR [OUT_DIR]}
repo=$(cd "$(dirname "$0")/../.." && pwd)
out=${2:-$(mktemp -d)}
runs=${RUNS:-5}
keys=${KEYS:-380}
ours=${OURS:-$repo/build/ein-test}
mkdir -p "$out"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp -R "$peers"/. "$scratch"/
chmod -R u+w "$scratch"
need=""
pkg-config --exists finalcut || need="$need libfinal-dev"
[ -f /usr/include/gpm.h ] || need="$need libgpm-dev"
[ -f /usr/include/newt.h ] || need="$need libnewt-dev"
if [ -n "$need" ]; then
  if [ "$(id -u)" = 0 ] && command -v apt-get > /dev/null; then
    echo "installing$need" >&2
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $need > /dev/null
  else
    echo "the peers need:$need (apt-get install$need)" >&2
    exit 1
  fi
fi
make -s -C "$scratch/finalcut"
make -s -C "$scratch/newt"
[ -x "$ours" ] || { echo "no demo binary at $ours (make build)" >&2; exit 1; }
if [ "${FLOOR:-0}" = 1 ]; then
  cc -O2 -o "$scratch/key_floor" "$repo/tools/perf/key_floor.c"
  PROGRAMS="$PROGRAMS floor=$scratch/key_floor"
fi

measure() {  # label cwd command...
  label=$1 cwd=$2
  shift 2
  python3 "$scratch/measure.py" --keys "$keys" --runs 1 --label "$label" --cwd "$cwd" \
    --json "$out/$label-$i.json" "$@" > "$out/$label-$i.txt" 2>&1
}

i=1
while [ "$i" -le "$runs" ]; do
  echo "round $i of $runs" >&2
  measure ours "" --cmd "$ours"
  measure finalcut "$scratch/finalcut" --cmd ./ein_test
  measure newt "$scratch/newt" --quit-key F10 --cmd ./ein_test_newt
  for p in $PROGRAMS; do
    measure "${p%%=*}" "" --cmd "${p#*=}"
  done
  if [ "${BASELINE:-1}" = 1 ] && command -v dialog > /dev/null; then
    measure dialog "" --only-start --cmd 'dialog --backtitle "Drücke F1 für Test / Press F1 to test" --title "Ein Test" --checklist "Feld A / Feld B" 14 67 4 1 "Feld A" off 2 "Feld B" on'
  fi
  i=$((i + 1))
done
python3 "$repo/tools/perf/summarise.py" "$out" | tee "$out/summary.txt"
echo "raw figures: $out" >&2
