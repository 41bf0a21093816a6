#!/usr/bin/env bash
# Runs the headless end-to-end tests under valgrind's memcheck: no invalid
# access, no use of uninitialised memory, no leak. BUILD is a built tree
# (default: build). The floods are left out: under memcheck they would take
# many minutes, and the sanitizer run covers them. So is the address-space
# limit, which memcheck's own mappings would break. VALGRIND_FILTER picks
# other tests (a gtest filter).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
binary=$build/tests/demo_tests
if ! command -v valgrind >/dev/null; then
  echo "valgrind: not installed (Debian: valgrind)" >&2
  exit 1
fi
if [ ! -x "$binary" ]; then
  echo "valgrind: no $binary; build first (make build)" >&2
  exit 1
fi

filter=${VALGRIND_FILTER:-'*ShellOpen.*:*ShellClose.*:Shell.*:*ShellLowMemory.*:TestDialog.*:TestDialogRandom.*:*TestDialogGates.*:*TestDialogChoice.*:TestDialogGolden.*:RobustResize.*:*RobustSmallScreen.*'}
log=$build/valgrind.log
# The tests replace operator new and delete with a counting allocator over
# malloc and free; memcheck is told to leave those alone (nouserintercepts)
# and watch malloc and free, or it would mix its own in and see mismatches.
rc=0
valgrind --tool=memcheck --soname-synonyms=somalloc=nouserintercepts --error-exitcode=99 --leak-check=full \
  --show-leak-kinds=definite,indirect,possible --errors-for-leak-kinds=definite,indirect,possible \
  --track-origins=yes --num-callers=30 --log-file="$log" \
  "$binary" --gtest_filter="$filter" --gtest_brief=1 >"$build/valgrind.out" 2>&1 || rc=$?

passed=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) test.*/\1/p' "$build/valgrind.out" | tail -1)
failed=$(sed -n 's/^\[  FAILED  \] \([0-9]*\) test.*/\1/p' "$build/valgrind.out" | tail -1)
errors=$(sed -n 's/.*ERROR SUMMARY: \([0-9]*\) errors.*/\1/p' "$log" | tail -1)
leaks=$(grep -E 'definitely lost|indirectly lost|possibly lost' "$log" || true)
echo "== memcheck of the headless end-to-end tests ($log)"
echo "${leaks:-no leaks of any kind: all heap blocks were freed}"
echo "memcheck errors: ${errors:-?}"
if [ "$rc" -ne 0 ]; then
  tail -40 "$build/valgrind.out" >&2
  grep -A20 -m3 -E 'Invalid|uninitialised|lost in' "$log" >&2 || true
fi
echo "valgrind: ${passed:-0} passed, ${failed:-0} failed"
exit "$rc"
