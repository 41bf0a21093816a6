#!/usr/bin/env bash
# Puts utf8proc's C sources into DEST, for the browser's build: Debian
# packages the library for the machine only, so the web build compiles
# Debian's source package of it. apt fetches it (deb-src of the system's
# release, with lists of its own: the system's apt setup is left alone).
# Usage: utf8proc_source.sh DEST
set -euo pipefail
dest=$1
[ -f "$dest/utf8proc.c" ] && exit 0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. /etc/os-release
mkdir -p "$work/lists/partial" "$work/get"
echo "deb-src http://deb.debian.org/debian ${VERSION_CODENAME:-bookworm} main" >"$work/sources.list"
apt_opts=(-q -o "Dir::Etc::SourceList=$work/sources.list" -o Dir::Etc::SourceParts=/dev/null
  -o "Dir::State::Lists=$work/lists")
apt-get "${apt_opts[@]}" update >"$work/update.log" 2>&1 || {
  cat "$work/update.log" >&2
  exit 1
}
(cd "$work/get" && apt-get "${apt_opts[@]}" source --download-only utf8proc >"$work/get.log" 2>&1) || {
  cat "$work/get.log" >&2
  exit 1
}
mkdir -p "$dest"
tar -xzf "$work"/get/utf8proc_*.orig.tar.gz -C "$dest" --strip-components=1
[ -f "$dest/utf8proc.c" ] || { echo "utf8proc_source: no utf8proc.c in the source package" >&2; exit 1; }
