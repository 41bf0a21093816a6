#!/usr/bin/env bash
# `make lint`: formatting, clang-tidy over compile_commands.json, and the
# layering rules, in one step. Usage: tools/lint.sh [BUILD_DIR]
# Every step runs; the exit status is non-zero if any of them found something.
set -uo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
jobs="${LINT_JOBS:-$(nproc 2>/dev/null || echo 2)}"
clang_format="${CLANG_FORMAT:-$(command -v clang-format-14 || command -v clang-format)}"
clang_tidy="${CLANG_TIDY:-$(command -v clang-tidy-14 || command -v clang-tidy)}"
failed=()

mapfile -t sources < <(git ls-files '*.h' '*.cpp')

echo "== clang-format"
unformatted=0
for f in "${sources[@]}"; do
  if ! "$clang_format" --dry-run --Werror "$f" >/dev/null 2>&1; then
    echo "needs formatting: $f"
    unformatted=1
  fi
done
if [ $unformatted -ne 0 ]; then
  echo "^ see the changes with: $clang_format --dry-run FILE; apply them with -i" >&2
  failed+=(clang-format)
fi

echo "== clang-tidy"
if [ ! -f "$build/compile_commands.json" ]; then
  echo "no $build/compile_commands.json: configure the build first" >&2
  failed+=(clang-tidy)
else
  # The translation units of the build that are ours (not generated ones).
  root="$(pwd)"
  mapfile -t units < <(grep -o '"file": *"[^"]*"' "$build/compile_commands.json" |
    sed -E 's/"file": *"([^"]*)"/\1/' | grep "^$root/" | grep -v "^$root/$build/" | sort -u)
  # One block of output per file, so parallel runs do not interleave.
  printf '%s\n' "${units[@]}" | xargs -P "$jobs" -I{} sh -c '
    out="$("$0" -p "$1" --quiet "$2" 2>&1)"; rc=$?
    printf "%s\n" "$out" | grep -v -E "^[0-9]+ warnings?( and [0-9]+ errors?)? generated\.$" | grep .
    exit $rc' "$clang_tidy" "$build" {} || failed+=(clang-tidy)
fi

echo "== layering"
layer() {  # message, grep pattern, paths...
  local message="$1" pattern="$2"
  shift 2
  if grep -rn --include='*.h' --include='*.cpp' -E "$pattern" "$@"; then
    echo "^ $message" >&2
    failed+=(layering)
  fi
}
layer "the framework includes nothing of the linked controls" '#include "linkctl/' tv
layer "no library includes the demo" '#include "demo/' tv linkctl forms
layer "neither the framework nor the linked controls include the forms" '#include "forms/' tv linkctl
# The form command stands on everything below it; nothing stands on it but
# its own tests.
layer "no library includes the form command" '#include "linkform/' tv linkctl forms demo examples
# The framework's floors stand only on those below them:
# tv/term <- tv/core <- tv/controls <- tv/app.
layer "tv/term includes nothing of the floors above it" '#include "tv/(core|controls|app)/' tv/term
layer "tv/core includes nothing of tv/controls or tv/app" '#include "tv/(controls|app)/' tv/core
layer "tv/controls includes nothing of tv/app" '#include "tv/app/' tv/controls
# Every framework file lives in one of the floors, and is included by that path.
# Their tests follow them (a test left at the top of tests/tv/ is not built).
mapfile -t flat < <(git ls-files 'tv/*' 'tests/tv/*' | grep -E '^(tests/)?tv/[^/]+\.(h|cpp)$')
if [ ${#flat[@]} -gt 0 ]; then
  printf '%s\n' "${flat[@]}"
  echo "^ the framework's files live in tv/core/, tv/controls/, tv/app/ or tv/term/, their tests likewise under tests/" >&2
  failed+=(layering)
fi
if git grep -n -E '#include "tv/[^/"]+"' -- '*.h' '*.cpp'; then
  echo "^ framework headers are included by their floor: tv/core/…, tv/controls/…, tv/app/…" >&2
  failed+=(layering)
fi
# The ncurses backend is for programs' main files only: the demo's and the
# examples', through tv/term/default_backend.h; everything else runs on any
# backend. Its own tests are the exception.
mapfile -t others < <(git ls-files '*.h' '*.cpp' |
  grep -v -E '^(tv/term/ncurses/|tv/term/default_backend\.h$|demo/main\.cpp$|examples/|tests/term/ncurses_)')
if grep -n -E '#include "tv/term/ncurses/' "${others[@]}"; then
  echo "^ only tv/term/default_backend.h, demo/main.cpp, the examples and the backend's tests include the ncurses backend" >&2
  failed+=(layering)
fi
# A backend that is a target of its own lives in its folder: ncurses itself
# is included there only, and tv_term stands on neither backend's folder.
mapfile -t not_ncurses < <(git ls-files '*.h' '*.cpp' | grep -v -E '^tv/term/ncurses/')
if grep -n -E '#include <(n?curses|term)\.h>' "${not_ncurses[@]}"; then
  echo "^ ncurses is included only in tv/term/ncurses/" >&2
  failed+=(layering)
fi
mapfile -t term_floor < <(git ls-files 'tv/term/*.h' 'tv/term/*.cpp' | grep -E '^tv/term/[^/]+$' |
  grep -v -E '^tv/term/default_backend\.h$')
if grep -n -E '#include "tv/term/(ncurses|web)/' "${term_floor[@]}"; then
  echo "^ tv_term (the files of tv/term/ itself) includes neither backend's folder" >&2
  failed+=(layering)
fi

if [ ${#failed[@]} -gt 0 ]; then
  echo "lint failed: ${failed[*]}" >&2
  exit 1
fi
echo "lint clean"
