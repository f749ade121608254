#!/usr/bin/env bash
# Start-up of velmora beside a plain Qt window with the same kinds of controls
# (plain_qt_window), and whole runs of velmora-cli beside age, on one private Xvfb.
# Each pair runs both programs back to back (the order alternating), so both see the same
# machine; the figures are medians over the pairs.
#   window:  exec until a viewable window, polled every 5 ms; peak memory 300 ms later
#   cli:     exec until exit, encrypting and decrypting 100 KB of text
# Usage: bench/startup_bench.sh [build folder] [pairs]   (defaults: build, 15)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
pairs=${2:-15}
bin=$build/bin
for p in velmora velmora-cli plain_qt_window start_timer; do
  [ -x "$bin/$p" ] || { echo "no $bin/$p: build the targets velmora velmora-cli plain_qt_window start_timer" >&2; exit 1; }
done
for tool in Xvfb age age-keygen; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (apt-get install xvfb age)" >&2; exit 1; }
done

. bench/private_xvfb.sh

timer=$bin/start_timer
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# Runs "$timer <mode args> <program...>" for both programs in $pairs pairs and writes
# "<ms> <kB>" lines to $work/<name>.a and $work/<name>.b.
paired() {
  local name=$1 a=$2 b=$3
  : > "$work/$name.a"; : > "$work/$name.b"
  eval "$a" > /dev/null; eval "$b" > /dev/null # warm the file cache
  for i in $(seq "$pairs"); do
    if (( i % 2 )); then
      eval "$a" >> "$work/$name.a"; eval "$b" >> "$work/$name.b"
    else
      eval "$b" >> "$work/$name.b"; eval "$a" >> "$work/$name.a"
    fi
  done
}

report() {
  local name=$1 label_a=$2 label_b=$3 unit=$4
  col() { cut -d' ' -f"$2" < "$work/$name.$1" | median; }
  local ta tb ma mb ca cb pr
  ta=$(col a 1); tb=$(col b 1); ma=$(col a 2); mb=$(col b 2); ca=$(col a 3); cb=$(col b 3)
  # The pairs' own ratios: a burst of load on the machine hits both runs of a pair.
  pr=$(paste -d' ' "$work/$name.a" "$work/$name.b" | awk '{print $1 / $4}' | median)
  printf '%-24s %9s %10s %12s\n' "" "wall" "memory" "processor"
  printf '%-24s %6.2f ms %7.1f MB %9.2f ms\n' "$label_a" "$ta" "$(bc -l <<< "$ma / 1024")" "$ca"
  printf '%-24s %6.2f ms %7.1f MB %9.2f ms\n' "$label_b" "$tb" "$(bc -l <<< "$mb / 1024")" "$cb"
  printf '%-24s %7.3f x %8.3f x %10.3f x   (%s)\n' "ratio of the medians" "$(bc -l <<< "$ta / $tb")" \
    "$(bc -l <<< "$ma / $mb")" "$(bc -l <<< "$ca / $cb")" "$unit"
  printf '%-24s %7.3f x\n' "median ratio of a pair" "$pr"
}

echo "Medians of $pairs pairs:"
echo
echo "Exec to a visible window, peak memory:"
paired window "$timer window $bin/velmora" "$timer window $bin/plain_qt_window"
report window velmora plain_qt_window "velmora / plain Qt window"

# 100 KB of readable text; with CR LF line breaks it stays within the message limit.
(yes "The quick brown fox jumps over the lazy dog; sphinx of black quartz, judge my vow." || true) |
  head -c 100000 > "$work/text"
printf '%s\n' "Correct horse battery staple" > "$work/key"
age-keygen -o "$work/identity" 2> /dev/null
recipient=$(age-keygen -y "$work/identity")
"$bin/velmora-cli" encrypt --key-file "$work/key" < "$work/text" > "$work/text.vmr"
age -a -r "$recipient" < "$work/text" > "$work/text.age"
"$bin/velmora-cli" decrypt --key-file "$work/key" < "$work/text.vmr" | cmp -s - "$work/text" ||
  { echo "velmora-cli did not give the text back" >&2; exit 1; }

echo
echo "Whole process, encrypting $(wc -c < "$work/text") bytes:"
paired encrypt "$timer process $work/text $work/out $bin/velmora-cli encrypt --key-file $work/key" \
  "$timer process $work/text $work/out age -a -r $recipient"
report encrypt "velmora-cli encrypt" "age -a -r" "velmora-cli / age"
echo
echo "Whole process, decrypting it:"
paired decrypt "$timer process $work/text.vmr $work/out $bin/velmora-cli decrypt --key-file $work/key" \
  "$timer process $work/text.age $work/out age -d -i $work/identity"
report decrypt "velmora-cli decrypt" "age -d" "velmora-cli / age"
echo
echo "Whole process, doing nothing:"
paired version "$timer process /dev/null $work/out $bin/velmora-cli --version" \
  "$timer process /dev/null $work/out age --version"
report version "velmora-cli --version" "age --version" "velmora-cli / age"
