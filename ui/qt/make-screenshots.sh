#!/usr/bin/env bash
# Takes the README's screenshots of both windows side by side, as a user sees them: the real
# program on the X11 platform, under a private Xvfb with the openbox window manager for the
# frames, in a Russian locale (so the display shows a decimal comma), after 2, "корень" and
# "О программе" chosen from the keyboard.
#
#   ui/qt/make-screenshots.sh [PROGRAM]    default: build/release/ui/tsifromer
#
# Writes docs/screenshot.png (scale 1) and docs/screenshot-2x.png (QT_SCALE_FACTOR=2). Needs
# Xvfb, openbox, xdotool, xprop, xwininfo and ImageMagick's import; makes the ru_RU.UTF-8
# locale in a temporary folder with localedef, so it needs no root.
set -euo pipefail

here=$(cd "$(dirname "$0")/../.." && pwd)
program=$(realpath "${1:-$here/build/release/ui/tsifromer}")
for tool in Xvfb openbox xdotool xprop xwininfo import localedef; do
  command -v "$tool" >/dev/null || { echo "make-screenshots: $tool is missing" >&2; exit 1; }
done

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

localedef -i ru_RU -f UTF-8 "$work/ru_RU.UTF-8" 2>/dev/null || true
[ -d "$work/ru_RU.UTF-8" ] || { echo "make-screenshots: localedef failed" >&2; exit 1; }

# Waits until a window with this title is mapped; prints its id.
wait_for_window() {
  local id=""
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  echo "make-screenshots: no window \"$1\"" >&2
  return 1
}

# The window's rectangle with its frame, on the screen: x y width height. (xwininfo, since
# xdotool counts a reparenting window manager's frame offset twice.)
framed_geometry() {
  local x y width height left right top bottom
  x=$(xwininfo -id "$1" | sed -n 's/.*Absolute upper-left X: *//p')
  y=$(xwininfo -id "$1" | sed -n 's/.*Absolute upper-left Y: *//p')
  width=$(xwininfo -id "$1" | sed -n 's/.*Width: *//p')
  height=$(xwininfo -id "$1" | sed -n 's/.*Height: *//p')
  read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS |
    sed -n 's/.*= *\([0-9]*\), *\([0-9]*\), *\([0-9]*\), *\([0-9]*\).*/\1 \2 \3 \4/p')
  echo "$((x - left)) $((y - top)) $((width + left + right)) $((height + top + bottom))"
}

shoot() {
  local scale=$1 out=$2 width=$3 height=$4
  local displayfd="$work/display.$scale"
  Xvfb -displayfd 3 -screen 0 "${width}x${height}x24" -nolisten tcp -wr 3>"$displayfd" &
  pids+=($!)
  for _ in $(seq 50); do [ -s "$displayfd" ] && break; sleep 0.1; done
  export DISPLAY=":$(cat "$displayfd")"
  openbox --sm-disable >/dev/null 2>&1 &
  pids+=($!)
  sleep 1

  LOCPATH="$work" LC_ALL=ru_RU.UTF-8 LANG=ru_RU.UTF-8 QT_QPA_PLATFORM=xcb \
    QT_SCALE_FACTOR="$scale" "$program" &
  local calculator=$!
  pids+=("$calculator")
  local main
  main=$(wait_for_window "Цифромер")
  sleep 0.5
  xdotool windowactivate --sync "$main"
  # "2" typed into the display, then "Действие", "корень" (the second item beginning with К),
  # then "Помощь", "О программе": all by the keyboard, as the menus allow.
  xdotool type --delay 50 2
  xdotool key --delay 150 F10 Cyrillic_de Cyrillic_ka Cyrillic_ka Return
  sleep 0.3
  xdotool key --delay 150 F10 Cyrillic_pe Cyrillic_o
  local about
  about=$(wait_for_window "О программе")
  sleep 0.8

  local ax ay aw ah bx by bw bh
  read -r ax ay aw ah < <(framed_geometry "$main")
  read -r bx by bw bh < <(framed_geometry "$about")
  local left=$((ax < bx ? ax : bx)) top=$((ay < by ? ay : by))
  local right=$((ax + aw > bx + bw ? ax + aw : bx + bw))
  local bottom=$((ay + ah > by + bh ? ay + ah : by + bh))
  import -window root -crop "$((right - left))x$((bottom - top))+$left+$top" +repage "$out"
  echo "make-screenshots: $out at scale $scale: main window at $ax,$ay, $aw x $ah;" \
    "About at $bx,$by, $bw x $bh (device pixels, frames included)"
  kill "$calculator"
}

shoot 1 "$here/docs/screenshot.png" 1280 800
shoot 2 "$here/docs/screenshot-2x.png" 2400 1400
