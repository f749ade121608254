#!/usr/bin/env bash
# Instructions velmora and the plain Qt window (plain_qt_window) execute from exec until
# their window is visible, counted by valgrind's callgrind: a figure that load on a shared
# machine does not move, beside the times of startup_bench.sh. The count is taken as soon
# as the window shows, polled every 50 ms (under valgrind a program runs some 50 times
# slower, so the poll is finer than it looks); the median of three runs each.
# Usage: bench/startup_instructions.sh [build folder]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
bin=$build/bin
for p in velmora plain_qt_window; do
  [ -x "$bin/$p" ] || { echo "no $bin/$p: build the targets velmora plain_qt_window" >&2; exit 1; }
done
for tool in Xvfb valgrind callgrind_control xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (apt-get install xvfb valgrind xdotool)" >&2; exit 1; }
done

. bench/private_xvfb.sh

# Instructions of one start of $1 until its window shows; empty when valgrind gave none.
count_once() {
  local out=$work/callgrind
  rm -f "$out"*
  valgrind --tool=callgrind --callgrind-out-file="$out" "$1" >/dev/null 2>&1 &
  local pid=$!
  for _ in $(seq 1200); do
    xdotool search --onlyvisible --name . >/dev/null 2>&1 && break
    sleep 0.05
  done
  callgrind_control -d "$pid" >/dev/null 2>&1
  for _ in $(seq 100); do [ -s "$out.1" ] && break; sleep 0.05; done
  kill -9 "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true
  # The next start must not find this one's window still on the screen.
  for _ in $(seq 100); do xdotool search --onlyvisible --name . >/dev/null 2>&1 || break; sleep 0.05; done
  [ -s "$out.1" ] && awk '/^totals:/ {print $2}' "$out.1"
  return 0
}

# The same, tried again when a run gave no count (valgrind now and then aborts under Qt).
count() {
  local n=""
  for _ in 1 2 3; do
    n=$(count_once "$1")
    [ -n "$n" ] && break
  done
  echo "${n:-0}"
}

count "$bin/velmora" >/dev/null # first start: the session bus is launched once
vs=(); ps=()
for _ in 1 2 3; do # alternating, as startup_bench.sh does
  vs+=("$(count "$bin/velmora")")
  ps+=("$(count "$bin/plain_qt_window")")
done
median() { printf '%s\n' "$@" | sort -n | sed -n 2p; }
v=$(median "${vs[@]}"); p=$(median "${ps[@]}")
echo "Instructions from exec to a visible window (median of 3):"
printf '%-16s %14s   (%s)\n' velmora "$v" "${vs[*]}" plain_qt_window "$p" "${ps[*]}"
printf '%-16s %14.3f x\n' ratio "$(bc -l <<< "$v / $p")"
