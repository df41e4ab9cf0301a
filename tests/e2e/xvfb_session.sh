# Sourced by the scripts that drive the real game on a virtual X server.
# Gives them a scratch folder ($work), a private Xvfb ($DISPLAY), a cleanup
# that stops a game left running and then the server, and a wait for the
# game's window. The caller sets $game to the game's process id.

# Skips the calling script (status 77, which CTest counts as skipped) when a
# tool it drives is not installed; scripts/test installs every one of them.
require_tools() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "SKIPPED: $tool is not installed (scripts/test installs it)"
      exit 77
    fi
  done
}

work=$(mktemp -d)

# The arguments of the scripts that run the game, BRASK DATA_DIR
# [SHOT_DIR]: sets $brask, $data and $shots, and copies the data files into
# a scratch game folder, $work/game, so a run leaves nothing behind. Only the
# data files: a player's saves or replay in that folder stay out of the test.
take_game_arguments() {
  brask=$(realpath "$1")
  data=$(realpath "$2")
  shots=${3:-}
  mkdir "$work/game"
  cp "$data"/*.bmp "$data"/*.wav "$work/game/"
}
xvfb=
game=

# A game left running after a failure is stopped before its X server goes,
# and killed outright if it does not end by itself.
xvfb_session_cleanup() {
  if [ -n "$game" ]; then
    kill "$game" 2>/dev/null
    for _ in $(seq 50); do
      kill -0 "$game" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "$game" 2>/dev/null
  fi
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap xvfb_session_cleanup EXIT

# Xvfb picks a free display itself and writes its number to fd 5.
# -noreset: otherwise the server resets whenever its last client leaves
# (the game between two starts, or an xdotool call before the game is up)
# and refuses the next connection for a moment.
# An optional argument sets the screen size, 1024x768 unless given.
# Waits up to five seconds for the display number an Xvfb started with
# -displayfd writes into file $1 and prints it as ":N"; fails the script
# with the server's log ($2) when none comes. Only a whole line with a
# number counts, so a file still being written is not read half-way.
display_from() {
  local number= _
  for _ in $(seq 100); do
    number=$(grep -x -m1 '[0-9][0-9]*' "$1" 2>/dev/null)
    [ -n "$number" ] && break
    sleep 0.05
  done
  if [ -z "$number" ]; then
    echo "FAIL: Xvfb did not start" >&2; cat "$2" >&2; exit 1
  fi
  echo ":$number"
}

# A script that starts a second server (another screen size) must not read
# the first one's number: the old file goes before the new server starts.
start_xvfb() {
  rm -f "$work/display"
  Xvfb -displayfd 5 -screen 0 "${1:-1024x768}x24" -nolisten tcp -noreset 5>"$work/display" 2>"$work/xvfb.log" &
  xvfb=$!
  DISPLAY=$(display_from "$work/display" "$work/xvfb.log") || exit 1
  export DISPLAY
}

# Waits up to thirty seconds for $game's window, focuses it and sets
# $window; fails the script with the game's output ($1) when none comes.
wait_for_game_window() {
  window=
  for _ in $(seq 300); do
    window=$(xdotool search --pid "$game" 2>/dev/null | head -n1)
    [ -n "$window" ] && break
    kill -0 "$game" 2>/dev/null || break
    sleep 0.1
  done
  if [ -z "$window" ]; then
    echo "FAIL: no game window appeared"; cat "$1"; exit 1
  fi
  xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
  sleep 1
}

# Waits up to $1 tenths of a second for $game to end; sets $status to its
# exit status, or to nothing when it is still running.
await_game_end() {
  status=
  for _ in $(seq "$1"); do
    if ! kill -0 "$game" 2>/dev/null; then
      wait "$game"
      status=$?
      break
    fi
    sleep 0.1
  done
}

# Waits up to thirty seconds for $game to end (the closing sound plays to its
# end first) and fails the script, with the game's output ($1), unless it
# ended with status 0. Clears $game.
expect_game_exit_0() {
  local status=
  await_game_end 300
  if [ -z "$status" ]; then
    echo "FAIL: the game did not end within 30 s of ESC"; cat "$1"; exit 1
  fi
  game=
  if [ "$status" -ne 0 ]; then
    echo "FAIL: the game ended with status $status"; cat "$1"; exit 1
  fi
}

# A key held a moment as a person taps it, then a moment for the game to
# answer. Scripts that need other timings define their own press after
# sourcing this file.
press() {
  xdotool keydown "$1"
  sleep 0.15
  xdotool keyup "$1"
  sleep 0.15
}

# The game reads the keyboard once per refresh: hold each key for a while.
# Modifier and function key in one key sequence, no delay between them: the
# chord pressed all at once (keys_as_pressed.sh holds the modifier first).
chord() {
  xdotool keydown --delay 0 "$1+$2"
  sleep 0.15
  xdotool keyup --delay 0 "$2+$1"
  sleep 0.4
}

# Starts $brask in the scratch game folder with its output in
# $work/game.out, sets $game and waits for its window.
start_game() {
  (cd "$work/game" && exec "$brask") >>"$work/game.out" 2>&1 &
  game=$!
  wait_for_game_window "$work/game.out"
}

# Presses ESC until the game ends (each screen backs out one step, the main
# menu ends the game), then expects status 0; $1 is the game's output file.
quit_with_escape() {
  local _
  for _ in $(seq 6); do
    press Escape
    for _ in $(seq 20); do
      kill -0 "$game" 2>/dev/null || break 2
      sleep 0.1
    done
  done
  expect_game_exit_0 "$1"
}

# Screenshots of the whole screen into $work/NAME.png, copied to $shots when
# the caller set it; pixels gives a checksum of a picture's pixels alone.
pixels() { convert "$1" rgb:- | cksum; }
shot() {
  import -window root "$work/$1.png"
  if [ -n "${shots:-}" ]; then
    mkdir -p "$shots"
    cp "$work/$1.png" "$shots/$1.png"
  fi
}
# A screenshot once the screen has stopped changing (a busy machine may be a
# few frames late with a redraw).
settled_shot() {
  local previous= current= _
  shot "$1"
  current=$(pixels "$work/$1.png")
  for _ in $(seq 25); do
    [ "$current" = "$previous" ] && break
    previous=$current
    sleep 0.2
    shot "$1"
    current=$(pixels "$work/$1.png")
  done
}
same_picture() { [ "$(pixels "$work/$1.png")" = "$(pixels "$work/$2.png")" ]; }
