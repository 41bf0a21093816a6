#!/usr/bin/env bash
# Builds the fuzz targets with clang and fuzzes them for SECONDS (default 60)
# of wall time, all targets at once, each with FUZZ_WORKERS processes.
# Fails on any finding: a crash, a failed check, a leak, undefined behaviour,
# an input that hangs or eats memory.
#
# First the inputs of earlier findings, fuzz/regressions/<target>, run once
# each: a finding that comes back fails before any fuzzing. Keep a new
# finding's input there (minimised: -minimize_crash=1). The seeds in
# fuzz/corpus/<target> and the regressions are read only; what a run adds is
# kept in the build tree for the next run.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
build=${FUZZ_BUILD:-build-fuzz}
cores=$(nproc 2>/dev/null || echo 2)
jobs=${JOBS:-$cores}
targets=(decoder_fuzz dialog_fuzz links_fuzz input_line_fuzz)
# An equal share of the cores for each target, at most four: more workers
# mostly share the same paths.
per=$((cores / ${#targets[@]}))
[ "$per" -ge 1 ] || per=1
[ "$per" -le 4 ] || per=4
workers=${FUZZ_WORKERS:-$per}

cxx=${FUZZ_CXX:-$(command -v clang++ || command -v clang++-14 || true)}
if [ -z "$cxx" ]; then
  echo "fuzz: clang++ is needed (Debian: clang and libclang-rt-14-dev)" >&2
  exit 1
fi

# Only a configure that succeeded leaves the mark; one that failed runs again.
if [ ! -f "$build/configured" ]; then
  cmake -S fuzz -B "$build" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  touch "$build/configured"
fi
cmake --build "$build" -j "$jobs" --target "${targets[@]}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
# Longer inputs make longer walks through the dialog; the decoder is fast
# enough for whole screens of bytes.
# The links' driver takes three bytes a step: a thousand steps.
declare -A maxLen=([decoder_fuzz]=4096 [dialog_fuzz]=512 [links_fuzz]=3000 [input_line_fuzz]=2048)
limits=(-timeout=20 -rss_limit_mb=2048)

# The lines of a target's log that say what went wrong, and on which input.
report() {
  grep -E 'ERROR|SUMMARY|_fuzz:|runtime error' "$1" | head -20 >&2 || true
  grep -E '^Running: ' "$1" | tail -1 >&2 || true
}

echo "== regressions"
failed=0
for t in "${targets[@]}"; do
  mapfile -t inputs < <(find "fuzz/regressions/${t%_fuzz}" -type f 2>/dev/null | sort)
  if [ ${#inputs[@]} -eq 0 ]; then
    echo "$t: none kept"
    continue
  fi
  log=$build/$t.regressions.log
  if "$build/$t" "${limits[@]}" "${inputs[@]}" >"$log" 2>&1; then
    echo "$t: ${#inputs[@]} inputs, no finding"
  else
    echo "$t: an earlier finding is back (log: $log)" >&2
    report "$log"
    failed=1
  fi
done
[ "$failed" -eq 0 ] || exit 1

# One libFuzzer process per target in fork mode: it runs the workers, merges
# what they find into one corpus and stops at the first finding. Timeouts
# and running out of memory are findings too, which fork mode would skip.
echo "== fuzzing for ${seconds}s, $workers workers per target"
declare -A pids
stop() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; }
trap stop EXIT
for t in "${targets[@]}"; do
  work=$build/corpus/$t
  mkdir -p "$work" "$build/artifacts/$t"
  "$build/$t" -fork="$workers" -ignore_crashes=0 -ignore_timeouts=0 -ignore_ooms=0 \
    -max_total_time="$seconds" "${limits[@]}" -max_len="${maxLen[$t]}" \
    -artifact_prefix="$build/artifacts/$t/" "$work" "fuzz/corpus/${t%_fuzz}" \
    >"$build/$t.log" 2>&1 &
  pids[$t]=$!
done

summary=()
for t in "${targets[@]}"; do
  rc=0
  wait "${pids[$t]}" || rc=$?
  unset "pids[$t]"
  log=$build/$t.log
  # The status lines count the inputs of all workers' finished jobs.
  runs=$(sed -n 's/^#\([0-9]*\):.* time: \([0-9]*\)s.*/\1 \2/p' "$log" | tail -1)
  read -r n s <<<"${runs:-0 0}"
  rate=$((s > 0 ? n / s : n))
  if [ "$rc" -ne 0 ]; then
    failed=$((failed + 1))
    echo "$t: FINDING (exit $rc); input kept in $build/artifacts/$t/" >&2
    report "$log"
    summary+=("$t: finding after $n inputs")
  else
    summary+=("$t: $n inputs in ${s} s ($rate/s, $workers workers), no finding")
  fi
done
trap - EXIT

echo "== fuzzing"
printf '%s\n' "${summary[@]}"
[ "$failed" -eq 0 ]
