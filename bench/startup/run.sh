#!/usr/bin/env bash
# Start-up benchmark: how long the calculator takes from launch to a window that answers keys,
# and what it costs in memory, side by side with the floors that Qt and X set and with the
# calculators a Linux user would install instead.
#
#   bench/startup/run.sh [--runs N] [--programs LIST] [--envs LIST] [--clicks N]
#                        [--install-peers] [--ours PATH] [--wine-ours PATH] [--out FILE]
#                        [--build-dir DIR] [--settle-ms MS] [--real-home] [--no-dbus]
#
# Everything happens on a private Xvfb (a free display found by -displayfd, 1280x1024x24, black
# root, DAMAGE and XTEST on, no window manager). Each program is started by startup-probe, a
# small Xlib harness built here: it forks, stamps the clock and execs the program with the
# environment below and nothing else, then takes from the X server
#   mapped         the MapNotify of the program's first InputOutput top-level window (matched by
#                  the X-Resource client pid or _NET_WM_PID, a wrapper's descendants included,
#                  or for Wine by the process's command line);
#   first paint    the first pixels the program itself paints into that window: a Damage
#                  object on the root, made before the program starts, sees every change of the
#                  screen, and the RECORD extension tells after which request the server made
#                  each change, so the backgrounds that the server fills itself (in MapWindow,
#                  ConfigureWindow, ClearArea, ...) are left out, and so is the black a
#                  redirected window (GTK 4's) shows before the program has drawn into it; and a
#                  change counts only when a snapshot of the window right after it shows content
#                  where the program has drawn: at least 0.5 % of the window in colours other
#                  than the background there (its commonest colour but black) and other than
#                  black, save black ink (thin strokes on a lighter background). So a blank
#                  frame, black or of one colour, is no paint; the probe's header says more.
#                  paint_seen_ms in the raw lines bounds the paint from above (the last change
#                  the snapshot saw). Self-checks at start prove it on the Xlib floor, whose
#                  window has a background pixel and whose own fill is held back 200 ms, once
#                  with the program's own black frame before it;
#   key answered   once painted, the window gets the focus (a window manager would give it) and
#                  XTest types "5"; the time is that of the first Damage on the display (ours and
#                  the Qt floor: the line edit at client 24,24 241x21, found below the menu bar by
#                  the sky-blue client background) or anywhere in the window (the others);
#   memory         --settle-ms (300) after that: VmRSS (/proc/PID/status), PSS
#                  (/proc/PID/smaps_rollup), the distinct .so files in /proc/PID/maps, and the X
#                  server's pixmap memory for the client (XResQueryClientPixmapBytes).
# Then SIGTERM, SIGKILL after 1.5 s, and the next run. Each program gets one warm-up run, then
# --runs rounds (default 15) go through the programs in turn; each figure is the median with
# minimum and maximum. PSS divides shared pages among every process that maps them, so Qt
# programs that other people run on the machine at the same time lower it.
#
# Programs (--programs, comma-separated, default all found): ours (build/release/ui/tsifromer,
# else build-ui/ui/tsifromer, or --ours PATH), floor-qt (QMainWindow, menu bar of three menus,
# line edit and 23 QPushButtons at the calculator's places), floor-xlib (one window, filled on
# Expose), and the peers galculator, speedcrunch, kcalc, gnome-calculator, qalculate-gtk, xcalc.
# Missing peers are skipped; --install-peers installs them with apt-get first.
#
# Windows programs under Wine: wine-notepad and wine-winemine (Wine's own notepad.exe and
# winemine.exe, the floor a Windows program has there) and wine-ours, our 32-bit Windows build
# (--wine-ours PATH, else $TSIFROMER_WIN32_EXE; skipped when neither names a file). They run in a
# prefix of the benchmark's own (BUILD_DIR/wineprefix, WINEARCH=win32, WINEDEBUG=-all) whose
# wineserver is started persistent (wineserver -p), whose services are brought up by wineboot
# and whose desktop process is kept alive by a cmd.exe that waits on a pipe, all before the
# first run, as on a desktop where Wine is already running: Wine's own start-up (the server,
# services.exe, explorer.exe, ...) is not counted, only what `wine PROGRAM` does from exec on.
# Wine starts the Windows program as a process of its own that init adopts, so the probe knows
# it by its command line (the exe's name); its memory is that process's alone (the
# wine-preloader process whose command line names the exe: the program with Wine's DLLs in it),
# not the shared wineserver's nor the services'. winemine answers no key, so it has no key
# time. The server is ended (wineserver -k, this prefix only) at the end.
#
# Environments (--envs, default plain,gnome): plain leaves XDG_CURRENT_DESKTOP unset; gnome sets
# XDG_CURRENT_DESKTOP=GNOME, under which Qt loads its GTK 3 platform theme. Every program runs with
# the caller's environment, less the variables that would steer a toolkit away from its defaults
# (WAYLAND_DISPLAY, QT_QPA_PLATFORM, QT_QPA_PLATFORMTHEME, QT_STYLE_OVERRIDE, GDK_BACKEND, ...),
# plus DISPLAY, a private XDG_RUNTIME_DIR, a private session D-Bus (DBUS_SESSION_BUS_ADDRESS; as
# on a desktop, the bus is there before the program starts, so gnome-calculator and the KDE and
# GTK programs find it without dbus-run-session; services it activates, such as the
# accessibility bus, live until the end of the benchmark; --no-dbus runs without a bus) and a
# fresh HOME under the build directory, so that no earlier run's configuration or history
# changes what a program does (--real-home keeps the caller's).
#
# Key latency (--clicks N, default 1000, 0 to skip): for ours and the Qt floor, XTest clicks "7"
# (client 24,56 33x25; the window's place from XTranslateCoordinates) N times and times each from
# the release to the first Damage on the display; "с" (104,152) is clicked, untimed, every ten.
#
# Output: a Markdown table per environment (median [min–max] and the ratio to ours), printed and
# written to --out (default BUILD_DIR/startup.md); the raw lines go beside it (startup-raw.txt).
# Needs Debian's libx11-dev, libxdamage-dev, libxtst-dev, libxres-dev, xvfb, qt6-base-dev,
# qt6-gtk-platformtheme, dbus, g++ and pkg-config, and installs the missing ones with apt-get
# (through sudo when not root).
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
runs=15
programs="ours,floor-qt,floor-xlib,galculator,speedcrunch,kcalc,gnome-calculator,qalculate-gtk,xcalc"
programs+=",wine-notepad,wine-winemine,wine-ours"
envs="plain,gnome"
clicks=1000
install_peers=0
ours=""
wine_ours="${TSIFROMER_WIN32_EXE:-}"
out=""
build_dir="$repo/build/startup-bench"
settle_ms=300
real_home=0
use_dbus=1

usage() { sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit "${1:-0}"; }
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs="$2"; shift ;;
    --programs) programs="$2"; shift ;;
    --envs) envs="$2"; shift ;;
    --clicks) clicks="$2"; shift ;;
    --install-peers) install_peers=1 ;;
    --ours) ours="$2"; shift ;;
    --wine-ours) wine_ours="$2"; shift ;;
    --out) out="$2"; shift ;;
    --build-dir) build_dir="$2"; shift ;;
    --settle-ms) settle_ms="$2"; shift ;;
    --real-home) real_home=1 ;;
    --no-dbus) use_dbus=0 ;;
    -h|--help) usage 0 ;;
    *) echo "run.sh: unknown option $1" >&2; usage 1 ;;
  esac
  shift
done
[ "$runs" -ge 1 ] || { echo "run.sh: --runs must be at least 1" >&2; exit 1; }
mkdir -p "$build_dir"
build_dir="$(cd "$build_dir" && pwd)"
out="${out:-$build_dir/startup.md}"
raw="${out%.md}-raw.txt"
[ "$raw" != "$out" ] || raw="$out.raw.txt"

log() { echo "run.sh: $*" >&2; }

# --- packages -----------------------------------------------------------------------------
missing_packages() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$' || echo "$p"
  done
}
apt_install() {
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  log "installing $*"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "$@" >&2
}
need=(libx11-dev libxdamage-dev libxtst-dev libxres-dev xvfb qt6-base-dev qt6-gtk-platformtheme
      dbus g++ pkg-config)
peer_packages=(galculator speedcrunch kcalc gnome-calculator qalculate-gtk x11-apps)
[ "$install_peers" -eq 0 ] || need+=("${peer_packages[@]}")
mapfile -t absent < <(missing_packages "${need[@]}")
[ "${#absent[@]}" -eq 0 ] || apt_install "${absent[@]}"

# --- helpers --------------------------------------------------------------------------------
cxx=(g++ -std=c++20 -O2 -Wall -Wextra -Werror)
build() {  # build OUTPUT SOURCE PKG...
  local output="$1" source="$2"
  shift 2
  if [ ! -x "$output" ] || [ "$source" -nt "$output" ]; then
    log "building $(basename "$output")"
    # shellcheck disable=SC2046
    "${cxx[@]}" -fPIC "$source" -o "$output" $(pkg-config --cflags --libs "$@")
  fi
}
build "$build_dir/startup-probe" "$here/probe.cpp" x11 xdamage xtst xres
build "$build_dir/floor-xlib" "$here/floor_xlib.cpp" x11
build "$build_dir/floor-qt" "$here/floor_qt.cpp" Qt6Widgets
probe="$build_dir/startup-probe"

if [ -z "$ours" ]; then
  for candidate in "$repo/build/release/ui/tsifromer" "$repo/build-ui/ui/tsifromer"; do
    if [ -x "$candidate" ]; then ours="$candidate"; break; fi
  done
fi

# --- the private display, bus and home ------------------------------------------------------
work="$(mktemp -d "$build_dir/run.XXXXXX")"
xvfb_pid=""
bus_pid=""
wine_started=0
cleanup() {
  local p
  if [ "$wine_started" -eq 1 ]; then
    exec 4>&- || true
    wineserver -k 2>/dev/null || true
  fi
  if [ -n "$bus_pid" ]; then
    # The bus's activated services (accessibility bus, dconf, ...) are its children.
    for p in $(ps -o pid= --ppid "$bus_pid" 2>/dev/null); do kill "$p" 2>/dev/null || true; done
    kill "$bus_pid" 2>/dev/null || true
  fi
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

mkfifo "$work/displayfd"
# A black root: where a window without a background is not drawn yet, it shows black, one flat
# colour, not the root's weave.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -br -nolisten tcp -noreset +extension DAMAGE \
  +extension XTEST 3>"$work/displayfd" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t 20 display_number <"$work/displayfd" || { cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$display_number"
log "Xvfb on $DISPLAY"

for v in WAYLAND_DISPLAY QT_QPA_PLATFORM QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE QT_SCALE_FACTOR \
  QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR QT_DEBUG_PLUGINS QT_LOGGING_RULES \
  QT_ACCESSIBILITY QT_LINUX_ACCESSIBILITY_ALWAYS_ON QT_IM_MODULE GTK_IM_MODULE XMODIFIERS \
  GDK_BACKEND GDK_SCALE GSK_RENDERER GTK_THEME XDG_SESSION_TYPE XDG_SESSION_DESKTOP \
  DESKTOP_SESSION XDG_CURRENT_DESKTOP KDE_FULL_SESSION LD_DEBUG LD_PRELOAD \
  DBUS_SESSION_BUS_ADDRESS; do
  unset "$v"
done
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
if [ "$real_home" -eq 0 ]; then
  export HOME="$work/home"
  mkdir -p "$HOME"
  unset XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME XDG_STATE_HOME
fi
if [ "$use_dbus" -eq 1 ]; then
  bus_info="$(dbus-daemon --session --fork --print-address=1 --print-pid=1)"
  DBUS_SESSION_BUS_ADDRESS="$(sed -n 1p <<<"$bus_info")"
  bus_pid="$(sed -n 2p <<<"$bus_info")"
  export DBUS_SESSION_BUS_ADDRESS
fi

# --- the programs ---------------------------------------------------------------------------
declare -A cmd label opts origin
add_program() {  # add_program NAME LABEL COMMAND [PROBE OPTION...]
  local name="$1"
  cmd[$name]="$3"
  label[$name]="$2"
  shift 3
  opts[$name]="$*"
}
# The display of ours and of the Qt floor, in client coordinates, and their client background.
client_opts="--display-rect 24,24,241,21 --client-bg a6caf0"
selected=()
IFS=',' read -r -a wanted <<<"$programs"
for name in "${wanted[@]}"; do
  case "$name" in
    ours)
      if [ -n "$ours" ] && [ -x "$ours" ]; then
        # shellcheck disable=SC2086
        add_program ours "tsifromer (ours)" "$ours" $client_opts
      else
        log "skipping ours: no tsifromer built (cmake --preset release && cmake --build --preset release)"
        continue
      fi ;;
    floor-qt)
      # shellcheck disable=SC2086
      add_program floor-qt "Qt 6 floor" "$build_dir/floor-qt" $client_opts ;;
    floor-xlib) add_program floor-xlib "Xlib floor" "$build_dir/floor-xlib" ;;
    galculator|speedcrunch|kcalc|gnome-calculator|qalculate-gtk|xcalc)
      if ! command -v "$name" >/dev/null; then
        log "skipping $name: not installed (--install-peers installs it)"
        continue
      fi
      package="$name"
      [ "$name" != xcalc ] || package=x11-apps
      version="$(dpkg-query -W -f='${Version}' "$package" 2>/dev/null | sed 's/^[0-9]*://; s/-[^-]*$//')"
      add_program "$name" "$name ${version}" "$name" ;;
    wine-notepad|wine-winemine|wine-ours)
      if ! command -v wine >/dev/null; then
        log "skipping $name: Wine is not installed (tools/install-deps.sh --tests installs it)"
        continue
      fi
      wine_version="$(wine --version 2>/dev/null | sed 's/^wine-//; s/ .*//')"
      case "$name" in
        wine-notepad) add_program "$name" "notepad.exe, Wine $wine_version" "wine notepad" \
          --process-named notepad.exe ;;
        wine-winemine) add_program "$name" "winemine.exe, Wine $wine_version" "wine winemine" \
          --process-named winemine.exe --no-key ;;
        wine-ours)
          if [ -z "$wine_ours" ] || [ ! -f "$wine_ours" ]; then
            log "skipping wine-ours: no Windows build (--wine-ours PATH or TSIFROMER_WIN32_EXE)"
            continue
          fi
          # Words split on blanks: the exe's path must have none.
          add_program "$name" "tsifromer.exe (ours), Wine $wine_version" "wine $wine_ours" \
            --process-named "$(basename "$wine_ours")" ;;
      esac ;;
    *) echo "run.sh: unknown program $name" >&2; exit 1 ;;
  esac
  selected+=("$name")
done
[ "${#selected[@]}" -gt 0 ] || { echo "run.sh: no program to measure" >&2; exit 1; }

if [[ " ${selected[*]} " == *" wine-"* ]]; then
  export WINEPREFIX="$build_dir/wineprefix" WINEARCH=win32 WINEDEBUG=-all
  mkdir -p "$WINEPREFIX"
  log "starting the persistent wineserver of $WINEPREFIX and its services"
  wineserver -p
  wine_started=1
  wine wineboot -i >>"$work/programs.log" 2>&1 || { echo "run.sh: wineboot failed" >&2; exit 1; }
  # One Windows program that stays, as on a desktop where Wine is in use: cmd.exe reading a pipe
  # that stays open until the end, in a session of its own. It keeps the desktop process
  # (explorer.exe /desktop) alive; otherwise each program would start one in its own process
  # group, the probe's kill would end it with the program, and the next program would wait for
  # a new one, 0.3 to 10 s.
  mkfifo "$work/wine-keeper"
  setsid wine cmd.exe <"$work/wine-keeper" >>"$work/programs.log" 2>&1 &
  exec 4>"$work/wine-keeper"
  sleep 2
fi

env_args() {  # the env(1) arguments of an environment variant
  case "$1" in
    plain) echo "-u XDG_CURRENT_DESKTOP" ;;
    gnome) echo "XDG_CURRENT_DESKTOP=GNOME" ;;
    *) echo "run.sh: unknown environment $1" >&2; exit 1 ;;
  esac
}

measure() {  # measure ENV NAME RUN
  local e="$1" name="$2" run="$3" extra="" line
  [ -z "${origin[$e/$name]:-}" ] || extra="--origin ${origin[$e/$name]}"
  local rc=0
  # The option strings split into words on purpose. The probe ends itself within a minute; the
  # time limit only catches an X server that stopped answering.
  # shellcheck disable=SC2046,SC2086
  line="$(timeout -k 5 120 env $(env_args "$e") "$probe" startup --settle-ms "$settle_ms" \
    ${opts[$name]} $extra -- ${cmd[$name]} 2>>"$work/programs.log")" || rc=$?
  if [ "$rc" -eq 124 ] || [ "$rc" -eq 137 ]; then
    echo "run.sh: the probe of $name hung (the X server no longer answers); giving up" >&2
    exit 1
  fi
  [ -n "$line" ] || line="status=probe-failed"
  echo "env=$e prog=$name run=$run $line" >>"$raw"
  if [ "$run" = warmup ]; then
    local o
    o="$(sed -n 's/.* origin=\([0-9]*,[0-9]*\).*/\1/p' <<<"$line")"
    [ -z "$o" ] || origin[$e/$name]="$o"
  fi
  case "$line" in status=ok*) ;; *) log "$e $name run $run: $line" ;; esac
}

: >"$raw"
# The method's own check: a window with a background pixel whose program fills it 200 ms after
# the Expose must show its first paint at 200 ms or later, not at the map; and so must one whose
# program first fills it black itself, a blank frame.
for blank in "" --blank-first; do
  # shellcheck disable=SC2086
  check="$("$probe" startup --settle-ms 0 -- "$build_dir/floor-xlib" --paint-delay-ms 200 $blank)"
  check_paint="$(sed -n 's/.* paint_ms=\([0-9.]*\).*/\1/p' <<<"$check")"
  if ! awk -v p="${check_paint:-0}" 'BEGIN { exit !(p >= 200) }'; then
    what="the server's background fill"
    [ -z "$blank" ] || what="a black frame"
    echo "run.sh: self-check failed, $what counted as a paint: $check" >&2
    exit 1
  fi
  log "self-check passed${blank:+ ($blank)}: the delayed fill seen at $check_paint ms"
done

IFS=',' read -r -a env_list <<<"$envs"
for e in "${env_list[@]}"; do
  env_args "$e" >/dev/null
  log "environment $e: warm-up"
  for name in "${selected[@]}"; do measure "$e" "$name" warmup; done
  for ((r = 1; r <= runs; r++)); do
    log "environment $e: round $r of $runs"
    for name in "${selected[@]}"; do measure "$e" "$name" "$r"; done
  done
  if [ "$clicks" -gt 0 ]; then
    for name in ours floor-qt; do
      [ -n "${cmd[$name]:-}" ] || continue
      log "environment $e: $clicks clicks on $name"
      # shellcheck disable=SC2046,SC2086
      line="$(timeout -k 5 300 env $(env_args "$e") "$probe" clicks --clicks "$clicks" \
        ${opts[$name]} -- ${cmd[$name]} 2>>"$work/programs.log" || true)"
      echo "env=$e prog=$name run=clicks ${line:-status=probe-failed}" >>"$raw"
    done
  fi
done

# --- the table ------------------------------------------------------------------------------
values() {  # values ENV NAME FIELD: the field of every good timed run, sorted
  { grep -E "^env=$1 prog=$2 run=[0-9]+ status=ok" "$raw" || true; } |
    sed -n "s/.* $3=\([0-9][0-9.]*\).*/\1/p" | sort -n
}
stat() {  # stat ENV NAME FIELD -> "median min max count"
  values "$@" | awk '{ v[NR] = $1 }
    END { if (NR == 0) { print "- - - 0"; exit }
          m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
          print m, v[1], v[NR], NR }'
}
base_of() {  # the row the ratios are taken to
  if [ -n "${cmd[ours]:-}" ]; then echo ours
  elif [ -n "${cmd[floor-qt]:-}" ]; then echo floor-qt
  else echo "${selected[0]}"; fi
}
cell() {  # cell ENV NAME FIELD KIND: KIND time (ms with range) or mb or int or kb
  local s m lo hi n b bm ratio=""
  s="$(stat "$1" "$2" "$3")"
  read -r m lo hi n <<<"$s"
  [ "$n" -gt 0 ] || { echo "–"; return; }
  b="$(base_of)"
  bm="$(stat "$1" "$b" "$3" | cut -d' ' -f1)"
  if [ "$2" != "$b" ] && [ "$bm" != "-" ]; then
    ratio="$(awk -v a="$m" -v b="$bm" 'BEGIN { if (b > 0) printf " ×%.2f", a / b }')"
  fi
  case "$4" in
    time) awk -v m="$m" -v lo="$lo" -v hi="$hi" -v r="$ratio" \
      'BEGIN { printf "%.1f [%.1f–%.1f]%s", m, lo, hi, r }' ;;
    mb) awk -v m="$m" -v lo="$lo" -v hi="$hi" -v r="$ratio" \
      'BEGIN { printf "%.1f [%.1f–%.1f]%s", m / 1024, lo / 1024, hi / 1024, r }' ;;
    *) awk -v m="$m" -v r="$ratio" 'BEGIN { printf "%d%s", m, r }' ;;
  esac
}
cpu="$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)"
{
  echo "## Start-up benchmark, $(date -u '+%Y-%m-%d %H:%M UTC')"
  echo
  echo "Machine: $(nproc) cores ($cpu), $(free -g | awk '/^Mem:/ { print $2 }') GiB, Linux $(uname -r);" \
    "Qt $(pkg-config --modversion Qt6Widgets), Xvfb $(dpkg-query -W -f='${Version}' xvfb)," \
    "no window manager, session D-Bus $([ "$use_dbus" -eq 1 ] && echo on || echo off)."
  echo "Command: \`bench/startup/run.sh --runs $runs --programs $programs --envs $envs --clicks $clicks\`."
  echo "Times in ms from just before exec, median [min–max] of $runs runs after one warm-up;" \
    "memory $settle_ms ms after the key was answered; ×N is the ratio to ${label[$(base_of)]}."
  for e in "${env_list[@]}"; do
    echo
    case "$e" in
      plain) echo "### Environment plain (XDG_CURRENT_DESKTOP unset)" ;;
      gnome) echo "### Environment gnome (XDG_CURRENT_DESKTOP=GNOME)" ;;
    esac
    echo
    echo "| Program | Mapped ms | First paint ms | Key answered ms | RSS MB | PSS MB | .so | X pixmap KB | Runs |"
    echo "|---|---|---|---|---|---|---|---|---|"
    for name in "${selected[@]}"; do
      n="$(stat "$e" "$name" paint_ms | cut -d' ' -f4)"
      echo "| ${label[$name]} | $(cell "$e" "$name" mapped_ms time) | $(cell "$e" "$name" paint_ms time)" \
        "| $(cell "$e" "$name" key_ms time) | $(cell "$e" "$name" rss_kb mb) | $(cell "$e" "$name" pss_kb mb)" \
        "| $(cell "$e" "$name" so_count int) | $(cell "$e" "$name" pixmap_kb int) | $n |"
    done
    if grep -q "^env=$e prog=[^ ]* run=clicks status=ok" "$raw"; then
      echo
      echo "Click on \"7\" to display repainted, $clicks clicks:"
      echo
      echo "| Program | Median ms | Min ms | 90th percentile ms | Max ms | Unanswered |"
      echo "|---|---|---|---|---|---|"
      grep "^env=$e prog=[^ ]* run=clicks status=ok" "$raw" | while read -r line; do
        name="${line#env=* prog=}"
        name="${name%% *}"
        get() { sed -n "s/.* $1=\([0-9.]*\).*/\1/p" <<<"$line"; }
        echo "| ${label[$name]} | $(get click_median_ms) | $(get click_min_ms) | $(get click_p90_ms) | $(get click_max_ms) | $(get misses) |"
      done
    fi
  done
} >"$out"
cat "$out"
log "table written to $out, raw runs to $raw"
