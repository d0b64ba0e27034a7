#!/usr/bin/env bash
# Builds everything and runs every test: the sources' formatting, the whole suite under
# AddressSanitizer and UndefinedBehaviorSanitizer (any report fails it) and built by clang, a
# short run of each fuzzer, the Debian package installed and purged in a clean system, and last
# the whole suite on the optimised build. On a fresh Debian 12 machine it first installs what it
# needs (apt-get, through sudo when not root).
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh --tests

echo "== format"
tools/check-format.sh

jobs=$(nproc)
for preset in release asan clang; do
  echo "== $preset: build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
done

echo "== asan: test"
ctest --preset asan -j "$jobs"

echo "== clang: test"
ctest --preset clang -j "$jobs"

echo "== fuzz: 60 s per fuzzer"
fuzz/run-fuzzers.sh 60

echo "== package: build, lintian, install and purge in a clean Debian 12 system"
packaging/test-package.sh build/release

echo "== release: test"
ctest --preset release -j "$jobs"
