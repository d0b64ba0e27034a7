#!/usr/bin/env bash
# Builds everything and runs every test. On a fresh Debian 12 machine it first installs what
# it needs (apt-get, through sudo when not root).
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh --tests

jobs=$(nproc)
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"
ctest --preset release -j "$jobs"
