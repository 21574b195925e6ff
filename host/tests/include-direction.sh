#!/usr/bin/env bash
# Each host folder may include only the folders below it; app/main.cpp composes them all.
set -uo pipefail
root=$1
declare -A allowed=(
  [bridge]="bridge"
  [content]="content"
  [secrets]="secrets bridge"
  [tray]="tray bridge secrets"
  [game]="game bridge"
  [update]="update bridge"
  [app]="app bridge content"
)
status=0
for folder in "${!allowed[@]}"; do
  while IFS=: read -r file _ include; do
    [ "$file" = "$root/app/main.cpp" ] && continue
    target=$(sed -E 's/.*#include "([a-z_]+)\/.*/\1/' <<<"$include")
    if ! grep -qw -- "$target" <<<"${allowed[$folder]}"; then
      echo "${file#$root/} reaches up into $target/: $include"
      status=1
    fi
  done < <(grep -HnE '#include "[a-z_]+/' "$root/$folder"/*.h "$root/$folder"/*.cpp 2>/dev/null)
done
exit $status
