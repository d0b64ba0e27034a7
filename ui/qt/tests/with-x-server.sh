#!/bin/sh
# Runs a command on a private X server of the given screen size, and with --wm under a window
# manager (openbox) on it, then stops both; exits with the command's status.
#
#     with-x-server.sh [--wm] WIDTHxHEIGHT -- COMMAND [ARGUMENT...]
#
# Exits 77 (skipped), with the reason, where Xvfb or, with --wm, openbox is missing.
set -u

wm=no
if [ "${1:-}" = "--wm" ]; then
  wm=yes
  shift
fi
size=${1:-}
if ! printf '%s\n' "$size" | grep -Eqx '[1-9][0-9]*x[1-9][0-9]*' || [ "${2:-}" != "--" ] ||
  [ $# -lt 3 ]; then
  echo "usage: with-x-server.sh [--wm] WIDTHxHEIGHT -- COMMAND [ARGUMENT...]" >&2
  exit 2
fi
shift 2

skip() {
  echo "skipped: $1"
  exit 77
}
command -v Xvfb >/dev/null 2>&1 || skip "Xvfb is not installed (Debian: xvfb)"
[ $wm = no ] || command -v openbox >/dev/null 2>&1 ||
  skip "openbox is not installed (Debian: openbox)"

work=$(mktemp -d) || exit 1
xvfb=
openbox=
child=
cleanup() {
  [ -z "$child" ] || kill "$child" 2>/dev/null
  [ -z "$openbox" ] || kill "$openbox" 2>/dev/null
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' HUP INT TERM

# Waits up to ten seconds, while the process given runs, for a file to hold a whole line.
await_line() {
  tries=0
  while [ "$(wc -l <"$1")" -lt 1 ]; do
    tries=$((tries + 1))
    [ $tries -le 200 ] && kill -0 "$2" 2>/dev/null || return 1
    sleep 0.05
  done
}

# The server picks a free display and writes its number, once it accepts connections; it never
# resets when its last client leaves, which would turn the next one away while it does.
: >"$work/display"
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$work/display" \
  >"$work/xvfb.log" 2>&1 &
xvfb=$!
if ! await_line "$work/display" "$xvfb"; then
  cat "$work/xvfb.log" >&2
  echo "with-x-server.sh: Xvfb did not start" >&2
  exit 1
fi
DISPLAY=":$(cat "$work/display")"
export DISPLAY
unset WAYLAND_DISPLAY

if [ $wm = yes ]; then
  # openbox runs its start-up command once it manages the screen.
  : >"$work/wm"
  openbox --sm-disable --startup "sh -c 'echo ready >\"$work/wm\"'" >"$work/wm.log" 2>&1 &
  openbox=$!
  if ! await_line "$work/wm" "$openbox"; then
    cat "$work/wm.log" >&2
    echo "with-x-server.sh: openbox did not start" >&2
    exit 1
  fi
fi

# In the background, so that a signal stops the servers at once rather than after the command.
"$@" &
child=$!
wait "$child"
status=$?
child=
exit $status
