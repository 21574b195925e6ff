#!/bin/sh
# Runs a command in a network namespace of its own, where the game port on loopback is ours
# alone (a realm simulator or another test run may hold it outside). Where namespaces are not
# allowed the command runs as it is.
if unshare -rn true 2>/dev/null; then
  exec unshare -rn sh -c 'ip link set lo up 2>/dev/null || ifconfig lo up 2>/dev/null; exec "$@"' sh "$@"
fi
exec "$@"
