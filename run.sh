#!/usr/bin/env bash
# Builds the calculator and starts it on the user's display. On a fresh Debian 12 machine it
# first installs what it needs (apt-get, through sudo when not root).
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "run.sh: no display: DISPLAY and WAYLAND_DISPLAY are unset." >&2
  echo "Start it from a desktop session, or under Xvfb: xvfb-run ./run.sh" >&2
  echo "The headless driver works anywhere: echo -e '1\n+\n2\n=' | build/release/driver/tsifromer-keys" >&2
  exit 1
fi
# A build folder that exists keeps its own settings: it is built, never configured again.
[ -f build/release/CMakeCache.txt ] || cmake --preset release >/dev/null
cmake --build build/release -j "$(nproc)" --target tsifromer tsifromer-keys
exec build/release/ui/tsifromer
