#!/usr/bin/env bash
# Runs each fuzz target for a bounded time, one after the other, on one core.
#   run.sh <bin folder> <work folder> <seconds per target> <target>...
# New inputs go to <work folder>/<target>/corpus (the kept seeds are only read);
# a crash, a leak, a time-out or a broken check fails the run and keeps the input.
set -uo pipefail
bin=$1 work=$2 seconds=$3
shift 3
seeds="$(cd "$(dirname "$0")" && pwd)/corpus"
failed=0
for target in "$@"; do
  dir="$work/$target"
  mkdir -p "$dir/corpus" "$dir/artifacts"
  options=(-max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1
           -artifact_prefix="$dir/artifacts/")
  case $target in
    cipher|damaged|roundtrip|clipboard) options+=(-max_len=24000) ;;
    *) options+=(-max_len=4096) ;;
  esac
  echo "== fuzz_$target for ${seconds}s"
  corpora=("$dir/corpus")
  [ -d "$seeds/$target" ] && corpora+=("$seeds/$target")
  if ! "$bin/fuzz_$target" "${options[@]}" "${corpora[@]}" >"$dir/log" 2>&1; then
    failed=1
    echo "fuzz_$target FAILED; input kept in $dir/artifacts/" >&2
    tail -n 60 "$dir/log" >&2
  fi
  grep -E '^#[0-9]+[[:space:]]+(INITED|DONE)' "$dir/log" | tail -n 2
  grep -E '^stat::(number_of_executed_units|peak_rss_mb)' "$dir/log"
done
exit $failed
