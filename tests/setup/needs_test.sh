#!/usr/bin/env bash
# The way in on a machine that lacks something: tools/needs.sh names, installs
# or refuses as it should, and `make run` in a throw-away tree recovers from a
# configure that failed once the package is back.
#
#   needs_test.sh SOURCE_DIR [e2e]   (e2e also builds and runs the demo in tmux)
set -uo pipefail
# The make run below is a make of its own, not a job of the one running the tests.
unset MAKEFLAGS MFLAGS MAKELEVEL

src=$(cd "$1" && pwd)
needs=$src/tools/needs.sh
scratch=$(mktemp -d "${TMPDIR:-/tmp}/linkctl-needs-XXXXXX")
socket=linkctl-needs-$$
trap 'tmux -L "$socket" kill-server 2>/dev/null; rm -rf "$scratch"' EXIT

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# pkg-config without utf8proc: every module directory but its .pc file.
hidden=$scratch/pc
mkdir -p "$hidden"
IFS=: read -r -a pcdirs <<<"$(pkg-config --variable pc_path pkg-config)"
for d in "${pcdirs[@]}"; do
  for f in "$d"/*.pc; do
    [ -e "$f" ] && [ "${f##*/}" != libutf8proc.pc ] && ln -sf "$f" "$hidden/"
  done
done
utf8proc_pc=$(pkg-config --variable pcfiledir libutf8proc)/libutf8proc.pc

# A PATH of the system's programs without apt-get, sudo, id and tmux, and a
# folder of stand-ins for those that a case puts in front of it.
sysbin=$scratch/sysbin
mkdir -p "$sysbin"
for d in /usr/local/bin /usr/bin /bin; do
  for f in "$d"/*; do
    n=${f##*/}
    case $n in apt-get | sudo | id | tmux) continue ;; esac
    [ -e "$sysbin/$n" ] || ln -s "$f" "$sysbin/$n"
  done
done

# Writes a stand-in: fake NAME BODY. Each logs its arguments to calls.log.
fake() {
  mkdir -p "$scratch/fake"
  printf '#!/bin/bash\necho "%s $*" >>"%s/calls.log"\n%s\n' "$1" "$scratch" "$2" >"$scratch/fake/$1"
  chmod +x "$scratch/fake/$1"
}

# One case: the stand-ins it uses, the goal, the exit status wanted and a
# pattern the message must match (the whole of stderr must be one line).
check() {
  local name=$1 goal=$2 want_rc=$3 want_msg=$4 want_calls=$5
  shift 5
  rm -rf "$scratch/fake" "$scratch/calls.log"
  mkdir -p "$scratch/fake"
  local f noinstall=
  for f in "$@"; do
    case $f in
      noinstall) noinstall=1 ;;
      root) fake id 'echo 0' ;;
      user) fake id 'echo 1000' ;;
      apt) fake apt-get 'case " $* " in *" install "*) ln -sf "'"$utf8proc_pc"'" "'"$hidden"'/";; esac' ;;
      apt-broken) fake apt-get 'exit 100' ;;
      sudo-yes) fake sudo '[ "$1" = -n ] && shift; exec "$@"' ;;
      sudo-no) fake sudo 'exit 1' ;;
      tmux) ln -sf "$(command -v tmux)" "$scratch/fake/tmux" ;;
    esac
  done
  rm -f "$hidden/libutf8proc.pc"
  local err rc
  err=$(PATH=$scratch/fake:$sysbin PKG_CONFIG_LIBDIR=$hidden LINKCTL_NO_INSTALL=$noinstall "$needs" "$goal" 2>&1 </dev/null)
  rc=$?
  local calls
  calls=$(cat "$scratch/calls.log" 2>/dev/null | tr '\n' ';')
  [ "$rc" -eq "$want_rc" ] || fail "$name: exit $rc, not $want_rc ($err)"
  [[ $err =~ $want_msg ]] || fail "$name: message '$err' does not match '$want_msg'"
  # Besides the line that says what is being installed, one line.
  [ "$rc" -ne 0 ] && [ "$(printf '%s\n' "$err" | grep -v -c ': installing with ')" -ne 1 ] &&
    fail "$name: not one line: $err"
  [[ $calls =~ $want_calls ]] || fail "$name: calls '$calls' do not match '$want_calls'"
}

P='libutf8proc-dev \(Unicode text\)'
CMD='install with: sudo apt-get install libutf8proc-dev$'
check "root installs" run 0 "^make run needs $P: installing with apt-get$" \
  'apt-get update -qq;apt-get install -y -qq --no-install-recommends libutf8proc-dev;' root apt tmux
check "sudo asks, user agrees" test 0 "installing with sudo -n apt-get" \
  'sudo -n apt-get install -y .*libutf8proc-dev' user sudo-yes apt tmux
check "sudo asks, user declines" run 1 "make run needs $P; they were not installed; $CMD" \
  'sudo -n apt-get update' user sudo-no apt tmux
check "not root, no sudo" run 1 "not root and no sudo; $CMD" '^id' user apt tmux
check "the install fails" run 1 "they were not installed; $CMD" 'apt-get update' root apt-broken tmux
check "not Debian" run 1 "^make run needs $P; these are Debian's names" '^$' root tmux
check "LINKCTL_NO_INSTALL only names" run 1 "^make run needs $P; $CMD" '^$' root apt tmux noinstall
check "run does not need tmux" run 1 "^make run needs $P; $CMD" '^$' root apt noinstall
check "test needs tmux as well" test 1 \
  "^make test needs $P, tmux \(the tests in a real terminal\); install with: sudo apt-get install libutf8proc-dev tmux$" \
  '^$' root apt noinstall
check "bad goal" nonsense 2 '^usage: ' '^$' root

if [ "${2:-}" = e2e ]; then
  # A throw-away tree: a configure that failed for the missing package, as
  # on a fresh machine, then `make run` once the package is back.
  build=$scratch/build
  flags="-DCMAKE_BUILD_TYPE= -DLINKCTL_BUILD_TESTS=OFF -DLINKCTL_BUILD_BENCH=OFF -DLINKCTL_BUILD_TOOLS=OFF -DLINKCTL_INSTALL=OFF -DLINKCTL_DEV_WARNINGS=OFF"
  out=$(cd "$src" && PKG_CONFIG_LIBDIR=$hidden LINKCTL_NO_INSTALL=1 make --no-print-directory run BUILD="$build" CMAKE_FLAGS="$flags" 2>&1)
  [ $? -ne 0 ] || fail "make run without utf8proc succeeded"
  [[ $out =~ libutf8proc-dev ]] || fail "make run without utf8proc does not name the package: $out"
  out=$(PKG_CONFIG_LIBDIR=$hidden cmake -S "$src" -B "$build" $flags 2>&1)
  [ $? -ne 0 ] || fail "the configure without utf8proc succeeded"
  [[ $out =~ "(Debian: libutf8proc-dev)" ]] || fail "the failed configure does not name the package: $out"
  [ -f "$build/CMakeCache.txt" ] || fail "the failed configure left no cache to recover from"

  # The demo draws into the pane, so only the exit status goes to a file.
  status=$scratch/status
  cat >"$scratch/run.sh" <<EOF
cd "$src" && nice make --no-print-directory run BUILD="$build" CMAKE_FLAGS="$flags" JOBS=2
echo "exit \$?" >"$status"
sleep 600
EOF
  tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 "bash $scratch/run.sh"
  pane() { tmux -L "$socket" capture-pane -p -S -30 2>/dev/null; }
  shown=
  for _ in $(seq 1 1200); do
    if pane | grep -q 'Alt-X Exit'; then shown=1; break; fi
    [ -f "$status" ] && break
    sleep 0.5
  done
  if [ -n "$shown" ]; then
    tmux -L "$socket" send-keys M-x
    for _ in $(seq 1 40); do [ -f "$status" ] && break; sleep 0.25; done
    [ "$(cat "$status" 2>/dev/null)" = "exit 0" ] || fail "make run did not end with 0 after Alt-X: $(pane | tail -5)"
  else
    fail "make run after a failed configure never showed the desktop: $(pane)"
  fi
fi

[ $failures -eq 0 ] && echo "all cases passed"
exit $((failures > 0))
