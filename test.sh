#!/usr/bin/env bash
# Builds everything and runs every test: the sources' formatting, the whole suite under
# AddressSanitizer and UndefinedBehaviorSanitizer (any report fails it) and built by clang, a
# short run of each fuzzer, the Debian package installed and purged in a clean system, the
# 32-bit Windows build's suite under Wine, and last the whole suite on the optimised build. On a
# fresh Debian 12 machine it first installs what it needs (apt-get, through sudo when not root).
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh --tests

echo "== format"
tools/check-format.sh

jobs=$(nproc)

# The Windows build's tests run under Wine: a fresh prefix for each run, and one wineserver kept
# alive until the end, so that no test pays Wine's start-up.
echo "== win32: Wine prefix"
export WINEPREFIX="$PWD/build/win32/wineprefix" WINEARCH=win32 WINEDEBUG=-all
wineserver -k 2>/dev/null || true  # a server left from an earlier run of this prefix
rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
wineserver -p  # before anything else starts one that would end when idle
trap 'wineserver -k || true' EXIT
wineboot --init >/dev/null 2>&1
# Booting a prefix beside a persistent server leaves two service managers, and every program
# that uses COM then waits 10 s for one of them: boot it again under a new server.
wineserver -k
wineserver -p
wineboot >/dev/null 2>&1

for preset in release asan clang win32; do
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

echo "== win32: test under Wine, and the driver's answers against the release build's"
ctest --preset win32 -j "$jobs"

echo "== release: test"
ctest --preset release -j "$jobs"
