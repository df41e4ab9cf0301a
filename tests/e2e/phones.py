#!/usr/bin/python3
"""Drives ten touch-emulating pages against the game's phone server (see
phones.sh): phones.py JOIN_ADDRESS WORK_FOLDER. The game shows its phones
screen; this leaves it in a round. Exits 1 with the reason on a failure."""
import sys
import time

from phone_pages import (check_turns, chromium, chromium_touch, fail, join_address, notice, page_address,
                         seat_number, start_round, text_of, wait_for)

ADDRESS, WORK = sys.argv[1], sys.argv[2]
PORT, CODE = join_address(ADDRESS)
WIDTH, HEIGHT = 360, 640

driver = chromium(WORK, WIDTH, HEIGHT)
try:
    # A wrong code: refused, and the page says so.
    wrong = "%06d" % ((int(CODE) + 1) % 1000000)
    driver.get(page_address(1, PORT, wrong))
    wait_for("a wrong code was not refused", lambda: "not the code" in notice(driver))

    # Ten phones, each on an address of its own, so each has storage of its own.
    tabs = []
    for n in range(1, 11):
        driver.switch_to.new_window("tab")
        driver.get(page_address(n, PORT, CODE))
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
    driver.get(page_address(1, PORT, CODE))
    wait_for("the page opened again got no seat", lambda: seat_number(driver))
    if seat_number(driver) != first_seat:
        fail("the page opened again got seat %d, not its seat %d" % (seat_number(driver), first_seat))
    tabs[0] = driver.current_window_handle
    seats[tabs[0]] = first_seat

    # A round: every seat is a phone's; each page touches its left half.
    start_round()
    tab_of = {seat: tab for tab, seat in seats.items()}

    def touch_left(seat):
        driver.switch_to.window(tab_of[seat])
        chromium_touch(driver, WIDTH // 4, HEIGHT // 2)

    check_turns(WORK, sorted(tab_of), touch_left)
    driver.switch_to.window(tabs[0])
    state = wait_for("the page does not show its seat playing or out",
                     lambda: text_of(driver, "state") in ("playing", "out", "escaped") and text_of(driver, "state"))
    print("pages: ten seats steered; seat %d's page shows '%s'" % (seats[tabs[0]], state))
finally:
    driver.quit()
