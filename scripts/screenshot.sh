#!/usr/bin/env bash
# Starts velmora under a virtual X display with a fresh user folder, once in English and
# once in German, and takes a screenshot of each: docs/screenshot-en.png, docs/screenshot-de.png.
# Needs xvfb-run (Debian package xvfb) and ImageMagick's import.
set -euo pipefail
cd "$(dirname "$0")/.."
velmora=${VELMORA:-build/bin/velmora}
if [ ! -x "$velmora" ]; then
  cmake -S . -B build >/dev/null
  cmake --build build -j"$(nproc)" --target velmora
fi
mkdir -p docs

shoot() {  # language-index output-file
  local language=$1 out=$2 home
  home=$(mktemp -d)
  trap 'rm -rf "$home"' RETURN
  mkdir -p "$home/.local/share/Velmora"
  # A parameters file from an earlier run chooses the language.
  printf '"%s"\r\n"%s"\r\n' "$home/.local/share/Velmora/vmr.dat" "$language" \
    > "$home/.local/share/Velmora/vmr.usr"
  HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" \
  VELMORA_BIN="$(realpath "$velmora")" OUT="$(realpath -m "$out")" \
    xvfb-run -a -s "-screen 0 960x760x24" bash -c '
      "$VELMORA_BIN" & pid=$!
      sleep "${SHOT_DELAY:-4}"
      import -window root "$OUT"
      mogrify -trim +repage "$OUT"  # the screen around the window is empty
      kill "$pid"; wait "$pid" 2>/dev/null || true'
  echo "$out"
}

shoot 0 docs/screenshot-en.png
shoot 1 docs/screenshot-de.png
