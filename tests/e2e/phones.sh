#!/usr/bin/env bash
# Phones as seats, in the real game and a real browser: the phones screen's
# QR code is read off a screenshot, ten touch-emulating pages join through
# it and each steers its own seat in a round, a page closed and opened
# again gets its seat back, and a wrong code is refused.
#
#   phones.sh BRASK DATA_DIR [SHOT_DIR]
#
# Runs in a network namespace of its own (loopback and a veth pair with ten
# addresses, so each page is an origin of its own, as ten phones are), so no
# packet leaves the machine. Exits 77 (skipped) when a tool is missing or no
# namespace can be made.
set -u

if [ -z "${BRASK_PHONES_NAMESPACE:-}" ]; then
  # Root makes a plain network namespace; anyone else one inside a user
  # namespace, where the system allows it.
  if [ "$(id -u)" -eq 0 ]; then unshare_args=(-n); else unshare_args=(-r -n); fi
  if ! unshare "${unshare_args[@]}" true 2>/dev/null; then
    echo "SKIPPED: no network namespace can be made here"
    exit 77
  fi
  BRASK_PHONES_NAMESPACE=1 exec unshare "${unshare_args[@]}" "$0" "$@"
fi

. "$(dirname "$0")/xvfb_session.sh"
require_tools Xvfb xdotool import convert zbarimg chromium chromedriver ip
[ -x /usr/bin/python3 ] && /usr/bin/python3 -c "import selenium" 2>/dev/null || {
  echo "SKIPPED: python3-selenium is not installed (scripts/test installs it)"; exit 77; }
take_game_arguments "$@"
fail() { echo "FAIL: $*"; [ -f "$work/game.out" ] && tail -20 "$work/game.out"; exit 1; }

ip link set lo up || fail "no loopback in the namespace"
ip link add brask0 type veth peer name brask1 || { echo "SKIPPED: no veth pair can be made"; exit 77; }
for n in $(seq 1 10); do ip addr add "10.77.0.$n/24" dev brask0; done
ip link set brask0 up && ip link set brask1 up

start_xvfb 800x600
(cd "$work/game" && HOME="$work" exec "$brask") >>"$work/game.out" 2>&1 &
game=$!
wait_for_game_window "$work/game.out"

press Return
sleep 0.3
press p
sleep 0.5
settled_shot phones
address=$(zbarimg -q --raw "$work/phones.png" 2>/dev/null | head -n1)
case "$address" in
  http://10.77.0.1:*/#k=[0-9][0-9][0-9][0-9][0-9][0-9]) ;;
  *) fail "the phones screen shows no QR code of the join address (read: '$address')" ;;
esac

/usr/bin/python3 "$(dirname "$0")/phones.py" "$address" "$work" || fail "the pages did not steer their seats"
[ -n "$shots" ] && mkdir -p "$shots" && cp "$work"/*.png "$shots"/ 2>/dev/null
quit_with_escape "$work/game.out"
echo "PASS: ten pages joined through the QR code, each steered its seat; a page came back to its seat; a wrong code was refused"
