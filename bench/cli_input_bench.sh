#!/usr/bin/env bash
# Whole runs of velmora-cli decrypt on mail text of 1, 4, 16 and 64 MiB in four shapes (line
# breaks only, quoted reply lines, one long line of armour characters, random printable
# characters), none holding a message: wall time and peak resident memory of the process,
# and that memory as a multiple of the input.
# Usage: bench/cli_input_bench.sh [build folder] [runs]   (defaults: build, 3; time is the median)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-3}
cli="$build/bin/velmora-cli"
[ -x "$cli" ] || { echo "no $cli: build the velmora-cli target first" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is missing (apt-get install time)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/home"
export HOME="$work/home" LANG=C.UTF-8
printf '%s\n' "Correct horse battery staple" > "$work/key"

make_input() ( # shape bytes; the generators end when head has enough
  set +o pipefail
  case $1 in
    breaks) head -c "$2" /dev/zero | tr '\0' '\n' ;;
    quoted) yes '> > On Sat, 12 Dec 2026, Anna wrote: the figures are in the report.' | head -c "$2" ;;
    long) yes 'AbCdEfGhIjKlMnOpQrStUvWxYz0123456789' | tr -d '\n' | head -c "$2" ;;
    random) tr -dc '[:print:]' < /dev/urandom | head -c "$2" ;;
  esac
)

printf '%-8s %6s %10s %12s %8s  %s\n' shape MiB "time ms" "peak MiB" "x input" "exit"
for shape in breaks quoted long random; do
  for mib in 1 4 16 64; do
    bytes=$((mib * 1024 * 1024))
    make_input "$shape" "$bytes" > "$work/in"
    times=() peak=0 status=0
    for _ in $(seq "$runs"); do
      status=0
      /usr/bin/time -f '%e %M' -o "$work/usage" "$cli" decrypt --key-file "$work/key" \
        < "$work/in" > /dev/null 2> "$work/err" || status=$?
      read -r seconds kb < <(tail -n 1 "$work/usage")
      times+=("$(awk -v s="$seconds" 'BEGIN { printf "%d", s * 1000 }')")
      (( kb > peak )) && peak=$kb
    done
    median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
    printf '%-8s %6d %10d %12.1f %8.2f  %s %s\n' "$shape" "$mib" "$median" "$(bc -l <<< "$peak / 1024")" \
      "$(bc -l <<< "$peak * 1024 / $bytes")" "$status" "$(head -c 60 "$work/err" | tr '\n' ' ')"
  done
done
