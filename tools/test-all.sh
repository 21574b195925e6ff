#!/usr/bin/env bash
# Runs every suite, each to completion even if an earlier one failed, and ends with one line
# "N passed, N failed" summing them all.
set -uo pipefail
cd "$(dirname "$0")/.."

reports=build/reports
rm -rf "$reports"
mkdir -p "$reports"
export NO_AT_BRIDGE=1 WEBKIT_DISABLE_DMABUF_RENDERER=1

status=0
suite() {
  local name=$1
  shift
  echo "=== $name"
  "$@"
  local rc=$?
  echo "$rc" >"$reports/$name.rc"
  [ "$rc" -eq 0 ] || status=1
}

suite host ctest --test-dir build/host --output-on-failure --output-junit "$PWD/$reports/host.xml" -j 2
suite unit npx vitest run --reporter=default --reporter=json --outputFile.json="$PWD/$reports/unit.json"
# The client suite again with the store's in-place growth off: the plain reducers are then the
# oracle of the fast ones. Tests of the fast path itself are skipped in this run.
suite unit-plain env TALVANE_IN_PLACE=off npx vitest run --project client --reporter=default --reporter=json --outputFile.json="$PWD/$reports/unit-plain.json"
suite e2e npx vitest run --config tests/e2e/vitest.config.ts --reporter=default --reporter=json --outputFile.json="$PWD/$reports/e2e.json"

npx tsx tools/test-summary.ts "$reports" host unit unit-plain e2e || status=1
exit $status
