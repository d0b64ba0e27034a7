#!/bin/sh
# Runs a command on the window tests' private X server (x-server.sh), the display given to Wine
# through DISPLAY:
#
#     on-x-server.sh STATE_DIR COMMAND [ARGUMENT...]
#
# The emulator of the window tests' program. Listing its tests needs no display; anything else
# without the server exits 77 (skipped), with the reason.
set -u
state=$1
shift
if [ -s "$state/display" ]; then
  DISPLAY=$(cat "$state/display")
  export DISPLAY
else
  case " $* " in
    *" --gtest_list_tests "*) ;;
    *)
      echo "skipped: no X server for the window tests (the fixture that starts Xvfb did not run)"
      exit 77
      ;;
  esac
fi
exec "$@"
