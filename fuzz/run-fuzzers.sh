#!/usr/bin/env bash
# Builds the fuzz targets (preset fuzz: clang 14, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each of them for SECONDS, all at once, starting from the
# seed corpus in fuzz/corpus/<target>/.
#
#   fuzz/run-fuzzers.sh SECONDS [TARGET...]
#
# New inputs and any input that breaks a property go to a scratch folder, never into the
# repository: $FUZZ_SCRATCH (default: the build folder's fuzz-runs/). An input that broke a
# property belongs, once its fault is mended, in fuzz/regressions/<target>/, which the replay
# test runs. The build folder is $FUZZ_BUILD_DIR (default: build/fuzz). Exits non-zero when a
# fuzzer found a broken property or could not run.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -lt 1 ] || ! [[ $1 =~ ^[0-9]+$ ]]; then
  echo "usage: $0 SECONDS [fuzz_parse|fuzz_format|fuzz_engine ...]" >&2
  exit 2
fi
seconds=$1
shift
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(fuzz_parse fuzz_format fuzz_engine)

# Reports name their frames alike on every machine: the symbolizer that comes with clang 14.
if [ -z "${ASAN_SYMBOLIZER_PATH:-}" ] && [ -x /usr/bin/llvm-symbolizer-14 ]; then
  export ASAN_SYMBOLIZER_PATH=/usr/bin/llvm-symbolizer-14
fi

build=${FUZZ_BUILD_DIR:-build/fuzz}
scratch=${FUZZ_SCRATCH:-$build/fuzz-runs}
cmake --preset fuzz -B "$build" >/dev/null
cmake --build "$build" -j "$(nproc)"

# The longest input worth trying: the display texts need room for the 4933-digit mantissas of
# the range's edge; an 80-bit value is 10 bytes; a few hundred driver commands.
max_len() {
  case $1 in
    fuzz_parse) echo 12000 ;;
    fuzz_format) echo 10 ;;
    fuzz_engine) echo 4096 ;;
  esac
}

pids=()
for t in "${targets[@]}"; do
  mkdir -p "$scratch/$t/corpus"
  dict=()
  [ -f "fuzz/dict/$t.dict" ] && dict=("-dict=fuzz/dict/$t.dict")
  # The first corpus folder receives the new inputs; the seeds are only read.
  "$build/fuzz/$t" -max_total_time="$seconds" -max_len="$(max_len "$t")" -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$scratch/$t/" "${dict[@]}" \
    "$scratch/$t/corpus" "fuzz/corpus/$t" >"$scratch/$t/log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  if wait "${pids[$i]}"; then status="no property broken"; else status="FAILED"; failed=1; fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$scratch/$t/log" | tail -n 1)
  took=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$scratch/$t/log" | tail -n 1)
  echo "$t: ${runs:-?} runs in ${took:-?} s, $status (log: $scratch/$t/log)"
  if [ "$status" = FAILED ]; then
    grep -E 'property broken|ERROR:|runtime error|Test unit written' "$scratch/$t/log" | head -n 5
  fi
done
exit $failed
