#!/usr/bin/env bash
# Signs an update package for the app's updater: a prehashed minisign signature whose trusted
# comment names the package's file and version (the app refuses one that names anything else).
#   tools/update-sign.sh <secret key> <package> <version>     (writes <package>.minisig)
set -euo pipefail
key=$1 package=$2 version=$3
name=$(basename "$package")
minisign -S -s "$key" -m "$package" -x "$package.minisig" \
  -t "$(printf 'timestamp:%s\tfile:%s\tversion:%s' "$(date +%s)" "$name" "$version")" >/dev/null
