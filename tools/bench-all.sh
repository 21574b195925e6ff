#!/usr/bin/env bash
# Runs every side-by-side benchmark in bench/ in turn; each prints its medians and ratios.
set -uo pipefail
cd "$(dirname "$0")/.."
export NO_AT_BRIDGE=1
status=0
# Each folder's run.ts (bench/background among them: the web process's CPU hidden behind the
# tray against shown), and the story road with the extension-line router in it.
for bench in bench/*/run.ts bench/pipeline/router.ts; do
  echo "=== ${bench%/run.ts}"
  npx tsx "$bench" || status=1
done
exit $status
