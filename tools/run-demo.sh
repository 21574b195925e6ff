#!/usr/bin/env bash
# Starts the local demo realm (when it is part of the checkout) and the app on it; stops the
# realm when the app ends.
set -euo pipefail
cd "$(dirname "$0")/.."

realm_pid=""
cleanup() { [ -n "$realm_pid" ] && kill "$realm_pid" 2>/dev/null || true; }
trap cleanup EXIT INT TERM

if [ -f realm-sim/src/main.ts ]; then
  if (exec 3<>/dev/tcp/127.0.0.1/8043) 2>/dev/null; then
    echo "A local realm is already listening on 127.0.0.1:8043; using it."
  else
    echo "Starting the local demo realm on 127.0.0.1:8043 (realm port 43302)"
    npm run --silent realm &
    realm_pid=$!
    for _ in $(seq 1 100); do
      (exec 3<>/dev/tcp/127.0.0.1/8043) 2>/dev/null && break
      kill -0 "$realm_pid" 2>/dev/null || { echo "The local realm did not start." >&2; exit 1; }
      sleep 0.1
    done
  fi
fi

app=build/host/talvane
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: running the app under Xvfb (xvfb-run), so its window is not visible."
  xvfb-run -a "$app" "$@"
else
  "$app" "$@"
fi
