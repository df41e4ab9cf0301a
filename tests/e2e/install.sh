#!/usr/bin/env bash
# Installs the build into a scratch prefix and plays the installed game as a
# player would: the desktop entry and the metainfo validate, the game started
# from an empty folder with a scratch home shows its title picture, and a
# save with left Ctrl + F1 lands in ~/.local/share/brask, made private.
#
#   install.sh BUILD_DIR [SHOT_DIR]
#
# Exits 77 (skipped) when Xvfb, xdotool, ImageMagick, desktop-file-validate or
# appstreamcli is missing.
set -u

build=$(realpath "$1")
shots=${2:-}
fail() { echo "FAIL: $*"; exit 1; }

. "$(dirname "$0")/xvfb_session.sh"
require_tools Xvfb xdotool import convert desktop-file-validate appstreamcli

prefix=$work/prefix
# cmake --install writes its list of files into the build folder; the one a
# person's own install left there is put back, and none is left by the test.
manifest="$build/install_manifest.txt"
[ -e "$manifest" ] && cp -p "$manifest" "$work/manifest.before"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "cmake --install failed"; }
if [ -e "$work/manifest.before" ]; then mv "$work/manifest.before" "$manifest"; else rm -f "$manifest"; fi
for file in bin/brask share/brask/quelm4ra.bmp share/brask/palette.bmp share/brask/delay.wav \
            share/applications/brask.desktop share/metainfo/brask.metainfo.xml share/man/man6/brask.6 \
            share/icons/hicolor/{48x48,64x64,128x128,256x256}/apps/brask.png; do
  [ -s "$prefix/$file" ] || fail "$file is not installed"
done
for size in 48 64 128 256; do
  [ "$(identify -format %wx%h "$prefix/share/icons/hicolor/${size}x$size/apps/brask.png")" = "${size}x$size" ] ||
    fail "the ${size}x$size icon is not a ${size}x$size picture"
done
desktop-file-validate "$prefix/share/applications/brask.desktop" || fail "the desktop entry does not validate"
appstreamcli validate --no-net "$prefix/share/metainfo/brask.metainfo.xml" || fail "the metainfo does not validate"

# One version number everywhere, and a manual page that knows every option.
version=$("$prefix/bin/brask" --version) || fail "--version ended with status $?"
version=${version#brask }
man=$prefix/share/man/man6/brask.6
grep -qF "<release version=\"$version\"" "$prefix/share/metainfo/brask.metainfo.xml" ||
  fail "the metainfo does not give the release $version"
grep -qF "\"brask $version\"" "$man" || fail "the manual page is not that of brask $version"
for option in $("$prefix/bin/brask" --help | grep -oE '(^|[[:space:]])--?[a-z][a-z-]*'); do
  grep -qFw -- "${option//-/\\-}" "$man" || fail "the manual page (packaging/brask.6.in) does not name $option"
done

mkdir "$work/empty" "$work/home"
export HOME=$work/home
unset XDG_DATA_HOME
saves=$HOME/.local/share/brask

help=$(cd "$work/empty" && "$prefix/bin/brask" --help) || fail "--help ended with status $?"
grep -qF "$prefix/share/brask" <<<"$help" || fail "--help does not name the data folder: $help"
grep -qF "$saves" <<<"$help" || fail "--help does not name the save folder: $help"

start_xvfb
(cd "$work/empty" && exec "$prefix/bin/brask") >"$work/game.out" 2>&1 &
game=$!
wait_for_game_window "$work/game.out"

# The title picture, not a black screen with the menu text alone: much of
# the screen is lit and it has far more colours than the text has.
import -window root "$work/menu.png"
[ -n "$shots" ] && mkdir -p "$shots" && cp "$work/menu.png" "$shots/installed-menu.png"
lit=$(convert "$work/menu.png" -fill white +opaque black -format '%[fx:round(100*mean)]' info:)
colours=$(convert "$work/menu.png" -format %k info:)
[ "$lit" -ge 30 ] && [ "$colours" -ge 64 ] ||
  fail "no title picture: $lit% of the screen lit, $colours colours"

# The game reads the keyboard once per refresh: press holds each key a while.
press Return
sleep 0.5
# Ctrl well before F1, as people press it.
xdotool keydown Control_L
sleep 0.3
xdotool keydown F1
sleep 0.15
xdotool keyup F1
sleep 0.1
xdotool keyup Control_L
for _ in $(seq 30); do
  [ -f "$saves/save1.dat" ] && break
  sleep 0.1
done
[ "$(stat -c %s "$saves/save1.dat" 2>/dev/null)" = 1480 ] ||
  { ls -laR "$HOME"; fail "left Ctrl + F1 wrote no 1480-byte $saves/save1.dat"; }
[ "$(stat -c %a "$saves")" = 700 ] || fail "$saves has mode $(stat -c %a "$saves"), not 700"
[ -z "$(ls -A "$work/empty")" ] || fail "the game left files in the folder it was started in: $(ls -A "$work/empty")"

quit_with_escape "$work/game.out"
echo "PASS: installed, validated, the title shown from an empty folder, save game 1 in $saves"
