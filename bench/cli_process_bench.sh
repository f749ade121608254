#!/usr/bin/env bash
# Times whole runs (start to exit) of velmora-cli encrypt and decrypt on a 100 KB text,
# beside openssl and gpg doing the same with a passphrase, and prints the ratios.
# Usage: bench/cli_process_bench.sh [build folder] [runs]   (defaults: build, 30)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-30}
cli="$build/bin/velmora-cli"
[ -x "$cli" ] || { echo "no $cli: build the velmora-cli target first" >&2; exit 1; }
for tool in openssl gpg; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (apt-get install openssl gnupg)" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'gpgconf --homedir "$work/gnupg" --kill all 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -m 700 "$work/gnupg" "$work/home"
export HOME="$work/home" GNUPGHOME="$work/gnupg" LANG=C.UTF-8
passphrase="Correct horse battery staple"
printf '%s\n' "$passphrase" > "$work/key"

# 100 KB of readable text; with its line breaks made CR LF it stays within the message
# limit of 102,400 characters.
(yes "The quick brown fox jumps over the lazy dog; sphinx of black quartz, judge my vow." || true) |
  head -c 100000 > "$work/text"

# Median wall time in microseconds of $runs runs of the command; the command's own output
# goes to $work/out, its input comes from $2.
median_us() {
  local input=$1; shift
  local times=()
  for _ in $(seq "$runs"); do
    local start end
    start=$(date +%s%N)
    "$@" < "$input" > "$work/out"
    end=$(date +%s%N)
    times+=($(( (end - start) / 1000 )))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'
}

vmr_enc() { "$cli" encrypt --key-file "$work/key"; }
vmr_dec() { "$cli" decrypt --key-file "$work/key"; }
ssl_enc() { openssl enc -aes-256-cbc -pbkdf2 -a -pass "pass:$passphrase"; }
ssl_dec() { openssl enc -d -aes-256-cbc -pbkdf2 -a -pass "pass:$passphrase"; }
gpg_enc() { gpg --batch --quiet --symmetric --armor --pinentry-mode loopback --passphrase "$passphrase"; }
gpg_dec() { gpg --batch --quiet --decrypt --pinentry-mode loopback --passphrase "$passphrase"; }

# The inputs each decryption reads, and a check that every tool gives the text back.
vmr_enc < "$work/text" > "$work/text.vmr"
ssl_enc < "$work/text" > "$work/text.ssl"
gpg_enc < "$work/text" > "$work/text.gpg"
for t in vmr ssl gpg; do
  "${t}_dec" < "$work/text.$t" | cmp -s - "$work/text" || { echo "$t did not give the text back" >&2; exit 1; }
done

declare -A us
for t in vmr ssl gpg; do
  us[${t}_enc]=$(median_us "$work/text" "${t}_enc")
  us[${t}_dec]=$(median_us "$work/text.$t" "${t}_dec")
done

echo "Whole process on $(wc -c < "$work/text") bytes of text, median of $runs runs (ms):"
printf '%-10s %10s %10s %10s\n' "" velmora-cli openssl gpg
for d in enc dec; do
  printf '%-10s %10.2f %10.2f %10.2f\n' "$([ $d = enc ] && echo encrypt || echo decrypt)" \
    "$(bc -l <<< "${us[vmr_$d]} / 1000")" "$(bc -l <<< "${us[ssl_$d]} / 1000")" "$(bc -l <<< "${us[gpg_$d]} / 1000")"
done
echo "Ratios (velmora-cli / other; target: at most 2 against openssl, below 1 against gpg):"
for d in enc dec; do
  printf '%-10s openssl %5.2f   gpg %5.2f\n' "$([ $d = enc ] && echo encrypt || echo decrypt)" \
    "$(bc -l <<< "${us[vmr_$d]} / ${us[ssl_$d]}")" "$(bc -l <<< "${us[vmr_$d]} / ${us[gpg_$d]}")"
done
