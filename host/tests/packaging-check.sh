#!/usr/bin/env bash
# What `make install`, `make deb` and `make release` produce, checked as a distribution would:
# the staged tree, the desktop entry and AppStream validators, lintian on the package, and the
# update package's signature with the reference tool.
#   packaging-check.sh <source root> <executable>
set -euo pipefail
root=$1 binary=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
id=com.talvane5.desktop
version=$("$binary" --version)
fail() { echo "FAIL: $*" >&2; exit 1; }

# The staged tree, exactly.
bash "$root/tools/install-desktop.sh" "$binary" "$version" /opt/t "$work/stage"
expected="/opt/t/bin/talvane
/opt/t/share/applications/$id.desktop"
for size in 16 24 32 48 64 128 256 512; do
  expected+=$'\n'"/opt/t/share/icons/hicolor/${size}x${size}/apps/$id.png"
done
expected+=$'\n'"/opt/t/share/metainfo/$id.metainfo.xml"
actual=$(cd "$work/stage" && find . -type f | sed 's|^\.||' | sort)
[ "$actual" = "$(sort <<<"$expected")" ] || fail "installed tree differs:"$'\n'"$actual"
[ -x "$work/stage/opt/t/bin/talvane" ] || fail "the executable is not executable"
grep -qx "Exec=/opt/t/bin/talvane" "$work/stage/opt/t/share/applications/$id.desktop" || fail "the launcher does not name the installed executable"
grep -q "<release version=\"$version\"" "$work/stage/opt/t/share/metainfo/$id.metainfo.xml" || fail "the metainfo names another version"
for icon in "$work"/stage/opt/t/share/icons/hicolor/*/apps/$id.png; do
  size=$(basename "$(dirname "$(dirname "$icon")")")
  [ "$(file -b "$icon" | grep -o '[0-9]* x [0-9]*' | tr -d ' ')" = "$size" ] || fail "$icon is not $size"
done

desktop-file-validate "$work/stage/opt/t/share/applications/$id.desktop"
appstreamcli validate --no-net "$work/stage/opt/t/share/metainfo/$id.metainfo.xml" >/dev/null

# The Debian package: lintian finds no errors (warnings are printed, not fatal).
deb=$(bash "$root/tools/make-deb.sh" "$binary" "$version" "$work/deb")
lintian --fail-on error "$deb" 2>&1 | grep -v 'root privileges' || true
lintian --fail-on error "$deb" >/dev/null 2>&1 || fail "lintian reports errors"
dpkg-deb -c "$deb" >"$work/deb-contents"
grep -q '\./usr/games/talvane$' "$work/deb-contents" || fail "the package has no executable"

# A release: package, signature and feed, verified with the reference tool.
bash "$root/tools/update-keygen.sh" "$work/key" -W >"$work/setting"
[ "$(tr -d '\n' <"$work/setting" | wc -c)" -eq 152 ] || fail "the key setting is not 152 characters"
package=$(bash "$root/tools/release.sh" "$binary" "$version" "$work/key/update.key" "https://site.test" "$work/release")
minisign -V -q -p "$work/key/update.pub" -m "$package" || fail "the release signature does not verify"
grep -q "^trusted comment: .*file:$(basename "$package")	version:$version" "$package.minisig" || fail "the signed comment does not name the package"
node -e '
  const feed = JSON.parse(require("node:fs").readFileSync(process.argv[1], "utf8"));
  const entry = Object.values(feed.platforms)[0];
  if (feed.version !== process.argv[2] || !entry.url.endsWith(process.argv[3])) process.exit(1);
  if (Buffer.from(entry.signature, "base64").toString() !== require("node:fs").readFileSync(process.argv[4], "utf8")) process.exit(1);
' "$work/release/latest.json" "$version" "/client/desktop/$(basename "$package")" "$package.minisig" || fail "latest.json does not match the package"
tar -tzf "$package" >"$work/package-contents"
grep -qx "talvane-$version/talvane" "$work/package-contents" || fail "the package does not hold the executable"
echo "packaging ok"
