#!/usr/bin/env bash
# Generates, without root, the locales the locale tests start the driver under, into DIR (for
# LOCPATH=DIR). Needs the locale sources of Debian's package "locales". A locale already there
# is kept.
set -euo pipefail
dir=${1:?usage: make-test-locales.sh DIR}
mkdir -p "$dir"

pids=()
names=()
for name in ru_RU de_DE en_US fr_FR ps_AF; do
  [ -f "$dir/$name.UTF-8/LC_NUMERIC" ] && continue
  # Exit status 1 means warnings only, with the locale written all the same.
  (localedef -i "$name" -f UTF-8 "$dir/$name.UTF-8" || [ $? -eq 1 ]) &
  pids+=($!)
  names+=("$name")
done
failed=0
for i in "${!pids[@]}"; do
  if ! wait "${pids[$i]}" || [ ! -f "$dir/${names[$i]}.UTF-8/LC_NUMERIC" ]; then
    echo "make-test-locales: could not generate ${names[$i]}.UTF-8" >&2
    failed=1
  fi
done
exit $failed
