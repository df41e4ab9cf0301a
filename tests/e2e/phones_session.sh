# Sourced by the scripts that drive the real game's phone server from real
# browsers. The calling script is run again inside a network namespace of its
# own (loopback and a veth pair with ten addresses, 10.77.0.1 to 10.77.0.10,
# so each page can be an origin of its own, as ten phones are), so no packet
# leaves the machine. Skips (77) when no namespace can be made.
#
#   phones_session BRASK DATA_DIR [SHOT_DIR]   after require_tools
#   open_phones_screen                         sets $address from the QR code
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

require_selenium() {
  [ -x /usr/bin/python3 ] && /usr/bin/python3 -c "import selenium" 2>/dev/null || {
    echo "SKIPPED: python3-selenium is not installed (scripts/test installs it)"; exit 77; }
}

fail() { echo "FAIL: $*"; [ -f "$work/game.out" ] && tail -20 "$work/game.out"; keep_shots; exit 1; }

# The namespace's network and the game on an 800x600 screen, at its main menu.
phones_session() {
  take_game_arguments "$@"
  ip link set lo up || fail "no loopback in the namespace"
  ip link add brask0 type veth peer name brask1 || { echo "SKIPPED: no veth pair can be made"; exit 77; }
  local n
  for n in $(seq 1 10); do ip addr add "10.77.0.$n/24" dev brask0; done
  ip link set brask0 up && ip link set brask1 up
  start_xvfb 800x600
  start_phone_game
}

start_phone_game() {
  (cd "$work/game" && HOME="$work" exec "$brask") >>"$work/game.out" 2>&1 &
  game=$!
  wait_for_game_window "$work/game.out"
}

# From the main menu to the phones screen, which turns the server on; the
# join address is read off the screen's QR code as a phone's camera would.
open_phones_screen() {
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
}

keep_shots() {
  if [ -n "$shots" ]; then mkdir -p "$shots" && cp "$work"/*.png "$shots"/ 2>/dev/null; fi
  return 0
}
