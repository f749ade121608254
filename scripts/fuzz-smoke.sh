#!/usr/bin/env bash
# Builds the libFuzzer targets with clang under AddressSanitizer + UndefinedBehaviorSanitizer
# and runs each for about a minute (VMR_FUZZ_SECONDS overrides).
set -euo pipefail
cd "$(dirname "$0")/.."
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVMR_FUZZ=ON -DVMR_SANITIZE=ON \
  -DVMR_BUILD_APP=OFF -DVMR_BUILD_TESTS=OFF -DVMR_BUILD_BENCH=OFF \
  -DVMR_FUZZ_SECONDS="${VMR_FUZZ_SECONDS:-60}" >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target fuzz_smoke
