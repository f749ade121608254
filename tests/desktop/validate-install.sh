#!/usr/bin/env bash
# Installs the build given as $1 into a scratch prefix and checks what the desktop reads:
# the menu entry, the software-centre metadata, the icons and the README.
set -euo pipefail
build=$1
for tool in desktop-file-validate appstreamcli; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is missing: scripts/install-deps.sh installs it"
    exit 77
  fi
done
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cmake --install "$build" --prefix "$stage" >/dev/null
share=$stage/share

# Both validators fail on errors; their warnings, and appstreamcli's pedantic remarks, fail
# here too. A hint of desktop-file-validate is only advice.
fail_on() {  # $1: pattern of the lines that report a problem
  if grep -E "$1" "$stage/log"; then
    exit 1
  fi
}
desktop-file-validate "$share/applications/velmora.desktop" >"$stage/log"
fail_on ': (error|warning): '
for metainfo in "$share"/metainfo/*.metainfo.xml; do
  appstreamcli validate --no-net --pedantic "$metainfo" >"$stage/log"
  fail_on '^[EWIP]: '
done
appstreamcli validate-tree --no-net --pedantic "$stage" >"$stage/log"
fail_on '^[EWIP]: '

# Each PNG icon is as large as the folder it lies in says (width and height in its header).
for size in 48 128 256; do
  icon=$share/icons/hicolor/${size}x${size}/apps/velmora.png
  read -r w0 w1 w2 w3 h0 h1 h2 h3 < <(od -An -tu1 -j16 -N8 "$icon")
  width=$(( (w0 << 24) | (w1 << 16) | (w2 << 8) | w3 ))
  height=$(( (h0 << 24) | (h1 << 16) | (h2 << 8) | h3 ))
  if [ "$width" != "$size" ] || [ "$height" != "$size" ]; then
    echo "$icon is ${width}x${height}"
    exit 1
  fi
done
test -f "$share/icons/hicolor/scalable/apps/velmora.svg"
test -f "$share/doc/velmora/README.md"
echo "desktop install ok"
