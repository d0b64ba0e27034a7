#!/usr/bin/env bash
# The long random run of the real window, offscreen: clicks, menu choices, key presses and
# pastes, checked after every event against the core.
#   tools/monkey.sh [EVENTS [SEED [BUILD_DIR]]]
# EVENTS defaults to 1000000, SEED to the current time, BUILD_DIR to build/release (built first
# with its preset when it is that one). A failure names the seed and the event to replay:
#   tools/monkey.sh EVENT+1 SEED
set -euo pipefail
cd "$(dirname "$0")/.."

events=${1:-1000000}
seed=${2:-$(date +%s)}
build=${3:-build/release}

if [ "$build" = build/release ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release --target ui_monkey_tests
fi
binary="$build/ui/qt/tests/monkey/ui_monkey_tests"
if [ ! -x "$binary" ]; then
  echo "monkey.sh: $binary is not built" >&2
  exit 1
fi

echo "monkey.sh: $events events, seed $seed"
exec env QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" \
  TSIFROMER_MONKEY_EVENTS="$events" TSIFROMER_MONKEY_SEED="$seed" "$binary"
