#!/usr/bin/env bash
# The game's command line: --help says both ways to start, anything unknown
# is refused with the usage on standard error and status 2; --version gives
# the project's version number; -h is --help; without a display the game says
# why and ends with status 1.
#
#   command_line.sh BRASK VERSION
set -u
brask=$1
version=$2
fail() { echo "FAIL: $*"; exit 1; }

help=$("$brask" --help) || fail "--help ended with status $?"
grep -q -- "--window" <<<"$help" || fail "--help does not name --window"
grep -qi "full screen" <<<"$help" || fail "--help does not name full screen"

err=$("$brask" --bogus 2>&1 >/dev/null)
status=$?
[ "$status" -eq 2 ] || fail "an unknown argument ended with status $status, not 2"
grep -q -- "--bogus" <<<"$err" || fail "the refusal does not name the argument"
grep -q "usage" <<<"$err" || fail "no usage on standard error"
# --replay as the last word is missing its file, not an unknown argument.
err=$("$brask" --replay 2>&1 >/dev/null)
status=$?
[ "$status" -eq 2 ] || fail "--replay without FILE ended with status $status, not 2"
grep -q "brask: --replay needs FILE" <<<"$err" || fail "--replay without FILE is not named as such: $err"
out=$("$brask" --version) || fail "--version ended with status $?"
[ "$out" = "brask $version" ] || fail "--version says '$out', not 'brask $version'"
grep -q -- "--version" <<<"$help" || fail "--help does not name --version"
short=$("$brask" -h) || fail "-h ended with status $?"
[ "$short" = "$help" ] || fail "-h does not show the same text as --help"

# Without a display the game says so, with the reason, and ends with status 1.
err=$(env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER= "$brask" 2>&1 >/dev/null)
status=$?
[ "$status" -eq 1 ] || fail "without a display the game ended with status $status, not 1"
grep -q "brask: could not open the game window: .*DISPLAY" <<<"$err" || fail "no reason given without a display: $err"
echo "PASS"
