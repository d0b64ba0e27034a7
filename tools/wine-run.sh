#!/usr/bin/env bash
# Runs a cross-built Windows program under Wine in the build's own prefix: the emulator of the
# win32 build (CMAKE_CROSSCOMPILING_EMULATOR), for its tests and their discovery.
#   wine-run.sh PREFIX PROGRAM [ARGUMENTS...]
# A missing prefix is made on first use; test.sh makes it before the build and keeps one
# wineserver alive for the run, so that each start costs no Wine start-up.
set -euo pipefail
export WINEPREFIX="$1"
shift
export WINEARCH=win32 WINEDEBUG=-all
exec wine "$@"
