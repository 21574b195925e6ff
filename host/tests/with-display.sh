#!/bin/sh
# Runs a command with an X display: a private one (Xvfb) unless the caller has one.
if [ -n "${DISPLAY:-}" ]; then exec "$@"; fi
exec xvfb-run -a "$@"
