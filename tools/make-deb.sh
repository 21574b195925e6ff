#!/usr/bin/env bash
# Builds a Debian package of the app with dpkg-deb.
#   tools/make-deb.sh <executable> <version> <out-dir>
set -euo pipefail
cd "$(dirname "$0")/.."
binary=$1 version=$2 out=$3
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
root="$stage/root"

bash tools/install-desktop.sh "$binary" "$version" /usr "$root" /usr/games
strip --strip-unneeded --remove-section=.comment --remove-section=.note "$root/usr/games/talvane"

doc="$root/usr/share/doc/talvane"
install -d "$doc"
install -m 0644 packaging/copyright "$doc/copyright"
printf 'talvane (%s) unstable; urgency=medium\n\n  * Release %s.\n\n -- Talvane <desktop@talvane5.net>  %s\n' \
  "$version" "$version" "$(date -R -d @"${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}")" |
  gzip -9n >"$doc/changelog.gz"
chmod 0644 "$doc/changelog.gz"

# The shared libraries the executable needs, as package dependencies.
mkdir -p "$stage/src/debian"
printf 'Source: talvane\n\nPackage: talvane\nArchitecture: any\n' >"$stage/src/debian/control"
depends=$(cd "$stage/src" && dpkg-shlibdeps -O -e"$root/usr/games/talvane" 2>/dev/null | sed -n 's/^shlibs:Depends=//p')
[ -n "$depends" ] || { echo "could not work out the package's dependencies" >&2; exit 1; }

install -d "$root/DEBIAN"
cat >"$root/DEBIAN/control" <<CONTROL
Package: talvane
Version: $version
Architecture: $(dpkg --print-architecture)
Maintainer: Talvane <desktop@talvane5.net>
Installed-Size: $(du -sk --exclude=DEBIAN "$root" | cut -f1)
Depends: $depends
Section: games
Priority: optional
Homepage: https://talvane5.net/
Description: desktop client of the Talvane 5 text role-playing game
 Talvane 5 is an online multiplayer role-playing game told in text. This
 client connects to a realm, shows its story, answers with buttons, a compass
 and short typed answers, and keeps a character in the realm from the tray.
CONTROL

mkdir -p "$out"
deb="$out/talvane_${version}_$(dpkg --print-architecture).deb"
dpkg-deb --root-owner-group --build "$root" "$deb" >/dev/null
echo "$deb"
