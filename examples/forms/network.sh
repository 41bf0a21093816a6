#!/bin/sh
# Asks for the network set-up once; the proxy's fields only when it is used.
set -e
here=$(dirname "$0")
while :; do
  if ! out=$(linkform --output shell --history-file "$HOME/.network-form-history" "$here/network.json"); then
    echo "cancelled" >&2
    exit 1
  fi
  eval "$out"
  [ "$first_port" -le "$last_port" ] && break
  echo "the port range runs backwards: $first_port to $last_port" >&2
done
echo "address: ${address:-DHCP}"
case " $LINKFORM_DISABLED " in
  *" proxy_host "*) echo "no proxy" ;;
  *) echo "proxy: $proxy_host:$proxy_port" ;;
esac
echo "ports: $first_port-$last_port"
