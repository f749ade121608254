#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz and runs each briefly from its
# seed corpus; any crash, sanitizer report, time-out or broken check fails.
#   scripts/fuzz-smoke.sh [seconds per target, default 10]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-10}
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVMR_FUZZ=ON \
  -DVMR_BUILD_TESTS=OFF -DVMR_BUILD_BENCH=OFF -DVMR_FUZZ_SECONDS="$seconds" >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target fuzz-run
