#!/usr/bin/env bash
# The phone page in other browsers than Chromium, against the real game:
# Firefox ESR (driven through Marionette) or WebKit, Safari's engine (WebKitGTK
# through WebKitWebDriver), a portrait and a landscape page each (see
# phones_browsers.py).
#
#   phones_browsers.sh firefox|webkit BRASK DATA_DIR [SHOT_DIR]
#
# Runs in a network namespace of its own (see phones_session.sh). Exits 77
# (skipped) when a tool is missing or no namespace can be made.
set -u

. "$(dirname "$0")/phones_session.sh"
browser=$1
shift
require_tools Xvfb xdotool import convert zbarimg ip
case "$browser" in
  firefox) require_tools firefox-esr ;;
  webkit)
    require_tools WebKitWebDriver
    compgen -G "/usr/lib/*/webkit2gtk-4.1/MiniBrowser" >/dev/null || {
      echo "SKIPPED: WebKitGTK's MiniBrowser is not installed (scripts/test installs it)"; exit 77; }
    require_selenium ;;
  *) echo "FAIL: no browser '$browser'"; exit 1 ;;
esac
phones_session "$@"
open_phones_screen

/usr/bin/python3 "$(dirname "$0")/phones_browsers.py" "$browser" "$address" "$work" ||
  fail "the page did not work in $browser"
keep_shots
quit_with_escape "$work/game.out"
echo "PASS: in $browser, a portrait and a landscape page joined, showed their seats and steered them"
