#!/bin/sh
# Runs the Windows build's display_key_bench under Wine for 1, 10 and 100 MB, each size a
# process of its own, on two cores (CPUs 0 and 1) and a private X server, and prints the table:
#
#     bench/win32/run-display-key-bench.sh [BUILD_DIR] [SIZES]
#
# BUILD_DIR is the win32 preset's (build/win32); SIZES "1 10 100". The Wine prefix is
# WINEPREFIX's, else the one test.sh makes in BUILD_DIR/wineprefix.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build/win32}
sizes=${2:-1 10 100}
export WINEPREFIX="${WINEPREFIX:-$build/wineprefix}" WINEDEBUG=-all WINEARCH=win32
state=$(mktemp -d)
trap '"$here/../../ui/win32/tests/x-server.sh" stop "$state"; rm -rf "$state"' EXIT
"$here/../../ui/win32/tests/x-server.sh" start "$state" 1024x768 >/dev/null
DISPLAY=$(cat "$state/display")
export DISPLAY
echo "| Text | clipboard read ms | paste ms (Ctrl+V, with the read) | insert ms (the paste's own) | key median [min–max] ms | keys |"
echo "|---|---|---|---|---|---|"
for size in $sizes; do
  taskset -c 0,1 wine "$build/bench/display_key_bench.exe" "$size" 2>&1 | tr -d '\r' | grep -v '^$' || true
done
