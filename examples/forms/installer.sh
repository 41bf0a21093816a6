#!/bin/bash
# An installer's choice of components: the extras of one only with it.
here=$(dirname "$0")
linkform --output env "$here/installer.json" > /tmp/installer.$$ || exit 1
# NUL-separated: each field in its own variable, whatever it holds.
while IFS= read -r -d '' pair; do
  printf '%s = %s\n' "${pair%%=*}" "${pair#*=}"
done < /tmp/installer.$$
rm -f /tmp/installer.$$
