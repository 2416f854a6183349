#!/usr/bin/env bash
# Installs every Debian 12 package that building, running and testing Vantrel needs.
# Safe to run again: apt-get only fetches what is missing.
set -euo pipefail
PKGS=(
  build-essential cmake ninja-build pkg-config
  libwxgtk3.2-dev libsqlite3-dev libpcre2-dev libglib2.0-dev
  libgtest-dev googletest
  xvfb xauth xdotool imagemagick fonts-dejavu-core
  xdg-utils ripgrep xclip
  sqlite3
  python3
  clang libclang-rt-14-dev llvm
  groff perl desktop-file-utils libgtk-3-dev
)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
