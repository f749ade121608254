#!/usr/bin/env bash
# Installs the Debian packages velmora needs to build, run and test, if any is missing.
set -euo pipefail
packages=(build-essential cmake qt6-base-dev libgl1-mesa-dev libgtest-dev googletest
          libbenchmark-dev libssl-dev clang libclang-rt-dev valgrind xvfb xauth xclip imagemagick
          desktop-file-utils appstream xdotool
          qt6-translations-l10n)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
