#!/bin/sh
# A new user's details, the password typed twice until both agree.
here=$(dirname "$0")
while :; do
  out=$(linkform --output shell "$here/new_user.json") || exit 1
  eval "$out"
  [ "$password" = "$again" ] && break
  echo "the two passwords differ; once more" >&2
done
echo "would run: useradd -m -s '$shell' -c '$full_name' '$login'"
printf '%s\n' "$groups" | while IFS= read -r g; do
  [ -n "$g" ] && echo "would run: usermod -aG '$g' '$login'"
done
