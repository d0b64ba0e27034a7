#!/usr/bin/env bash
# Builds everything and runs every test, in stages: the sources' formatting; the optimised, the
# sanitized (AddressSanitizer and UndefinedBehaviorSanitizer, any report fails it), the clang
# and the 32-bit Windows builds; the suites of the sanitized and the clang builds; a short run of
# each fuzzer; the Debian package installed and purged in a clean system; the Windows build's
# suite under Wine; the optimised build's suite. With --reproducible (CI, .ci/run), last, the
# shipped files built again from a clean clone at another path and compared byte for byte.
#
# Every stage runs even when an earlier one failed, except one whose build failed; the package
# test runs beside the fuzzers. The end is one summary of all stages with their times, and the
# exit code is non-zero if any failed.
# On a fresh Debian 12 machine it first installs what it needs (apt-get, through sudo when not
# root). Each stage's output is also kept in build/stages/<stage>.log.
set -uo pipefail
cd "$(dirname "$0")"

reproducible=0
for argument in "$@"; do
  case $argument in
    --reproducible) reproducible=1 ;;
    *) echo "usage: $0 [--reproducible]" >&2; exit 2 ;;
  esac
done

jobs=$(nproc)
# Every build of one commit takes its time from the commit (rcc's resource times, the package's
# file times), so that two of them give the same bytes.
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null || date +%s)
export SOURCE_DATE_EPOCH
logs=build/stages
mkdir -p "$logs"
rm -f "$logs"/*.log

names=()
declare -A status seconds
started=$SECONDS

# stage NAME NEEDS COMMAND...: runs COMMAND in a shell of its own (set -e there) unless a stage
# named in NEEDS (separated by ";") did not pass, and shows its output as it comes.
# stage_beside NAME NEEDS COMMAND...: the same, started beside the stages that follow, its output
# kept for join_stage NAME, which waits for it. For a stage that mostly waits (the network, a
# chroot), so that the processors meanwhile serve another.
declare -A pids began logfile
start_stage() {
  local name=$1 need log needs=()
  IFS=';' read -ra needs <<<"$2"
  shift 2
  names+=("$name")
  for need in "${needs[@]}"; do
    if [ "${status[$need]:-}" != passed ]; then
      status[$name]="not run ($need: ${status[$need]:-not run})"
      seconds[$name]=0
      echo "== $name: not run, $need did not pass"
      return 1
    fi
  done
  log=${name,,}
  log="$logs/${log//[^a-z0-9]/-}.log"
  # Into a file, not a pipe: a process a stage leaves running (a persistent wineserver) would
  # hold a pipe open and keep its reader waiting after the stage ended.
  (set -e; "$@") >"$log" 2>&1 &
  pids[$name]=$!
  began[$name]=$SECONDS
  logfile[$name]=$log
}
finish_stage() {
  local name=$1 rc
  wait "${pids[$name]}"
  rc=$?
  seconds[$name]=$((SECONDS - ${began[$name]}))
  if [ "$rc" -eq 0 ]; then
    status[$name]=passed
  else
    status[$name]="FAILED ($rc)"
  fi
}
stage() {
  start_stage "$@" || return 0
  echo "== $1"
  tail -n +1 -f --pid="${pids[$1]}" "${logfile[$1]}"
  finish_stage "$1"
}
stage_beside() {
  start_stage "$@" || return 0
  echo "== $1: started beside the next stages"
}
join_stage() {
  [ -n "${pids[$1]:-}" ] || return 0
  finish_stage "$1"
  echo "== $1: ended, ${status[$1]}, after ${seconds[$1]} s; its output:"
  cat "${logfile[$1]}"
}

build() {
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" -j "$jobs"
}

# The Windows build's tests run under Wine: a fresh prefix for each run, and one wineserver kept
# alive until the end, so that no test pays Wine's start-up.
export WINEPREFIX="$PWD/build/win32/wineprefix" WINEARCH=win32 WINEDEBUG=-all
wine_prefix() {
  wineserver -k 2>/dev/null || true  # a server left from an earlier run of this prefix
  rm -rf "$WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  wineserver -p  # before anything else starts one that would end when idle
  wineboot --init >/dev/null 2>&1
  # Booting a prefix beside a persistent server leaves two service managers, and every program
  # that uses COM then waits 10 s for one of them: boot it again under a new server.
  wineserver -k
  wineserver -p
  wineboot >/dev/null 2>&1
}
trap 'WINEPREFIX="$WINEPREFIX" wineserver -k 2>/dev/null || true' EXIT

stage "dependencies" "" tools/install-deps.sh --tests
stage "format" "" tools/check-format.sh
stage "win32: Wine prefix" "dependencies" wine_prefix
for preset in release asan clang win32; do
  stage "$preset: build" "dependencies" build "$preset"
done
stage "asan: test" "asan: build" ctest --preset asan -j "$jobs"
stage "clang: test" "clang: build" ctest --preset clang -j "$jobs"
# The package test waits mostly for the mirror and the chroot's dpkg; the fuzzers compute.
stage_beside "package: build, lintian, install and purge in a clean Debian 12 system" \
  "release: build" packaging/test-package.sh build/release
stage "fuzz: 60 s per fuzzer" "dependencies" fuzz/run-fuzzers.sh 60
join_stage "package: build, lintian, install and purge in a clean Debian 12 system"
# The driver's answers are held against the release build's.
stage "win32: test under Wine" "win32: build;release: build;win32: Wine prefix" \
  ctest --preset win32 -j "$jobs"
stage "release: test" "release: build" ctest --preset release -j "$jobs"
if [ "$reproducible" = 1 ]; then
  stage "reproducible: the shipped files built again and compared" \
    "release: build;win32: build" packaging/check-reproducible.sh
fi

echo "== summary"
failed=()
for name in "${names[@]}"; do
  printf '  %-72s %5s s  %s\n' "$name" "${seconds[$name]}" "${status[$name]}"
  [ "${status[$name]}" = passed ] || failed+=("$name")
done
echo "  ${#names[@]} stages in $((SECONDS - started)) s; ${#failed[@]} did not pass"
[ ${#failed[@]} -eq 0 ]
