#!/usr/bin/env bash
# Installs linkctl from a built tree into a temporary prefix, builds the
# examples against the installed package twice (CMake's find_package and
# pkg-config), and runs them headless (the first program, which has no
# script, without a terminal). Then configures a second tree as on
# a machine without Google Test and Google Benchmark, builds what `make run`
# builds there and installs it. Usage: check_package.sh [BUILD_DIR]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../build}" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

echo "== install into a temporary prefix"
cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" || {
  cat "$work/install.log"
  exit 1
}
if find "$work/prefix/include" -name '*_internal.h' | grep -q .; then
  echo "internal headers were installed" >&2
  exit 1
fi
# The framework's headers sit in their floors, none at the top of tv/.
for h in tv/core/view.h tv/controls/button.h tv/app/program.h tv/term/backend.h \
  linkctl/linkctl.h linkctl/extend.h forms/form_builder.h forms/form_data.h; do
  if [ ! -f "$work/prefix/include/$h" ]; then
    echo "$h was not installed" >&2
    exit 1
  fi
done
if find "$work/prefix/include/tv" -maxdepth 1 -name '*.h' | grep -q .; then
  echo "framework headers were installed outside their floors" >&2
  exit 1
fi
# bin/ gets the form command and its man page; the demo stays out unless
# LINKCTL_INSTALL_DEMO asks.
programs_are_the_form_command() {
  [ "$(ls "$1/bin" 2>/dev/null)" = linkform ] && [ -f "$1/share/man/man1/linkform.1" ]
}
if ! programs_are_the_form_command "$work/prefix"; then
  echo "the install put into bin/: $(ls "$work/prefix/bin" 2>/dev/null | tr '\n' ' ')(only linkform, with its man page, belongs there)" >&2
  exit 1
fi
"$work/prefix/bin/linkform" --version >/dev/null

echo "== find_package(linkctl)"
cmake -S "$here" -B "$work/cmake-build" -DCMAKE_PREFIX_PATH="$work/prefix" \
  -DCMAKE_BUILD_TYPE=Release >"$work/configure.log" || {
  cat "$work/configure.log"
  exit 1
}
cmake --build "$work/cmake-build" -j "$(nproc 2>/dev/null || echo 2)"
"$work/cmake-build/backup-settings" --headless
# The first program has no script of its own (its tests drive it in-tree):
# without a terminal it must refuse with one line and leave nothing behind.
first_program_refuses() {  # binary
  local out status=0
  out="$("$1" </dev/null 2>&1 >/dev/null)" || status=$?
  if [ "$status" -ne 1 ] || [ "$out" != "first-program: standard input and output must be a terminal" ]; then
    echo "$1 without a terminal: status $status, said: $out" >&2
    exit 1
  fi
}
first_program_refuses "$work/cmake-build/first-program"
"$work/cmake-build/order-form" --headless
# The package's targets are the tree's: the controls bring the framework,
# not a backend, which a program links beside them.
mkdir -p "$work/links"
printf '%s\n' 'cmake_minimum_required(VERSION 3.20)' 'project(links LANGUAGES CXX)' \
  'find_package(linkctl 0.2 REQUIRED)' \
  'get_target_property(l linkctl::linkctl INTERFACE_LINK_LIBRARIES)' \
  'message(STATUS "linkctl::linkctl links: ${l}")' >"$work/links/CMakeLists.txt"
links="$(cmake -S "$work/links" -B "$work/links/build" -DCMAKE_PREFIX_PATH="$work/prefix" |
  sed -n 's/^-- linkctl::linkctl links: //p')"
if [ "$links" != "linkctl::tv" ]; then
  echo "the installed linkctl::linkctl links \"$links\", the tree's only linkctl::tv" >&2
  exit 1
fi
# 0.2 changed the include paths: a project written for 0.1 must not take it.
mkdir -p "$work/wants-0.1"
printf '%s\n' 'cmake_minimum_required(VERSION 3.20)' 'project(wants_old LANGUAGES CXX)' \
  'find_package(linkctl 0.1 REQUIRED)' >"$work/wants-0.1/CMakeLists.txt"
if cmake -S "$work/wants-0.1" -B "$work/wants-0.1/build" -DCMAKE_PREFIX_PATH="$work/prefix" \
  >"$work/wants-0.1.log" 2>&1; then
  echo "find_package(linkctl 0.1) accepted this version" >&2
  exit 1
fi

echo "== pkg-config linkctl"
export PKG_CONFIG_PATH="$(dirname "$(find "$work/prefix" -name linkctl.pc | head -n 1)")"
# shellcheck disable=SC2046  # the flags are meant to split
"${CXX:-c++}" -o "$work/backup-settings-pc" "$here/backup_settings.cpp" \
  $(pkg-config --cflags --libs linkctl)
"$work/backup-settings-pc" --headless >/dev/null
# shellcheck disable=SC2046
"${CXX:-c++}" -o "$work/first-program-pc" "$here/first_program.cpp" \
  $(pkg-config --cflags --libs linkctl)
first_program_refuses "$work/first-program-pc"
# shellcheck disable=SC2046
"${CXX:-c++}" -o "$work/order-form-pc" "$here/order_form.cpp" $(pkg-config --cflags --libs linkctl)
"$work/order-form-pc" --headless >/dev/null

echo "== without Google Test and Google Benchmark"
src="$here/.."
cmake -S "$src" -B "$work/bare" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >"$work/bare.log" || {
  cat "$work/bare.log"
  exit 1
}
for skipped in "the tests are not built" "the benchmarks are not built"; do
  if ! grep -q "$skipped" "$work/bare.log"; then
    echo "configuring without the test packages did not say: $skipped" >&2
    exit 1
  fi
done
cmake --build "$work/bare" -j "$(nproc 2>/dev/null || echo 2)" --target demo linkctl_forms linkform >/dev/null
cmake --install "$work/bare" --prefix "$work/bare-prefix" >/dev/null
if ! programs_are_the_form_command "$work/bare-prefix" ||
  [ ! -f "$work/bare-prefix/include/linkctl/linkctl.h" ] ||
  [ ! -f "$work/bare-prefix/include/forms/form_data.h" ]; then
  echo "the install without the test packages is not the library's" >&2
  exit 1
fi
cmake -S "$src" -B "$work/bare" -DLINKCTL_INSTALL_DEMO=ON >/dev/null
cmake --install "$work/bare" --prefix "$work/demo-prefix" >/dev/null
if [ ! -x "$work/demo-prefix/bin/ein-test" ]; then
  echo "LINKCTL_INSTALL_DEMO=ON did not install the demo" >&2
  exit 1
fi
echo "package check passed"
