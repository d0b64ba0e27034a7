#!/bin/sh
# Compiles locales into a folder of the build, without root, for the window's locale tests
# (which find them through LOCPATH). Usage: make-locales.sh DIR NAME.CHARSET...
# Without localedef it makes nothing and says so; the tests then skip those locales.
dir=$1
shift
if ! command -v localedef >/dev/null 2>&1; then
  echo "make-locales: localedef is missing (Debian package locales): no locales made"
  exit 0
fi
mkdir -p "$dir"
for name in "$@"; do
  [ -f "$dir/$name/LC_NUMERIC" ] && continue
  # localedef warns about some system sources and then still writes the locale.
  localedef -i "${name%%.*}" -f "${name#*.}" "$dir/$name" >/dev/null 2>&1
  if [ -f "$dir/$name/LC_NUMERIC" ]; then
    echo "make-locales: made $name"
  else
    echo "make-locales: could not make $name"
  fi
done
exit 0
