#!/bin/sh
# The private X server that the window tests under Wine share, as CTest's fixture starts and
# stops it:
#
#     x-server.sh start STATE_DIR WIDTHxHEIGHT
#     x-server.sh stop STATE_DIR
#
# Started, it has written its display (":N") to STATE_DIR/display, which on-x-server.sh gives
# the tests. It never resets when its last client leaves, which would turn the next one away
# while it does. Exits 77 (skipped), with the reason, where Xvfb is missing.
set -u

usage() {
  echo "usage: x-server.sh start STATE_DIR WIDTHxHEIGHT | stop STATE_DIR" >&2
  exit 2
}
[ $# -ge 2 ] || usage
action=$1
state=$2

stop() {
  if [ -s "$state/pid" ]; then
    kill "$(cat "$state/pid")" 2>/dev/null
  fi
  rm -f "$state/pid" "$state/display"
}

case $action in
  start)
    size=${3:-}
    printf '%s\n' "$size" | grep -Eqx '[1-9][0-9]*x[1-9][0-9]*' || usage
    mkdir -p "$state" || exit 1
    stop  # one left from a run that was cut short
    if ! command -v Xvfb >/dev/null 2>&1; then
      echo "skipped: Xvfb is not installed (Debian: xvfb)"
      exit 77
    fi
    : >"$state/display.new"
    # Detached from this script's output, which CTest reads until it closes.
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$state/display.new" \
      </dev/null >"$state/xvfb.log" 2>&1 &
    echo $! >"$state/pid"
    # Up to ten seconds for the server to accept connections and name its display.
    tries=0
    while [ "$(wc -l <"$state/display.new")" -lt 1 ]; do
      tries=$((tries + 1))
      if [ $tries -gt 200 ] || ! kill -0 "$(cat "$state/pid")" 2>/dev/null; then
        cat "$state/xvfb.log" >&2
        echo "x-server.sh: Xvfb did not start" >&2
        stop
        exit 1
      fi
      sleep 0.05
    done
    echo ":$(cat "$state/display.new")" >"$state/display"
    rm -f "$state/display.new"
    echo "X server $(cat "$state/display"), pid $(cat "$state/pid")"
    ;;
  stop)
    stop
    ;;
  *)
    usage
    ;;
esac
