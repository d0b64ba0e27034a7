#!/usr/bin/env bash
# Fails when a C++ source of ours differs from what clang-format 14 makes of it (.clang-format),
# and names the places. `tools/check-format.sh --fix` formats them instead.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files -- '*.cpp' '*.h' '*.inc')
if [ "${1:-}" = "--fix" ]; then
  clang-format-14 -i "${files[@]}"
else
  clang-format-14 --dry-run -Werror "${files[@]}"
  echo "format: ${#files[@]} sources as clang-format makes them"
fi
