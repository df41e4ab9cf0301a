#!/usr/bin/python3
"""Drives ten touch-emulating pages against the game's phone server (see
phones.sh): phones.py JOIN_ADDRESS WORK_FOLDER. The game shows its phones
screen; this leaves it in a round. Exits 1 with the reason on a failure."""
import os
import re
import subprocess
import sys
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

ADDRESS, WORK = sys.argv[1], sys.argv[2]
match = re.fullmatch(r"http://10\.77\.0\.1:(\d+)/#k=(\d{6})", ADDRESS)
PORT, CODE = match.group(1), match.group(2)
WIDTH, HEIGHT = 360, 640


def fail(why):
    print("FAIL: " + why)
    sys.exit(1)


def browser():
    options = webdriver.ChromeOptions()
    for flag in ("--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--disable-renderer-backgrounding",
                 "--disable-background-timer-throttling", "--user-data-dir=" + os.path.join(WORK, "chromium")):
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    options.add_experimental_option("mobileEmulation", {
        "deviceMetrics": {"width": WIDTH, "height": HEIGHT, "pixelRatio": 2.0, "touch": True},
        "userAgent": "Mozilla/5.0 (Linux; Android 14) Mobile"})
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


def wait_for(what, test, seconds=10):
    deadline = time.time() + seconds
    while time.time() < deadline:
        value = test()
        if value:
            return value
        time.sleep(0.05)
    fail(what)


def text_of(driver, element_id):
    return driver.execute_script("return document.getElementById(arguments[0]).textContent", element_id)


def notice(driver):
    return driver.execute_script(
        "const n = document.getElementById('notice'); return n.hidden ? '' : n.textContent")


def seat_number(driver):
    found = re.fullmatch(r"Seat (\d+)", text_of(driver, "seat"))
    return int(found.group(1)) if found else 0


def touch(driver, x, y):
    """A finger on (x, y) for a moment, as the phone's touch screen reports it."""
    driver.execute_cdp_cmd("Input.dispatchTouchEvent",
                           {"type": "touchStart", "touchPoints": [{"x": x, "y": y, "id": 1}]})
    time.sleep(0.03)
    driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})


def key(name):
    subprocess.run(["xdotool", "keydown", name], check=True)
    time.sleep(0.1)
    subprocess.run(["xdotool", "keyup", name], check=True)
    time.sleep(0.15)


def screen(name):
    """The screen's pixels as rows of (r, g, b) bytes; saved for a person too."""
    path = os.path.join(WORK, name + ".png")
    subprocess.run(["import", "-window", "root", path], check=True)
    ppm = subprocess.run(["convert", path, "ppm:-"], check=True, capture_output=True).stdout
    head = ppm.split(b"\n", 3)
    width, height = map(int, head[1].split())
    return width, height, head[3]


def inked(picture, left, top, right, bottom):
    width, _, data = picture
    for y in range(top, bottom):
        row = data[3 * (y * width + left):3 * (y * width + right)]
        if any(row):
            return True
    return False


def turn_band(seat):
    """Where seat's trail goes when it turns left soon after the start: even
    seats start at the left heading right and turn up, odd ones at the right
    heading left and turn down (rows 70 + 45 x the pair's first seat)."""
    index = seat - 1
    y = 70 + 45 * (index - index % 2)
    if index % 2 == 0:
        return (152, y - 25, 420, y - 4)
    return (380, y + 4, 648, y + 25)


driver = browser()
try:
    # A wrong code: refused, and the page says so.
    wrong = "%06d" % ((int(CODE) + 1) % 1000000)
    driver.get("http://10.77.0.1:%s/#k=%s" % (PORT, wrong))
    wait_for("a wrong code was not refused", lambda: "not the code" in notice(driver))

    # Ten phones, each on an address of its own, so each has storage of its own.
    tabs = []
    for n in range(1, 11):
        driver.switch_to.new_window("tab")
        driver.get("http://10.77.0.%d:%s/#k=%s" % (n, PORT, CODE))
        wait_for("page %d got no seat" % n, lambda: seat_number(driver))
        tabs.append(driver.current_window_handle)
    seats = {}
    for n, tab in enumerate(tabs, 1):
        driver.switch_to.window(tab)
        seats[tab] = seat_number(driver)
    if sorted(seats.values()) != list(range(1, 11)):
        fail("the ten pages hold seats %s, not 1 to 10" % sorted(seats.values()))

    # Closed and opened again (the same phone, its storage kept): its seat back.
    driver.switch_to.window(tabs[0])
    first_seat = seats[tabs[0]]
    driver.close()
    time.sleep(0.5)
    driver.switch_to.window(tabs[1])
    driver.switch_to.new_window("tab")
    driver.get("http://10.77.0.1:%s/#k=%s" % (PORT, CODE))
    wait_for("the page opened again got no seat", lambda: seat_number(driver))
    if seat_number(driver) != first_seat:
        fail("the page opened again got seat %d, not its seat %d" % (seat_number(driver), first_seat))
    tabs[0] = driver.current_window_handle
    seats[tabs[0]] = first_seat

    # A round: every seat is a phone's; each page touches its left half.
    key("Escape")
    key("Escape")
    key("space")
    time.sleep(1.25)
    before = screen("round_before")
    for tab in tabs:
        driver.switch_to.window(tab)
        touch(driver, WIDTH // 4, HEIGHT // 2)
    time.sleep(0.25)
    after = screen("round_after")
    for tab in tabs:
        seat = seats[tab]
        band = turn_band(seat)
        if inked(before, *band):
            fail("seat %d had turned before its page was touched" % seat)
        if not inked(after, *band):
            fail("seat %d did not turn when its page's left half was touched" % seat)
    driver.switch_to.window(tabs[0])
    state = wait_for("the page does not show its seat playing or out",
                     lambda: text_of(driver, "state") in ("playing", "out", "escaped") and text_of(driver, "state"))
    print("pages: ten seats steered; seat %d's page shows '%s'" % (seats[tabs[0]], state))
finally:
    driver.quit()
