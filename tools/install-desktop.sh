#!/usr/bin/env bash
# Installs the app as a desktop application: the executable, its launcher entry, its icons in the
# hicolor theme and its AppStream description, under DESTDIR + PREFIX.
#   tools/install-desktop.sh <executable> <version> <prefix> [destdir] [bindir]
# (bindir defaults to <prefix>/bin; Debian puts games in /usr/games)
set -euo pipefail
cd "$(dirname "$0")/.."
binary=$1 version=$2 prefix=$3 destdir=${4:-} bindir=${5:-$3/bin}
id=com.talvane5.desktop
root="$destdir$prefix"

[ -x "$binary" ] || { echo "no executable at $binary: build it first (make build)" >&2; exit 1; }
install -D -m 0755 "$binary" "$destdir$bindir/talvane"
# The launcher names the executable by its full path: ~/.local/bin is not on every PATH.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
sed "s|^Exec=.*|Exec=$bindir/talvane|" "packaging/$id.desktop" >"$scratch/$id.desktop"
install -D -m 0644 "$scratch/$id.desktop" "$root/share/applications/$id.desktop"
for icon in packaging/icons/*/"$id.png"; do
  size=$(basename "$(dirname "$icon")")
  install -D -m 0644 "$icon" "$root/share/icons/hicolor/$size/apps/$id.png"
done
sed "s|@VERSION@|$version|" "packaging/$id.metainfo.xml" >"$scratch/$id.metainfo.xml"
install -D -m 0644 "$scratch/$id.metainfo.xml" "$root/share/metainfo/$id.metainfo.xml"

# A real install (not a staging tree) tells the desktop at once; a missing tool is no failure.
if [ -z "$destdir" ]; then
  update-desktop-database -q "$prefix/share/applications" 2>/dev/null || true
  gtk-update-icon-cache -q -t "$prefix/share/icons/hicolor" 2>/dev/null || true
fi
