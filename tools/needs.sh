#!/usr/bin/env bash
# What a make target needs from the system, checked before anything is
# built. What is missing is installed with apt-get (as root) or through sudo
# (asking first), saying in one line what and why; elsewhere, when the user
# declines or when LINKCTL_NO_INSTALL is set, it stops with one line naming
# each missing package and the command that installs it.
#
#   tools/needs.sh run|test|bench|lint|docs|web|ci
set -euo pipefail

usage() { echo "usage: $0 run|test|bench|lint|docs|web|ci" >&2; exit 2; }
[ $# -eq 1 ] || usage
target=$1

# goal: the goals a row serves (a goal also takes the rows of "run", but for
# the web build, which has its own compiler and no utf8proc or ncurses).
# check: cmd:NAME (on PATH), pc:MODULE (known to pkg-config), file:A,B (one
# of the paths exists), deb:PACKAGE (installed, as dpkg knows it).
#  goal            package             check                                       for
table='
run,web          cmake               cmd:cmake                                   the build
run,web          make                cmd:make                                    the build
run              g++                 cmd:g++                                     the compiler
run              pkg-config          cmd:pkg-config                              finding the libraries
run              libncurses-dev      pc:ncursesw                                 the terminal
run              libutf8proc-dev     pc:libutf8proc                              Unicode text
run              nlohmann-json3-dev  file:/usr/include/nlohmann/json.hpp              JSON for the form command
test             libgtest-dev        pc:gtest                                    the tests
test             tmux                cmd:tmux                                    the tests in a real terminal
test             unicode-data        file:/usr/share/unicode/auxiliary/GraphemeBreakTest.txt,/usr/share/unicode-data/auxiliary/GraphemeBreakTest.txt  the grapheme cluster cases
bench            libbenchmark-dev    pc:benchmark                                the benchmarks
lint             clang-format        cmd:clang-format                            the format check
lint             clang-tidy          cmd:clang-tidy                              the static checks
docs             doxygen             cmd:doxygen                                 the reference
docs,web         python3             cmd:python3                                 the reference and the page server
web              emscripten          cmd:emcc                                    the browser build
web              nodejs              cmd:node                                    the browser build
web              npm                 cmd:npm                                     the page emulator
web              chromium            cmd:chromium                                the browser tests
web              fonts-dejavu-core   file:/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf  the browser tests
ci               clang               cmd:clang++                                 the fuzz targets
ci               libclang-rt-14-dev  deb:libclang-rt-14-dev                      the fuzz targets
ci               valgrind            cmd:valgrind                                the memory checks
'

case $target in
  run) goals=" run " ;;
  test | bench | lint | docs) goals=" run $target " ;;
  web) goals=" web " ;;
  ci) goals=" run test bench lint docs web ci " ;;
  *) usage ;;
esac

present() {
  local how=${1%%:*} what=${1#*:}
  case $how in
    cmd) command -v "$what" >/dev/null 2>&1 ;;
    pc) command -v pkg-config >/dev/null 2>&1 && pkg-config --exists "$what" ;;
    file)
      local f
      IFS=, read -r -a paths <<<"$what"
      for f in "${paths[@]}"; do [ -e "$f" ] && return 0; done
      return 1
      ;;
    deb) dpkg-query -W -f='${Status}' "$what" 2>/dev/null | grep -q 'ok installed' ;;
    *) return 1 ;;
  esac
}

# The missing rows' packages and, beside them, what each is for.
missing() {
  pkgs=() why=()
  local row goal pkg check rest g
  while read -r goal pkg check rest; do
    [ -n "$goal" ] || continue
    for g in ${goal//,/ }; do
      if [[ $goals == *" $g "* ]]; then
        present "$check" || { pkgs+=("$pkg"); why+=("$pkg ($rest)"); }
        break
      fi
    done
  done <<<"$table"
}

list() { local IFS=,; echo "${why[*]}" | sed 's/,/, /g'; }

stop() {
  echo "make $target needs $(list)${1:+; $1}; install with: sudo apt-get install ${pkgs[*]}" >&2
  exit 1
}

missing
[ ${#pkgs[@]} -eq 0 ] && exit 0

if ! command -v apt-get >/dev/null 2>&1; then
  echo "make $target needs $(list); these are Debian's names: install the same with this system's package manager" >&2
  exit 1
fi
[ -z "${LINKCTL_NO_INSTALL:-}" ] || stop ""

# As root apt-get installs at once; through sudo it asks first, where
# someone can answer, and with no terminal sudo must not wait for one.
apt=(apt-get) yes=(-y)
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null 2>&1 || stop "not root and no sudo"
  if [ -t 0 ]; then apt=(sudo apt-get) yes=(); else apt=(sudo -n apt-get); fi
fi

echo "make $target needs $(list): installing with ${apt[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
if ! { "${apt[@]}" update -qq && "${apt[@]}" install "${yes[@]}" -qq --no-install-recommends "${pkgs[@]}"; }; then
  stop "they were not installed"
fi

missing
[ ${#pkgs[@]} -eq 0 ] || stop "still missing after the install (hidden by PATH or PKG_CONFIG_PATH?)"
