#!/usr/bin/env bash
# The two ways frames reach the screen show the same picture: the game's own
# conversion into the window surface (the default on a machine without a
# GPU) and SDL's accelerated renderer, forced here through OpenGL (Mesa's
# software rasterizer under Xvfb). Screenshots of the statistics and the
# setup screen, at 1024 x 768 (whole scale, black bars) and 1920 x 1080
# (fractional scale), must be equal pixel for pixel.
#
#   both_paths.sh BRASK DATA_DIR [SHOT_DIR]
#
# Exits 77 (skipped) when Xvfb, xdotool or ImageMagick is missing, or when
# no OpenGL renderer can be made on this machine.
set -u

. "$(dirname "$0")/xvfb_session.sh"
require_tools Xvfb xdotool import convert
take_game_arguments "$@"

fail() { echo "FAIL: $*"; exit 1; }

# Runs the game once with the variables given ("NAME=value" words) and
# takes the statistics and the setup screen as $2-statistics and $2-setup;
# $work/$2.gl says whether OpenGL was in use.
screens_of() {
  (cd "$work/game" && exec env $1 "$brask") >>"$work/game.out" 2>&1 &
  game=$!
  wait_for_game_window "$work/game.out"
  local gl=no
  grep -q -E 'libGL(X|_)|libEGL|_dri\.so|libgallium' /proc/"$game"/maps 2>/dev/null && gl=yes
  press s
  sleep 0.5
  settled_shot "$2-statistics"
  press space
  sleep 0.3
  press Return
  sleep 0.5
  settled_shot "$2-setup"
  quit_with_escape "$work/game.out"
  echo "$gl" >"$work/$2.gl"
}

for size in 1024x768 1920x1080; do
  start_xvfb "$size"
  screens_of "" "$size-surface"
  screens_of "SDL_RENDER_DRIVER=opengl" "$size-renderer"
  kill "$xvfb"
  wait "$xvfb" 2>/dev/null
  xvfb=
  [ "$(cat "$work/$size-surface.gl")" = no ] || fail "the default path at $size loaded OpenGL"
  if [ "$(cat "$work/$size-renderer.gl")" != yes ]; then
    echo "SKIPPED: no OpenGL renderer could be made here"
    exit 77
  fi
  for screen in statistics setup; do
    same_picture "$size-surface-$screen" "$size-renderer-$screen" ||
      fail "the $screen screen at $size differs between the window surface and the renderer"
  done
done
echo "PASS: the window surface and the accelerated renderer show the same statistics and setup screens at 1024x768 and 1920x1080"
