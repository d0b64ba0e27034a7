#!/usr/bin/env bash
# Builds everything and runs every test: the optimised build, the same suite again under
# AddressSanitizer and UndefinedBehaviorSanitizer (any report fails it), then a short run of each
# fuzzer. On a fresh Debian 12 machine it first installs what it needs (apt-get, through sudo when
# not root).
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh --tests

jobs=$(nproc)
for preset in release asan; do
  echo "== $preset: build and test"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done

echo "== fuzz: 60 s per fuzzer"
fuzz/run-fuzzers.sh 60
