#!/usr/bin/env bash
# Installs what the build and the tests need and is not there yet: Debian packages (with sudo
# when not root), a Node.js of at least version 20, and the pinned npm packages.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake pkg-config git
  libgtk-3-dev libwebkit2gtk-4.1-dev libsoup-3.0-dev libsecret-1-dev libx11-dev
  libbrotli-dev brotli nlohmann-json3-dev libsodium-dev libayatana-appindicator3-dev
  libgtest-dev libgmock-dev minisign
  xvfb xauth webkit2gtk-driver gnome-keyring libsecret-tools dbus dbus-x11 chromium procps clang libclang-rt-14-dev
  iproute2 libglib2.0-bin util-linux
  desktop-file-utils appstream lintian dpkg-dev file
  # the realm windows draw their weather and deeds with emoji; screenshots need a font for them
  fonts-noto-color-emoji
  # reads the two-factor set-up code back from a screenshot
  zbar-tools
  # reads the app's accessible tree and its live-region events, as a screen reader would
  python3-pyatspi at-spi2-core
)
command -v node >/dev/null 2>&1 || packages+=(nodejs)
command -v npm >/dev/null 2>&1 || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if ((${#missing[@]})); then
  sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  echo "Installing Debian packages: ${missing[*]}"
  "${sudo[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

node_major=$(node -p 'process.versions.node.split(".")[0]' 2>/dev/null || echo 0)
if [ "$node_major" -lt 20 ]; then
  # Debian 12's own Node.js is 18; the build tools need 20. The registry's node package brings
  # a Node.js 20 binary.
  echo "Node.js $node_major is too old; installing Node.js 20 from the npm registry"
  sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" npm install -g --no-audit --no-fund node@20
  hash -r
  node_major=$(node -p 'process.versions.node.split(".")[0]')
  [ "$node_major" -ge 20 ] || { echo "Node.js 20 or newer is required (found $node_major)" >&2; exit 1; }
fi

if [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  echo "Installing npm packages (npm ci)"
  npm ci --no-audit --no-fund
fi
