#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for SECONDS (default 60).
# Fails on any finding: a crash, a failed check, a leak, undefined behaviour,
# an input that hangs or eats memory. The seeds in fuzz/corpus/<target> are
# read only; what a run adds is kept in the build tree for the next run.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
build=${FUZZ_BUILD:-build-fuzz}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
targets=(decoder_fuzz dialog_fuzz)

cxx=${FUZZ_CXX:-$(command -v clang++ || command -v clang++-14 || true)}
if [ -z "$cxx" ]; then
  echo "fuzz: clang++ is needed (Debian: clang and libclang-rt-14-dev)" >&2
  exit 1
fi

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S fuzz -B "$build" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j "$jobs" --target "${targets[@]}"

# Longer inputs make longer walks through the dialog; the decoder is fast
# enough for whole screens of bytes.
declare -A maxLen=([decoder_fuzz]=4096 [dialog_fuzz]=512)

failed=0
summary=()
for t in "${targets[@]}"; do
  seeds=fuzz/corpus/${t%_fuzz}
  work=$build/corpus/$t
  artifacts=$build/artifacts/$t/
  mkdir -p "$work" "$artifacts"
  log=$build/$t.log
  echo "== $t for ${seconds}s"
  rc=0
  ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} \
    "$build/$t" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
    -max_len="${maxLen[$t]}" -print_final_stats=1 -artifact_prefix="$artifacts" \
    "$work" "$seeds" >"$log" 2>&1 || rc=$?
  runs=$(sed -n 's/^Done \([0-9]*\) runs in \([0-9]*\) second.*/\1 inputs in \2 s/p' "$log" | tail -1)
  if [ "$rc" -ne 0 ]; then
    failed=$((failed + 1))
    echo "$t: FINDING (exit $rc); input kept in $artifacts" >&2
    grep -E 'ERROR|SUMMARY|dialog_fuzz:|decoder_fuzz:|runtime error' "$log" | head -20 >&2 || true
    summary+=("$t: finding")
  else
    summary+=("$t: ${runs:-?}, no finding")
  fi
done

echo "== fuzzing"
printf '%s\n' "${summary[@]}"
[ "$failed" -eq 0 ]
