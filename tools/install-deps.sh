#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need, only those missing.
# Runs apt-get as root, or through sudo for anyone else.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  googletest libgtest-dev libgmock-dev libbenchmark-dev libdouble-conversion-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev libglib2.0-dev
  fonts-liberation2 fonts-dejavu-core zlib1g-dev dpkg-dev
)
if [ "${1:-}" = "--tests" ]; then
  packages+=(xvfb xauth openbox locales unicode-data clang-14 libclang-rt-14-dev llvm-14 binutils-mingw-w64-i686 clang-format-14)
  # Qt's Russian texts; the accessibility bus and its Python client, for the screen-reader test.
  packages+=(qt6-translations-l10n at-spi2-core dbus python3-pyatspi)
  # A screen reader that speaks the results, measured by its debug output: Orca, with
  # speech-dispatcher (its dummy module) and its Python client.
  packages+=(orca speech-dispatcher python3-speechd)
  # The package test: lintian, and a clean Debian 12 system to install it in.
  packages+=(lintian debootstrap)
  # resources/make-resources.py, which the tests run to check the committed resources.
  packages+=(python3-pil)
  # The key-to-repaint benchmark on Xvfb: its paste comes from another X client.
  packages+=(xclip)
  # The 32-bit Windows cross build and Wine to run its tests (wine32 is an i386 package).
  # fonts-wine: the faces the windows name ("MS Sans Serif") and the caption buttons' Marlett,
  # which Wine recommends and --no-install-recommends leaves out.
  packages+=(g++-mingw-w64-i686-posix wine wine32 fonts-wine)
  # The Windows installer (makensis), built and tested with the win32 build.
  packages+=(nsis)
  # The check of the winget manifests reads their YAML.
  packages+=(python3-yaml)
  need_i386=1
fi

need_i386=${need_i386:-0}
if [ "$need_i386" = 1 ] && dpkg --print-foreign-architectures | grep -qx i386; then
  need_i386=0
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null | grep -qx installed; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && [ "$need_i386" = 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "install-deps: need root or sudo to install: ${missing[*]}" >&2
  exit 1
fi
if [ "$need_i386" = 1 ]; then
  echo "install-deps: adding the i386 architecture (for wine32)"
  "${as_root[@]}" dpkg --add-architecture i386
fi
echo "install-deps: installing ${missing[*]}"
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
