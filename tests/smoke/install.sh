#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what lands there: the
# program, the icon as SVG and as PNGs of their stated sizes, and a desktop
# entry that desktop-file-validate accepts and that offers the program for
# shared plays and database copies. The installed program answers --help and
# --version without a display and with exit code 0.
# Usage: install.sh BUILD-DIR VERSION
set -euo pipefail
build=$1
version=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

[ -x "$prefix/bin/sports-tavlo" ] || fail "no program in bin"
icons="$prefix/share/icons/hicolor"
grep -q "<svg" "$icons/scalable/apps/sports-tavlo.svg" || fail "no scalable icon"
for size in 16 22 24 32 48 64 128 256 512; do
  png="$icons/${size}x${size}/apps/sports-tavlo.png"
  [ -f "$png" ] || fail "no ${size}x${size} icon"
  # PNG signature, then the IHDR width and height as 32-bit big-endian numbers.
  [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$png is no PNG"
  read -r w h < <(od -An -j16 -N8 -tu1 "$png" |
    awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4, $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }')
  [ "$w" -eq "$size" ] && [ "$h" -eq "$size" ] || fail "$png is ${w}x${h}"
done

entry="$prefix/share/applications/sports-tavlo.desktop"
[ -f "$entry" ] || fail "no desktop entry"
desktop-file-validate "$entry" || fail "desktop-file-validate refused the entry"
grep -qx 'MimeType=text/plain;application/vnd.sqlite3;' "$entry" || fail "the entry lists other types"
grep -qx 'Icon=sports-tavlo' "$entry" || fail "the entry names another icon"
grep -q '^Exec=sports-tavlo ' "$entry" || fail "the entry starts another program"

# Without a display: a window would fail to open.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$prefix/bin/sports-tavlo" --version) ||
  fail "--version ended with exit code $?"
[ "$out" = "Sports Tavlo $version" ] || fail "--version said: $out"
out=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$prefix/bin/sports-tavlo" --help) ||
  fail "--help ended with exit code $?"
for word in Usage: TAVLO_DOCUMENTS_DIR TAVLO_DATA_DIR --version; do
  grep -qF -- "$word" <<<"$out" || fail "--help does not mention $word"
done
echo "installed into a temporary prefix; the desktop entry is valid"
