#!/usr/bin/env bash
# Builds what the publishers put on the web site for the updater: the package (the executable
# in a .tar.gz), its signature and latest.json.
#   tools/release.sh <executable> <version> <secret key> <site origin> <out-dir>
set -euo pipefail
cd "$(dirname "$0")/.."
binary=$1 version=$2 key=$3 origin=$4 out=$5
[ -x "$binary" ] || { echo "no executable at $binary: build it first (make build)" >&2; exit 1; }
[ -f "$key" ] || { echo "no signing key at $key: make one with tools/update-keygen.sh" >&2; exit 1; }
reported=$("$binary" --version)
[ "$reported" = "$version" ] || { echo "the executable reports $reported, not $version" >&2; exit 1; }

mkdir -p "$out"
name="talvane_${version}_linux.tar.gz"
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
install -D -m 0755 "$binary" "$stage/talvane-$version/talvane"
tar --sort=name --owner=0 --group=0 --numeric-owner -C "$stage" -czf "$out/$name" "talvane-$version"
bash tools/update-sign.sh "$key" "$out/$name" "$version"

case "$(uname -m)" in
  x86_64) platform=linux-x86_64 ;;
  aarch64) platform=linux-aarch64 ;;
  *) platform="linux-$(uname -m)" ;;
esac
node -e '
  const [version, url, signature, platform, out] = process.argv.slice(1);
  const feed = { version, notes: `Version ${version}.`, pub_date: new Date().toISOString(),
                 platforms: { [platform]: { url, signature } } };
  require("node:fs").writeFileSync(out, JSON.stringify(feed, null, 2) + "\n");
' "$version" "$origin/client/desktop/$name" "$(base64 -w0 "$out/$name.minisig")" "$platform" "$out/latest.json"
echo "$out/$name"
