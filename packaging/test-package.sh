#!/usr/bin/env bash
# Builds the Debian package in a configured build directory, checks it with lintian, then
# installs it with apt-get into a clean Debian system (a debootstrap chroot), runs the driver
# and the program there and purges it, checking that no file of it is left.
#
#   packaging/test-package.sh [BUILD_DIR]      (default: build/release)
#
# The chroot part needs root and a reachable Debian mirror; without them it says "skipped: …"
# and exits 0. The clean system is cached as a tarball in BUILD_DIR/package-test, and the
# packages it downloads beside it, so a second run neither bootstraps nor downloads again.
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$(cd "${1:-$source_dir/build/release}" && pwd)
work="$build_dir/package-test"
started=$SECONDS

say() { printf 'package test: %s\n' "$*"; }
fail() { printf 'package test: FAILED: %s\n' "$*" >&2; exit 1; }
skip() { say "skipped: $*"; exit 0; }
elapsed() { echo "$((SECONDS - started)) s"; }

is_root() { [ "$(id -u)" -eq 0 ]; }

# The tools this test needs beyond the build's. tools/install-deps.sh is their proper home;
# installing them here as well keeps the test whole where it is run alone.
ensure_tools() {
    local missing=() p
    command -v dpkg-shlibdeps >/dev/null || missing+=(dpkg-dev)
    command -v lintian >/dev/null || missing+=(lintian)
    command -v debootstrap >/dev/null || missing+=(debootstrap)
    [ ${#missing[@]} -eq 0 ] && return 0
    if ! is_root; then
        for p in "${missing[@]}"; do
            [ "$p" = debootstrap ] || fail "$p is not installed (tools/install-deps.sh --tests)"
        done
        return 0
    fi
    say "installing ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
        "${missing[@]}" >/dev/null
}

# --- 1. The package ---------------------------------------------------------------------

build_package() {
    [ -f "$build_dir/CPackConfig.cmake" ] || fail "$build_dir is not a configured build directory"
    cmake --build "$build_dir" >"$work/build.log" 2>&1 ||
        { tail -n 30 "$work/build.log" >&2; fail "the build"; }
    rm -f "$build_dir"/dist/tsifromer_*.deb "$build_dir"/dist/SHA256SUMS
    (cd "$build_dir" && cpack -G DEB >"$work/cpack.log" 2>&1) ||
        { cat "$work/cpack.log" >&2; fail "cpack"; }
    local debs=("$build_dir"/dist/tsifromer_*_amd64.deb)
    if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
        fail "cpack made no dist/tsifromer_*_amd64.deb"
    fi
    deb=${debs[0]}
    deb_name=$(basename "$deb")
    (cd "$build_dir/dist" && sha256sum --quiet -c SHA256SUMS) ||
        fail "dist/SHA256SUMS does not hold the package's hash"

    # packaging/changelog needs a new entry with every version.
    local version logged
    version=$(dpkg-deb -f "$deb" Version)
    logged=$(dpkg-deb --fsys-tarfile "$deb" |
        tar -xOf - ./usr/share/doc/tsifromer/changelog.gz | gzip -dc |
        sed -n '1s/^tsifromer (\([^)]*\)).*/\1/p')
    [ "$logged" = "$version" ] ||
        fail "the changelog's newest entry is '$logged', the package's version $version"

    local depends
    depends=$(dpkg-deb -f "$deb" Depends)
    dpkg-deb -c "$deb" >"$work/contents.txt"
    if grep -q ' \./usr/bin/tsifromer$' "$work/contents.txt"; then
        has_ui=1
        for p in qt6-qpa-plugins libqt6widgets6; do
            [[ ", $depends" == *", $p"* ]] || fail "Depends lacks $p: $depends"
        done
    else
        has_ui=0
        say "note: the package has no /usr/bin/tsifromer (built without the window)"
    fi
    say "built $deb_name: $(stat -c %s "$deb") bytes, $(grep -vc '/$' "$work/contents.txt") files"
    say "Depends: $depends"
    check_programs
}

# The installed programs load libraries from the system's folders only (no RUNPATH or RPATH,
# which would let a copy in a writable folder load others from beside it), and are linked
# hardened: position-independent, read-only relocations resolved at start.
check_programs() {
    local unpacked="$work/unpacked" program dynamic
    rm -rf "$unpacked"
    dpkg-deb -x "$deb" "$unpacked"
    for program in "$unpacked"/usr/bin/*; do
        dynamic=$(readelf -d "$program")
        ! grep -qE '\((RUNPATH|RPATH)\)' <<<"$dynamic" ||
            fail "${program#"$unpacked"} has a library path: $(grep -E 'R(UN)?PATH' <<<"$dynamic")"
        grep -qE '\(FLAGS_1\).*\bPIE\b' <<<"$dynamic" || fail "${program#"$unpacked"} is not PIE"
        grep -qE '\(FLAGS\).*\bBIND_NOW\b' <<<"$dynamic" ||
            fail "${program#"$unpacked"} is not linked with -z now"
        readelf -lW "$program" | grep -q GNU_RELRO || fail "${program#"$unpacked"} has no RELRO"
    done
    say "programs: no RUNPATH or RPATH; PIE, RELRO, BIND_NOW"
}

run_lintian() {
    # Errors fail the test; warnings and the rest are shown.
    local rc=0
    lintian --fail-on error --display-info "$deb" >"$work/lintian.txt" 2>&1 || rc=$?
    grep -v 'running with root privileges' "$work/lintian.txt" | sed 's/^/  lintian: /' || true
    [ $rc -eq 0 ] || fail "lintian reports errors"
    ! grep -q ' hardening-' "$work/lintian.txt" || fail "lintian finds the programs not hardened"
    say "lintian: no error ($(grep -c '^W:' "$work/lintian.txt" || true) warnings)"
}

# --- 2. The clean system ----------------------------------------------------------------

# The host's own Debian mirror for its release, from its apt sources (one-line or deb822).
detect_mirror() {
    local suite=$1 f uri=""
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -r "$f" ] || continue
        uri=$(awk -v suite="$suite" '
            $1 == "deb" {
                i = 2
                if ($i ~ /^\[/) { while ($i !~ /\]$/ && i < NF) i++; i++ }
                if ($(i + 1) == suite && $i ~ /^https?:\/\//) { print $i; exit }
            }' "$f")
        [ -n "$uri" ] && break
    done
    if [ -z "$uri" ]; then
        for f in /etc/apt/sources.list.d/*.sources; do
            [ -r "$f" ] || continue
            uri=$(awk -v suite="$suite" '
                BEGIN { RS = "" }
                {
                    types = uris = suites = ""; enabled = "yes"
                    n = split($0, line, "\n")
                    for (k = 1; k <= n; k++) {
                        if (line[k] ~ /^#/) continue
                        split(line[k], kv, ":[ \t]*")
                        key = tolower(kv[1]); value = substr(line[k], length(kv[1]) + 2)
                        if (key == "types") types = value
                        else if (key == "uris") uris = value
                        else if (key == "suites") suites = value
                        else if (key == "enabled") enabled = tolower(value)
                    }
                    if (enabled ~ /no/) next
                    if (types !~ /(^|[ \t])deb([ \t]|$)/) next
                    if ((" " suites " ") !~ (" " suite " ")) next
                    split(uris, u, /[ \t]+/)
                    for (j in u) if (u[j] ~ /^https?:\/\//) { print u[j]; exit }
                }' "$f")
            [ -n "$uri" ] && break
        done
    fi
    echo "${uri:-http://deb.debian.org/debian}"
}

root_dir="$work/root"
xvfb_pid=""

in_root() {
    env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
        DEBIAN_FRONTEND=noninteractive chroot "$root_dir" "$@"
}

# Everything mounted inside the chroot, innermost first.
unmount_root() {
    local m
    awk -v r="$root_dir/" 'index($2, r) == 1 { print $2 }' /proc/self/mounts | sort -r |
        while IFS= read -r m; do umount -l "$m" || true; done
}

# Every process still running inside the chroot (only this test starts any there).
stop_root_processes() {
    local proc pid
    for proc in /proc/[0-9]*; do
        [ "$(readlink "$proc/root" 2>/dev/null)" = "$root_dir" ] || continue
        pid=${proc#/proc/}
        kill "$pid" 2>/dev/null || true
    done
}

cleanup() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
        xvfb_pid=""
    fi
    stop_root_processes
    unmount_root
}

make_root() {
    local suite=$1 mirror=$2
    local cache="$work/$suite-minbase.tar.gz"
    stop_root_processes
    unmount_root
    rm -rf --one-file-system "$root_dir"
    mkdir -p "$root_dir"
    if [ -f "$cache" ]; then
        tar -C "$root_dir" --numeric-owner -xzf "$cache"
        say "clean $suite system from the cache ($(elapsed))"
        return 0
    fi
    say "debootstrap --variant=minbase $suite from $mirror"
    if ! timeout 900 debootstrap --variant=minbase "$suite" "$root_dir" "$mirror" \
        >"$work/debootstrap.log" 2>&1; then
        tail -n 5 "$work/debootstrap.log" | sed 's/^/  debootstrap: /'
        unmount_root
        rm -rf --one-file-system "$root_dir"
        skip "debootstrap cannot make a $suite system here (see $work/debootstrap.log)"
    fi
    rm -f "$root_dir"/var/cache/apt/archives/*.deb
    tar -C "$root_dir" --numeric-owner -czf "$cache.part" . && mv "$cache.part" "$cache"
    say "clean $suite system made and cached ($(elapsed))"
}

# --- 3. Install, run, purge -------------------------------------------------------------

install_and_run() {
    local archives="$work/apt-archives"
    mkdir -p "$archives"
    mount -t proc proc "$root_dir/proc"
    cp -L /etc/resolv.conf "$root_dir/etc/resolv.conf" 2>/dev/null || true
    # Nothing installed here may start a service.
    printf '#!/bin/sh\nexit 101\n' >"$root_dir/usr/sbin/policy-rc.d"
    chmod 755 "$root_dir/usr/sbin/policy-rc.d"
    # A throw-away system: dpkg need not sync every file it writes.
    echo force-unsafe-io >"$root_dir/etc/dpkg/dpkg.cfg.d/unsafe-io"
    # The packages of earlier runs, so that apt finds them instead of downloading them.
    find "$archives" -name '*.deb' -exec cp -t "$root_dir/var/cache/apt/archives" {} +

    install -m 644 "$deb" "$root_dir/tmp/$deb_name"
    if ! in_root apt-get -qq -o Acquire::Retries=3 update >"$work/apt.log" 2>&1; then
        sed 's/^/  apt-get: /' "$work/apt.log"
        skip "the chroot cannot reach the Debian mirror"
    fi
    # Depends alone must be enough for both programs, so recommended packages stay out.
    in_root sh -c "cd /tmp && apt-get install -y -q --no-install-recommends ./$deb_name" \
        >>"$work/apt.log" 2>&1 || { tail -n 30 "$work/apt.log" >&2; fail "apt-get install"; }
    in_root dpkg-query -W -f='${db:Status-Status}' tsifromer | grep -qx installed ||
        fail "tsifromer is not installed after apt-get install"
    say "installed with apt-get ($(elapsed))"

    local answer
    answer=$(printf '1\n+\n2\n=\n' | in_root /usr/bin/tsifromer-keys | tail -n 1)
    [[ "$answer" == *" display=3" ]] || fail "tsifromer-keys answered: $answer"
    say "/usr/bin/tsifromer-keys: 1 + 2 = gives display=3"

    if [ "$has_ui" = 1 ]; then
        run_program
    fi

    in_root dpkg -L tsifromer >"$work/files.txt"
    in_root apt-get purge -y -q tsifromer >>"$work/apt.log" 2>&1 || fail "apt-get purge"
    local status
    status=$(in_root dpkg-query -W -f='${db:Status-Status}' tsifromer 2>/dev/null || true)
    [ -z "$status" ] || [ "$status" = not-installed ] || fail "after purge the package is $status"
    # A file or link of the package must be gone; a directory may stay only where another
    # package owns it or something else still lives in it.
    local left
    left=$(in_root sh -c '
        while IFS= read -r p; do
            [ "$p" = /. ] && continue
            [ -e "$p" ] || [ -L "$p" ] || continue
            if [ -d "$p" ] && [ ! -L "$p" ]; then
                dpkg-query -S "$p" >/dev/null 2>&1 && continue
                [ -n "$(ls -A "$p")" ] && continue
            fi
            echo "$p"
        done' <"$work/files.txt")
    [ -z "$left" ] || fail "left after purge: $(echo "$left" | tr '\n' ' ')"
    say "purged: none of its $(grep -c . "$work/files.txt") paths left ($(elapsed))"

    find "$root_dir/var/cache/apt/archives" -maxdepth 1 -name '*.deb' \
        -exec cp -n -t "$archives" {} +
}

run_program() {
    in_root apt-get install -y -q --no-install-recommends xvfb x11-utils >>"$work/apt.log" 2>&1 ||
        { tail -n 30 "$work/apt.log" >&2; fail "apt-get install xvfb"; }
    # The X server picks a free display and tells it on a descriptor: the abstract X socket
    # is shared with the host, where another server may hold the usual numbers.
    local fifo="$root_dir/tmp/displayfd"
    rm -f "$fifo" && mkfifo "$fifo"
    # Started as one chain of execs, so that $! is the server itself. -noreset: the program
    # checks the display before Qt opens it, and a server that resets when its last client
    # leaves would refuse Qt's connection in between.
    env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin chroot "$root_dir" sh -c \
        'exec Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1024x768x24 3>/tmp/displayfd' \
        >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    # Opened for reading and writing, so that the open itself never blocks.
    local display="" fd
    exec {fd}<>"$fifo"
    read -r -t 20 -u "$fd" display || true
    exec {fd}<&-
    [ -n "$display" ] || { cat "$work/xvfb.log" >&2; fail "Xvfb did not start"; }

    local rc=0
    in_root env DISPLAY=":$display" QT_QPA_PLATFORM=xcb sh -c '
        tsifromer & pid=$!
        # The main window mapped under its title within a few seconds.
        for i in $(seq 50); do
            xwininfo -root -tree | grep -q "\"Цифромер\"" && break
            sleep 0.1
        done
        xwininfo -root -tree | grep "\"Цифромер\"" >/tmp/windows || { kill $pid; exit 3; }
        sleep 1
        kill -0 $pid || exit 4
        kill -TERM $pid
        wait $pid' >"$work/program.log" 2>&1 || rc=$?
    case $rc in
        0 | 143) ;;
        3) cat "$work/program.log" >&2; fail "tsifromer mapped no window titled Цифромер" ;;
        4) cat "$work/program.log" >&2; fail "tsifromer ended by itself" ;;
        *) cat "$work/program.log" >&2; fail "tsifromer ended with status $rc" ;;
    esac
    say "/usr/bin/tsifromer under Xvfb :$display mapped its window, ended by SIGTERM (status $rc)"

    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
}

# --- main -------------------------------------------------------------------------------

mkdir -p "$work"
ensure_tools
build_package
run_lintian

is_root || skip "the install test needs root (debootstrap, chroot)"
command -v debootstrap >/dev/null || skip "debootstrap is not installed"
# shellcheck disable=SC1091
. /etc/os-release
[ "${ID:-}" = debian ] || skip "the host is not Debian"
suite=${VERSION_CODENAME:-bookworm}

trap cleanup EXIT
make_root "$suite" "$(detect_mirror "$suite")"
install_and_run
cleanup
trap - EXIT
rm -rf --one-file-system "$root_dir"
say "passed in $(elapsed)"
