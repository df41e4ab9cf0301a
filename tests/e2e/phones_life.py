#!/usr/bin/python3
"""Two touch-emulating Chromium pages through a phone's life with the game
(see phones_life.sh): phones_life.py JOIN_ADDRESS WORK_FOLDER GAME_PID BRASK.

What the page asks of the phone is seen through phone_calls.js, put in
before the page's own script: the wake lock held from get ready to the
round's end, the vibrator on its own seat's crash only. Then the phone's
Wi-Fi goes (its address and its connection vanish): the page says the game
is not reachable, and gets its seat back by itself when the Wi-Fi returns,
whether the game saw it gone meanwhile or not.
The game is killed: the pages say it is not reachable. Started again
by this script, the game refuses their old code, which the pages say; P
turns its server off, which a page says too; ESC ends it."""
import os
import signal
import subprocess
import sys
import time

from phone_pages import (LAYOUT, PAINTED, centre, check_layout, check_turns, chromium, chromium_touch, fail,
                         join_address, key, notice, page_address, pads_down, region, screen, seat_number,
                         settled_screen, start_round, text_of, wait_for)

ADDRESS, WORK, GAME, BRASK = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
PORT, CODE = join_address(ADDRESS)
WIDTH, HEIGHT = 360, 640
PHONES = (2, 3)  # the namespace's addresses the two pages come from
PHONE_LIST = (380, 160, 800, 425)  # the phones screen's list of phones, above its other addresses
CALLS = open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "phone_calls.js")).read()
origins = ["http://10.77.0.%d:%s" % (n, PORT) for n in PHONES]
# Browsers give the wake lock to secure pages only, and the game's page is
# plain http on the Wi-Fi: here the two pages' origins count as secure, so
# the page's use of the lock shows.
driver = chromium(WORK, WIDTH, HEIGHT, ["--unsafely-treat-insecure-origin-as-secure=" + ",".join(origins)])


def open_page(n, code, first=False, landscape=False):
    if not first:
        driver.switch_to.new_window("window")
    driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": CALLS})
    if n in PHONES:
        driver.execute_cdp_cmd("Browser.grantPermissions",
                               {"origin": "http://10.77.0.%d:%s" % (n, PORT), "permissions": ["wakeLockScreen"]})
    driver.get(page_address(n, PORT, code))
    if landscape:
        # The phone turned on its side once the page is up.
        driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": HEIGHT, "height": WIDTH, "deviceScaleFactor": 2, "mobile": True,
            "screenOrientation": {"type": "landscapePrimary", "angle": 90}})
    return driver.current_window_handle


def calls(tab):
    driver.switch_to.window(tab)
    return driver.execute_script(
        "const c = window.phoneCalls; return {vibrations: c.vibrations, requests: c.lockRequests,"
        " errors: c.lockErrors, held: c.held(), states: c.states}")


def state(tab):
    driver.switch_to.window(tab)
    return text_of(driver, "state")


def on(tab):
    driver.switch_to.window(tab)
    return driver


def wifi(n, up, game_sees=False):
    """Phone n's Wi-Fi: gone, its address goes and the phone's end of its
    connections with it; the game's end learns of it when its pings go
    unanswered or, with game_sees, at once (its end killed too, as when the
    phone's last packets still reach it). Back, its address returns."""
    address = "10.77.0.%d" % n
    if up:
        subprocess.run(["ip", "addr", "add", address + "/24", "dev", "brask0"], check=True)
        return
    subprocess.run(["ip", "addr", "del", address + "/24", "dev", "brask0"], check=True)
    subprocess.run(["ss", "-K", "dst", address], check=True, capture_output=True)
    if game_sees:
        subprocess.run(["ss", "-K", "src", address], check=True, capture_output=True)

game = None
try:
    # A phone held upright and one held sideways.
    tabs = [open_page(PHONES[0], CODE, first=True), open_page(PHONES[1], CODE, landscape=True)]
    seats = []
    for tab, shape in zip(tabs, ("portrait", "landscape")):
        seats.append(wait_for("a page got no seat", lambda: seat_number(on(tab))))
        check_layout(shape, driver.execute_script(LAYOUT))
        driver.execute_script(PAINTED)
        driver.save_screenshot(os.path.join(WORK, "chromium_%s.png" % shape))
    for tab in tabs:
        if calls(tab)["requests"] != 0:
            fail("a page asked for the wake lock before any round")

    # Two fingers at once, one on each half, then the left one lifted: each
    # half is held exactly while a finger is on it.
    layout = on(tabs[0]).execute_script(LAYOUT)
    (lx, ly), (rx, ry) = centre(layout["left"]), centre(layout["right"])
    seen = []
    left_finger, right_finger = {"x": lx, "y": ly, "id": 1}, {"x": rx, "y": ry, "id": 2}
    # A touch end names the fingers it lifts; none named, every finger.
    for kind, points in (("touchStart", [left_finger, right_finger]), ("touchEnd", [left_finger]), ("touchEnd", [])):
        driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})
        seen.append(pads_down(driver))
    if seen != [[True, True], [False, True], [False, False]]:
        fail("two fingers on the halves, then one lifted, then the other, show %s" % seen)

    # Each phone's Wi-Fi goes for a few seconds: the page says so and comes
    # back by itself to its seat, the game's list as before. The first one
    # is back before the game sees it gone, the second after the game has
    # listed it away.
    here = region(settled_screen(WORK, "phones_here"), *PHONE_LIST)
    for tab, n, seat, game_sees in ((tabs[0], PHONES[0], seats[0], False), (tabs[1], PHONES[1], seats[1], True)):
        wifi(n, False, game_sees)
        wait_for("the page does not say the game is not reachable", lambda: "not reachable" in notice(on(tab)), 10)
        driver.save_screenshot(os.path.join(WORK, "chromium_not_reachable_%d.png" % n))
        if game_sees:
            wait_for("the phones screen does not show a phone gone",
                     lambda: region(screen(WORK, "phones_away"), *PHONE_LIST) != here, 5)
        time.sleep(3)
        wifi(n, True)
        wait_for("the page did not come back by itself", lambda: notice(on(tab)) == "", 20)
        if seat_number(on(tab)) != seat:
            fail("the page came back to seat %d, not its seat %d" % (seat_number(driver), seat))
        if region(settled_screen(WORK, "phones_back"), *PHONE_LIST) != here:
            fail("the phones screen's list does not show the phone back as before")

    # A round: both steer (the one that came back too), both keep the
    # screen awake while it is played.
    start_round()
    for tab in tabs:
        if calls(tab)["held"] != 1:
            fail("a page holds no wake lock in the round: %s" % calls(tab))

    def touch_left(seat):
        on(tabs[seats.index(seat)])
        chromium_touch(driver, *centre(driver.execute_script(LAYOUT)["left"]))

    check_turns(WORK, seats, touch_left)

    # The first crash of the two: that page vibrates, the other does not.
    first = wait_for("neither phone's seat crashed",
                     lambda: next((tab for tab in tabs if state(tab) == "out"), None), 30)
    other = tabs[1 - tabs.index(first)]
    if state(other) == "playing" and calls(other)["vibrations"]:
        fail("a page vibrated on another seat's crash: %s" % calls(other))
    crashed = calls(first)
    if [v["state"] for v in crashed["vibrations"]] != ["out"]:
        fail("the crashed seat's page did not vibrate once: %s" % crashed)
    if not 0 < crashed["vibrations"][0]["pattern"] <= 500:
        fail("the crash's vibration is not brief: %s" % crashed["vibrations"])
    # Out but the round goes on: the player watches it, the screen stays on.
    if crashed["states"][-1] == "out" and crashed["held"] != 1:
        fail("the page let the wake lock go while its round went on: %s" % crashed)
    for tab in tabs:
        wait_for("the round did not end", lambda: state(tab) == "waiting", 60)
    for tab in tabs:
        seen = calls(tab)
        crashes = sum(1 for a, b in zip(seen["states"], seen["states"][1:]) if (a, b) == ("playing", "out"))
        if len(seen["vibrations"]) != crashes:
            fail("a page vibrated %d times for %d crashes of its seat: %s" % (len(seen["vibrations"]), crashes, seen))
        if seen["held"] != 0:
            fail("a page holds the wake lock after the round: %s" % seen)

    # The game is gone at once (a crash, the computer off): both pages say
    # it is not reachable, and keep trying.
    os.kill(GAME, signal.SIGKILL)
    for tab in tabs:
        wait_for("a page does not say the game is gone", lambda: "not reachable" in notice(on(tab)), 15)

    # Started again, the game has a new code: the pages, still trying, are
    # told the code changed since they joined (not that they got it wrong).
    game = subprocess.Popen([BRASK], cwd=os.path.join(WORK, "game"), env=dict(os.environ, HOME=WORK),
                            stdout=open(os.path.join(WORK, "game.out"), "a"), stderr=subprocess.STDOUT)
    for tab in tabs:
        wait_for("a page with the old code was not refused", lambda: "has a new code" in notice(on(tab)), 20)
    driver.save_screenshot(os.path.join(WORK, "chromium_old_code.png"))

    # A page with the new code, then P turns the server off: the page says
    # so and offers no join with a code that is gone.
    wait_for("the game's window did not come back",
             lambda: subprocess.run(["xdotool", "search", "--pid", str(game.pid)], capture_output=True).stdout, 30)
    time.sleep(1)
    key("Return")
    key("p")
    time.sleep(0.5)
    settled_screen(WORK, "phones_again")
    read = subprocess.run(["zbarimg", "-q", "--raw", os.path.join(WORK, "phones_again.png")],
                          capture_output=True, text=True).stdout.split("\n")[0]
    port, code = join_address(read)
    if port != PORT or code == CODE:
        fail("the game started again shows %s, not a new code on port %s" % (read, PORT))
    fresh = open_page(4, code)
    wait_for("the page with the new code got no seat", lambda: seat_number(on(fresh)))
    key("p")
    wait_for("the page does not say the phone server is off", lambda: "phone server off" in notice(on(fresh)))
    driver.save_screenshot(os.path.join(WORK, "chromium_server_off.png"))
    if driver.execute_script("return document.getElementById('again').hidden") is not True:
        fail("the page offers to join again a server that is off")
    # ESC backs out of each screen, the main menu's ends the game.
    for _ in range(6):
        key("Escape")
        try:
            game.wait(2)
            break
        except subprocess.TimeoutExpired:
            pass
    if game.poll() != 0:
        fail("the game started again did not end well on ESC (status %s)" % game.poll())
    print("pages: wake lock held in the round only, a vibration on the own crash only, back after the Wi-Fi, "
          "told when the game was gone and when its server was off")
finally:
    driver.quit()
    if game is not None and game.poll() is None:
        game.kill()
