"""What the browser runs against the game's phone server share (see
phones_session.sh): the join address, waiting, the game's keys and its
screen as pixels."""
import os
import re
import subprocess
import sys
import time


def fail(why):
    print("FAIL: " + why)
    sys.exit(1)


def join_address(address):
    """The port and code of a join address read off the phones screen."""
    match = re.fullmatch(r"http://10\.77\.0\.1:(\d+)/#k=(\d{6})", address)
    if not match:
        fail("'%s' is not a join address" % address)
    return match.group(1), match.group(2)


def page_address(n, port, code):
    """The join address on the namespace's address n, a phone of its own."""
    return "http://10.77.0.%d:%s/#k=%s" % (n, port, code)


def wait_for(what, test, seconds=10):
    deadline = time.time() + seconds
    while time.time() < deadline:
        value = test()
        if value:
            return value
        time.sleep(0.05)
    fail(what)


def key(name):
    """A key on the game's keyboard, held as a person taps it."""
    subprocess.run(["xdotool", "keydown", name], check=True)
    time.sleep(0.1)
    subprocess.run(["xdotool", "keyup", name], check=True)
    time.sleep(0.15)


def screen(work, name):
    """The screen's pixels as rows of (r, g, b) bytes; saved for a person too."""
    path = os.path.join(work, name + ".png")
    subprocess.run(["import", "-window", "root", path], check=True)
    ppm = subprocess.run(["convert", path, "ppm:-"], check=True, capture_output=True).stdout
    head = ppm.split(b"\n", 3)
    width, height = map(int, head[1].split())
    return width, height, head[3]


def settled_screen(work, name):
    """The screen once two looks a moment apart show the same pixels."""
    previous = screen(work, name)
    for _ in range(25):
        time.sleep(0.2)
        current = screen(work, name)
        if current == previous:
            return current
        previous = current
    return previous


def region(picture, left, top, right, bottom):
    """The pixels of a part of the screen, to compare with another look."""
    width, _, data = picture
    return b"".join(data[3 * (y * width + left):3 * (y * width + right)] for y in range(top, bottom))


def colours(picture, left, top, right, bottom):
    """The colours shown in a part of the screen, black left out."""
    width, _, data = picture
    found = set()
    for y in range(top, bottom):
        for x in range(left, right):
            i = 3 * (y * width + x)
            if data[i:i + 3] != b"\0\0\0":
                found.add(tuple(data[i:i + 3]))
    return found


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


def start_round():
    """From the phones screen to a round under way: back to the setup
    screen, then SPACE, then the get-ready time."""
    key("Escape")
    key("Escape")
    key("space")
    time.sleep(1.25)


def check_turns(work, seats, touch_left):
    """Each seat's trail is clear of its turn band until touch_left(seat)
    presses the left half of its page, and in it afterwards (the screen
    then is given back)."""
    before = screen(work, "round_before")
    for seat in seats:
        touch_left(seat)
    time.sleep(0.25)
    after = screen(work, "round_after")
    for seat in seats:
        band = turn_band(seat)
        if inked(before, *band):
            fail("seat %d had turned before its page was touched" % seat)
        if not inked(after, *band):
            fail("seat %d did not turn when its page's left half was touched" % seat)
    return after


# The page as any driver sees it: execute_script(script, *args) runs script
# in the page and gives back what it returns.
def text_of(driver, element_id):
    return driver.execute_script("return document.getElementById(arguments[0]).textContent", element_id)


def notice(driver):
    """The notice over the page, empty while none is shown."""
    return driver.execute_script(
        "const n = document.getElementById('notice'); return n.hidden ? '' : n.textContent")


def seat_number(driver):
    found = re.fullmatch(r"Seat (\d+)", text_of(driver, "seat"))
    return int(found.group(1)) if found else 0


# Run in the page: two frames later what it holds has been painted.
PAINTED = "return new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(() => done(true))))"

# Run in the page: where its parts lie and how they look.
LAYOUT = """
const box = (id) => document.getElementById(id).getBoundingClientRect();
const bar = document.getElementById('bar');
return {width: innerWidth, height: innerHeight, left: box('left'), right: box('right'), bar: box('bar'),
        barFits: bar.scrollWidth <= bar.clientWidth,
        swatch: getComputedStyle(document.getElementById('swatch')).backgroundColor,
        font: parseFloat(getComputedStyle(document.getElementById('name')).fontSize)};
"""


def pads_down(driver):
    """Which halves the page shows held, [left, right]."""
    return driver.execute_script(
        "return ['left', 'right'].map((id) => document.getElementById(id).classList.contains('down'))")


def centre(box):
    return box["x"] + box["width"] / 2, box["y"] + box["height"] / 2


def rgb(css):
    found = re.fullmatch(r"rgba?\((\d+), (\d+), (\d+)(, [\d.]+)?\)", css)
    return tuple(int(found.group(i)) for i in (1, 2, 3)) if found else None


def check_layout(shape, layout):
    """The page as a player holds it, portrait or landscape: its two halves
    side by side fill it below a bar that fits on it, the name large."""
    width, height = layout["width"], layout["height"]
    if (width < height) != (shape == "portrait"):
        fail("the %s window is %dx%d" % (shape, width, height))
    left, right = layout["left"], layout["right"]
    if abs(left["x"]) > 2 or abs(left["width"] - width / 2) > 2 or abs(right["x"] - width / 2) > 2 \
            or abs(right["x"] + right["width"] - width) > 2:
        fail("in %s the halves are not the page's two halves: %s" % (shape, layout))
    if min(left["height"], right["height"]) < 0.6 * height or left["y"] + left["height"] < height - 2:
        fail("in %s the halves do not fill the page below its bar: %s" % (shape, layout))
    if layout["bar"]["height"] > 0.3 * height or not layout["barFits"]:
        fail("in %s the bar does not fit: %s" % (shape, layout))
    if layout["font"] < 18:
        fail("in %s the seat's name is small: %s px" % (shape, layout["font"]))


def chromium(work, width, height, flags=()):
    """Headless Chromium emulating a phone's screen with touch."""
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    options = webdriver.ChromeOptions()
    for flag in ("--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--disable-renderer-backgrounding",
                 "--disable-background-timer-throttling", "--user-data-dir=" + os.path.join(work, "chromium"), *flags):
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    options.add_experimental_option("mobileEmulation", {
        "deviceMetrics": {"width": width, "height": height, "pixelRatio": 2.0, "touch": True},
        "userAgent": "Mozilla/5.0 (Linux; Android 14) Mobile"})
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


def chromium_touch(driver, x, y):
    """A finger on (x, y) for a moment, as the phone's touch screen reports it."""
    driver.execute_cdp_cmd("Input.dispatchTouchEvent",
                           {"type": "touchStart", "touchPoints": [{"x": x, "y": y, "id": 1}]})
    time.sleep(0.03)
    driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})
