#!/usr/bin/env bash
# Builds what is shipped a second time, from a clean clone of the same commit at another path
# and with no compiler cache, and compares it byte for byte with this checkout's build: the
# Debian package and its SHA256SUMS, both Linux programs, both Windows programs, and everything
# in build/win32/dist/ (the installer, the portable program, SHA256SUMS, the manifests).
#
#   packaging/check-reproducible.sh [WORK_DIR]     (default: build/reproducible)
#
# The first build is build/release and build/win32 as the presets made them (its package made
# again, from the build as it stands). Both builds take their time from SOURCE_DATE_EPOCH, the
# commit's unless it is set. Only the shipped targets are built the second time.
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
work=$(mkdir -p "${1:-$source_dir/build/reproducible}" && cd "${1:-$source_dir/build/reproducible}" && pwd)
jobs=${JOBS:-$(nproc)}
started=$SECONDS

say() { printf 'reproducible: %s\n' "$*"; }
fail() { printf 'reproducible: FAILED: %s\n' "$*" >&2; exit 1; }

# The second build is of the commit; changes not committed would differ for that reason alone.
[ -z "$(git -C "$source_dir" status --porcelain --untracked-files=no)" ] ||
    fail "the checkout has changes not committed; commit them or build a clean clone"
commit=$(git -C "$source_dir" rev-parse HEAD)
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$source_dir" log -1 --format=%ct)}
export CCACHE_DISABLE=1
unset CMAKE_CXX_COMPILER_LAUNCHER CMAKE_C_COMPILER_LAUNCHER

first="$source_dir/build"
for dir in release win32; do
    [ -f "$first/$dir/CMakeCache.txt" ] || fail "build/$dir is not built (cmake --preset $dir)"
done
# The package of the first build as it stands now (one made before its last build would be
# older than its programs).
(cd "$first/release" && cpack -G DEB >"$work/first-cpack.log" 2>&1) ||
    { cat "$work/first-cpack.log" >&2; fail "cpack in build/release"; }

clone="$work/tsifromer"
rm -rf "$clone"
git clone -q --no-checkout "$source_dir" "$clone"
git -C "$clone" checkout -q --detach "$commit"
say "second build of $commit at $clone"

second="$clone/build"
log="$work/build.log"
: >"$log"
# cpack installs first, and an install would build every target (the tests, the benchmarks)
# unless told not to.
(cd "$clone" && cmake --preset release -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON &&
    cmake --build --preset release -j "$jobs" --target tsifromer tsifromer-keys packaging_files &&
    cd build/release && cpack -G DEB) >>"$log" 2>&1 ||
    { tail -n 30 "$log" >&2; fail "the second release build"; }
(cd "$clone" && cmake --preset win32 &&
    cmake --build --preset win32 -j "$jobs" --target tsifromer tsifromer-keys windows_installer) \
    >>"$log" 2>&1 || { tail -n 30 "$log" >&2; fail "the second win32 build"; }
say "built in $((SECONDS - started)) s"

artifacts=(release/ui/tsifromer release/driver/tsifromer-keys
    win32/ui/tsifromer.exe win32/driver/tsifromer-keys.exe)
for dist in release/dist win32/dist; do
    while IFS= read -r file; do
        artifacts+=("$dist/$file")
    done < <(cd "$first/$dist" && find . -type f -printf '%P\n' | sort)
done

differ=0
for artifact in "${artifacts[@]}"; do
    if [ ! -f "$second/$artifact" ]; then
        echo "  $artifact: not made by the second build"
        differ=1
    elif ! cmp -s "$first/$artifact" "$second/$artifact"; then
        echo "  $artifact: differs ($(cmp -l "$first/$artifact" "$second/$artifact" | wc -l) bytes;" \
            "first at offset $(cmp "$first/$artifact" "$second/$artifact" | awk '{print $5}'))"
        differ=1
    else
        printf '  %s: same %s bytes\n' "$artifact" "$(stat -c %s "$first/$artifact")"
    fi
done
(cd "$first/release/dist" && sha256sum --quiet -c SHA256SUMS) || differ=1
(cd "$first/win32/dist" && sha256sum --quiet -c SHA256SUMS) || differ=1
[ "$differ" = 0 ] || fail "the second build differs (its log: $log)"
say "${#artifacts[@]} artifacts byte-identical, SHA256SUMS hold; $((SECONDS - started)) s"
