#!/usr/bin/env bash
# Makes an update signing key pair in the minisign format and prints the setting a build compiles
# in (the public key file in Base64, 152 characters: give it to the build as UPDATE_KEY=...).
#   tools/update-keygen.sh <folder>     (writes <folder>/update.pub and <folder>/update.key)
# Add -W as a second argument to leave the secret key without a password (tests only).
set -euo pipefail
folder=$1
mkdir -p "$folder"
minisign -G ${2:-} -p "$folder/update.pub.tmp" -s "$folder/update.key" >/dev/null
# The comment line is rewritten to one fixed shape so the setting always has the same length.
id=$(sed -n 's/^untrusted comment: minisign public key:\? *//p' "$folder/update.pub.tmp")
{ echo "untrusted comment: minisign public key: $id"; sed -n 2p "$folder/update.pub.tmp"; } >"$folder/update.pub"
rm -f "$folder/update.pub.tmp"
base64 -w0 "$folder/update.pub"
echo
