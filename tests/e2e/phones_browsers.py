#!/usr/bin/python3
"""The phone page in Firefox or in WebKit (Safari's engine), against the
game (see phones_browsers.sh): phones_browsers.py firefox|webkit
JOIN_ADDRESS WORK_FOLDER. Two pages, one in a portrait window, one in a
landscape one, each a phone of its own: each loads from the game, joins, shows
its seat's number, name and colour (the colour of its trail on the game's
screen) with two halves that fill the page, and a touch on its left half
turns its seat in a round. The game shows its phones screen; this leaves it
in a round. Exits 1 with the reason on a failure."""
import glob
import os
import re
import subprocess
import sys
import time

from phone_pages import (LAYOUT, PAINTED, centre, check_layout, check_turns, colours, fail, join_address, key,
                         notice, page_address, pads_down, rgb, seat_number, start_round, text_of, turn_band,
                         wait_for)

BROWSER, ADDRESS, WORK = sys.argv[1], sys.argv[2], sys.argv[3]
PORT, CODE = join_address(ADDRESS)

# Watches which kind of pointer presses reach the page, and its script's
# errors from then on.
WATCH = ("window.pointerKinds = []; document.addEventListener('pointerdown',"
         " (e) => window.pointerKinds.push(e.pointerType), true);"
         " window.pageErrors = []; window.addEventListener('error', (e) => window.pageErrors.push(e.message));"
         " window.addEventListener('unhandledrejection', (e) => window.pageErrors.push(String(e.reason)))")

class Firefox:
    """Firefox ESR through Marionette, headless, its pixels doubled as a
    phone's are (a headless window is at least 500 CSS pixels wide)."""
    sizes = {"portrait": (360, 740), "landscape": (740, 400)}

    def __init__(self):
        import marionette
        marionette.PREFERENCES["layout.css.devPixelsPerPx"] = "2.0"
        self.driver = marionette.Firefox(WORK, *self.sizes["portrait"])
        self.first = True

    def open(self, url, shape):
        if not self.first:
            self.driver.switch_to(self.driver.new_window())
        self.first = False
        self.driver.set_window_size(*self.sizes[shape])
        self.driver.get(url)
        return self.driver.current_window_handle

    def use(self, handle):
        self.driver.switch_to(handle)

    def touch(self, x, y):
        self.driver.perform_actions([self._finger("finger", [
            {"type": "pointerMove", "x": int(x), "y": int(y), "origin": "viewport"},
            {"type": "pointerDown", "button": 0}, {"type": "pause", "duration": 30},
            {"type": "pointerUp", "button": 0}])])

    @staticmethod
    def _finger(name, actions):
        return {"type": "pointer", "id": name, "parameters": {"pointerType": "touch"}, "actions": actions}

    def two_fingers(self, left, right):
        """Both halves held at once, then the left finger lifted: what the
        page shows held at each step."""
        seen = []
        down = lambda at: [{"type": "pointerMove", "x": int(at[0]), "y": int(at[1]), "origin": "viewport"},
                           {"type": "pointerDown", "button": 0}]
        self.driver.command("WebDriver:PerformActions",
                            {"actions": [self._finger("one", down(left)), self._finger("two", down(right))]})
        seen.append(pads_down(self.driver))
        self.driver.command("WebDriver:PerformActions", {"actions": [
            self._finger("one", [{"type": "pointerUp", "button": 0}]), self._finger("two", [{"type": "pause"}])]})
        seen.append(pads_down(self.driver))
        self.driver.command("WebDriver:ReleaseActions")
        seen.append(pads_down(self.driver))
        return seen

    def shot(self, path):
        self.driver.save_screenshot(path)

    def quit(self):
        self.driver.quit()


class WebKit:
    """WebKitGTK's MiniBrowser through WebKitWebDriver, on an X server of its
    own so its windows stay off the game's screen and its keyboard focus."""
    sizes = {"portrait": (450, 800), "landscape": (800, 450)}

    def __init__(self):
        from selenium import webdriver
        from selenium.webdriver.webkitgtk.options import Options
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1400x1000x24",
                                      "-nolisten", "tcp", "-noreset"], pass_fds=(write,),
                                     stderr=subprocess.DEVNULL)
        os.close(write)
        display = os.read(read, 16).decode().strip()
        os.close(read)
        options = Options()
        # WebKitGTK's own small browser, which its driver starts.
        options.binary_location = glob.glob("/usr/lib/*/webkit2gtk-4.1/MiniBrowser")[0]
        options.add_argument("--automation")
        game_display = os.environ["DISPLAY"]
        os.environ["DISPLAY"] = ":" + display
        try:
            self.driver = webdriver.WebKitGTK(executable_path="/usr/bin/WebKitWebDriver", options=options)
        finally:
            os.environ["DISPLAY"] = game_display
        self.first = True

    def open(self, url, shape):
        if not self.first:
            self.driver.switch_to.new_window("window")
        self.first = False
        self.driver.set_window_size(*self.sizes[shape])
        self.driver.get(url)
        return self.driver.current_window_handle

    def use(self, handle):
        self.driver.switch_to.window(handle)

    def touch(self, x, y):
        from selenium.webdriver.common.actions import interaction
        from selenium.webdriver.common.actions.action_builder import ActionBuilder
        from selenium.webdriver.common.actions.pointer_input import PointerInput
        actions = ActionBuilder(self.driver, mouse=PointerInput(interaction.POINTER_TOUCH, "finger"))
        actions.pointer_action.move_to_location(int(x), int(y)).pointer_down().pause(0.03).pointer_up()
        actions.perform()

    def shot(self, path):
        self.driver.save_screenshot(path)

    # WebKitGTK's touch actions are a mouse's: one pointer, no second finger.
    two_fingers = None

    def quit(self):
        try:
            self.driver.quit()
        finally:
            self.xvfb.terminate()
            self.xvfb.wait()


browser = Firefox() if BROWSER == "firefox" else WebKit()
try:
    pages = {}
    for n, shape in ((2, "portrait"), (3, "landscape")):
        handle = browser.open(page_address(n, PORT, CODE), shape)
        driver = browser.driver
        seat = wait_for("the %s page got no seat (it says '%s')" % (shape, notice(driver)),
                        lambda: seat_number(driver), 15)
        wait_for("the %s page shows no name" % shape, lambda: re.fullmatch(r"PHONE \d+", text_of(driver, "name")))
        if text_of(driver, "state") != "waiting":
            fail("the %s page's seat is '%s', not waiting" % (shape, text_of(driver, "state")))
        layout = driver.execute_script(LAYOUT)
        check_layout(shape, layout)
        if browser.two_fingers:
            seen = browser.two_fingers(centre(layout["left"]), centre(layout["right"]))
            if seen != [[True, True], [False, True], [False, False]]:
                fail("in %s two fingers on the halves, then one lifted, then the other, show %s" % (shape, seen))
        driver.execute_script(WATCH)
        driver.execute_script(PAINTED)
        browser.shot(os.path.join(WORK, "%s_%s.png" % (BROWSER, shape)))
        pages[seat] = (handle, shape, layout)

    start_round()

    def touch_left(seat):
        handle, _, layout = pages[seat]
        browser.use(handle)
        browser.touch(*centre(layout["left"]))

    after = check_turns(WORK, sorted(pages), touch_left)
    for seat, (handle, shape, layout) in pages.items():
        browser.use(handle)
        kinds = browser.driver.execute_script("return window.pointerKinds")
        if len(kinds) != 1:
            fail("the %s page saw presses %s for one touch" % (shape, kinds))
        swatch = rgb(layout["swatch"])
        if swatch not in colours(after, *turn_band(seat)):
            fail("the %s page shows colour %s, not its seat's trail colour" % (shape, layout["swatch"]))
        print("%s, %s %dx%d: seat %d, colour %s, a press by %s" % (
            BROWSER, shape, layout["width"], layout["height"], seat, layout["swatch"], kinds[0]))
    # The pages follow their seats through the crash (where a vibrator is
    # asked for, if the browser has one) to the round's end without a script
    # error.
    for seat, (handle, shape, layout) in pages.items():
        browser.use(handle)
        wait_for("the %s page did not see the round end" % shape,
                 lambda: text_of(browser.driver, "state") == "waiting", 40)
        errors = browser.driver.execute_script("return window.pageErrors")
        if errors:
            fail("the %s page's script failed: %s" % (shape, errors))
    # The statistics after the round go only on SPACE (after their first
    # second): on to the next round, which ESC leaves.
    time.sleep(1.2)
    key("space")
    time.sleep(0.5)
finally:
    browser.quit()
