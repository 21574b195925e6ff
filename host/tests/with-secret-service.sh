#!/bin/sh
# Runs a command on a private session bus with a fresh home: with "keyring", a real
# gnome-keyring Secret Service unlocked with a throwaway password (an empty one does not
# unlock); with "none", a bus that cannot start any service, as on a desktop without a store;
# with "stalled", a Secret Service that never answers, as one held at its unlock prompt (the
# stand-in is the STALLED_SECRET_SERVICE program).
set -eu
mode=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
home=$(mktemp -d "${TMPDIR:-/tmp}/talvane-secrets-XXXXXX")
trap 'rm -rf "$home"' EXIT INT TERM
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache"
export XDG_RUNTIME_DIR="$home"
unset DBUS_SESSION_BUS_ADDRESS
status=0
case "$mode" in
  keyring)
    export TALVANE_SECRET_SERVICE=keyring
    dbus-run-session -- sh -c 'printf throwaway | gnome-keyring-daemon --unlock --components=secrets --daemonize >/dev/null && "$@"' \
      sh "$@" || status=$?
    ;;
  none)
    export TALVANE_NO_SECRET_SERVICE=1
    dbus-run-session --config-file="$here/bare-session-bus.conf" -- "$@" || status=$?
    ;;
  stalled)
    export TALVANE_STALLED_SECRET_SERVICE=1
    dbus-run-session --config-file="$here/bare-session-bus.conf" -- sh -c '
      "$STALLED_SECRET_SERVICE" > "$HOME/stub.out" & stub=$!
      for _ in $(seq 1 100); do grep -q ready "$HOME/stub.out" 2>/dev/null && break; sleep 0.05; done
      "$@"; status=$?; kill $stub; exit $status' sh "$@" || status=$?
    ;;
  *)
    echo "usage: $0 keyring|none|stalled command..." >&2
    exit 2
    ;;
esac
exit "$status"
