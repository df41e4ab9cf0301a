#!/usr/bin/python3
"""A browser's touches against the game's polls (see measure_phones.sh):

    measure_phone_browser.py BUILD_DIR [TAPS]

Starts brask_phone_measure --browser (the real phone server and the game's
60 Hz poll), opens its page in Debian's headless chromium with touch
emulation, joins, and taps the left half TAPS times (1000 unless given) with
CDP's Input.dispatchTouchEvent, each at a moment spread evenly over the poll
period and timed on CLOCK_MONOTONIC, which the measuring program shares. It
prints the program's figures, then splits each tap's delay with the touch
event's own time stamp, the moment the browser's input router took the touch
(from the browser's own trace) and the moment the page sent the press (a
watcher added to the page, the page itself unchanged): CDP's way to the
router (which a real finger does not have: a touch from the screen comes in
at the router), the browser's own share from there to the script's send,
and the rest (loopback and the game's server). Loopback only."""
import json
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time

from phone_pages import chromium

BUILD = os.path.realpath(sys.argv[1])
TAPS = int(sys.argv[2]) if len(sys.argv) > 2 else 1000
WIDTH, HEIGHT = 360, 640


def wait_until(moment):
    """Sleeps most of the way, then watches the clock: a tap leaves on time."""
    while True:
        left = moment - time.monotonic_ns()
        if left <= 0:
            return
        if left > 2_000_000:
            time.sleep((left - 1_000_000) / 1e9)


# Notes, in the page, each touch's time stamp, the moment the page's script
# gets it and the moment that script sends its press, on the page's clock.
WATCHER = """(() => {
  window.brask = {sends: [], stamp: 0, caught: 0};
  addEventListener('pointerdown', (event) => {
    window.brask.stamp = event.timeStamp;
    window.brask.caught = performance.now();
  }, true);
  const send = WebSocket.prototype.send;
  WebSocket.prototype.send = function (text) {
    if (String(text)[0] === 'd') window.brask.sends.push([window.brask.stamp, window.brask.caught, performance.now()]);
    return send.call(this, text);
  };
})();"""


def page_to_monotonic(driver):
    """A function from the page's clock to CLOCK_MONOTONIC (ns): the page's
    clock counts from performance.timeOrigin, on the wall clock."""
    origin = driver.execute_script("return performance.timeOrigin")
    offset = time.clock_gettime_ns(time.CLOCK_REALTIME) - time.monotonic_ns()
    return lambda ms: int((origin + ms) * 1e6) - offset


def share(what, values):
    ordered = sorted(values)
    print("%s: median %.3f ms, 99th percentile %.3f ms, longest %.3f ms"
          % (what, ordered[len(ordered) // 2], ordered[min(len(ordered) - 1, len(ordered) * 99 // 100)], ordered[-1]))


ROUTER = "RenderWidgetHostInputEventRouter::ForwardEmulatedTouchEvent"
SENDER = "InputRouterImpl::FilterAndSendWebInputEvent"


def routed_touch_starts(path):
    """When the browser's input router took each touch start, in ns of
    CLOCK_MONOTONIC (the clock of the trace's time stamps on Linux). Before
    the router a CDP touch waits for a reply from the page's compositor; a
    touch from a screen comes in at the router."""
    text = open(path, "rb").read().decode("utf-8", "replace")
    trace, _ = json.JSONDecoder().raw_decode(text)  # the browser may add more after it
    spans = sorted((e for e in trace["traceEvents"] if e.get("ph") == "X" and e.get("name") in (ROUTER, SENDER)),
                   key=lambda e: e["ts"])
    moments, routed = [], None
    for span in spans:
        if span["name"] == ROUTER:
            routed = span["ts"]
        elif routed is not None:
            if span.get("args", {}).get("type") == "TouchStart":
                moments.append(int(routed * 1000))
            routed = None
    return moments


def touch(driver, kind, points):
    driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})


def median(values):
    ordered = sorted(values)
    return ordered[len(ordered) // 2]


def main():
    work = tempfile.mkdtemp(prefix="brask-phone-browser-")
    program = subprocess.Popen([os.path.join(BUILD, "bench", "brask_phone_measure"), "--browser"],
                               stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, cwd=work)
    driver = None
    try:
        address = re.fullmatch(r"address (\S+)\n", program.stdout.readline()).group(1)
        start, period = (int(n) for n in re.fullmatch(r"polls (\d+) (\d+)\n", program.stdout.readline()).groups())
        trace = os.path.join(work, "trace.json")
        # The input category only: a light trace, written when the browser quits.
        driver = chromium(work, WIDTH, HEIGHT, ("--trace-startup=input", "--trace-startup-file=" + trace,
                                                "--trace-startup-format=json", "--trace-startup-duration=0"))
        driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": WATCHER})
        driver.get(address)
        deadline = time.time() + 10
        while not re.fullmatch(r"(Phone|Seat) \d+", driver.execute_script(
                "return document.getElementById('seat').textContent")):
            if time.time() > deadline:
                print("FAIL: the page did not join")
                return 1
            time.sleep(0.05)

        # CDP's own way there and back, for a command the browser answers at once.
        trips = []
        for _ in range(200):
            before = time.monotonic_ns()
            driver.execute_cdp_cmd("Browser.getVersion", {})
            trips.append((time.monotonic_ns() - before) / 1e6)

        rng = random.Random(20261221)
        slot = (time.monotonic_ns() - start) // period + 4
        dispatches = []
        tap_moments = []
        for _ in range(TAPS):
            moment = start + int((slot + rng.random()) * period)
            # A dispatch that ran long must not bunch the taps up.
            while moment < time.monotonic_ns() + 1_000_000:
                slot += 1
                moment = start + int((slot + rng.random()) * period)
            wait_until(moment)
            sent = time.monotonic_ns()
            touch(driver, "touchStart", [{"x": WIDTH // 4, "y": HEIGHT * 2 // 3, "id": 1}])
            dispatches.append((time.monotonic_ns() - sent) / 1e6)
            tap_moments.append(sent)
            program.stdin.write("tap %d\n" % sent)
            program.stdin.flush()
            # Held a poll and a half: a poll sees it up before the next tap.
            wait_until(sent + period * 3 // 2)
            touch(driver, "touchEnd", [])
            # Two polls at least see it up, however long the dispatch took.
            slot = max(slot + 4, (time.monotonic_ns() - start) // period + 2)
        sends = driver.execute_script("return window.brask.sends")
        to_monotonic = page_to_monotonic(driver)
        driver.quit()
        driver = None
        routes = routed_touch_starts(trace)
        for stamp, _, _ in sends:
            program.stdin.write("touch %d\n" % to_monotonic(stamp))
        if len(routes) == TAPS:
            for moment in routes:
                program.stdin.write("route %d\n" % moment)
        else:
            print("the browser's trace holds %d touch starts for %d taps: no figures from the router"
                  % (len(routes), TAPS))
            routes = []
        program.stdin.write("end\n")
        program.stdin.flush()
        presses = []
        for line in program.stdout.read().splitlines():
            if line.startswith("press "):
                presses.append(int(line.split()[1]))
            else:
                print(line)
        if len(sends) != len(presses) or len(sends) != TAPS:
            print("the page sent %d presses and the server took in %d for %d taps: no split"
                  % (len(sends), len(presses), TAPS))
        else:
            share("CDP's way, from the dispatch to the touch event",
                  [(to_monotonic(stamp) - sent) / 1e6 for (stamp, _, _), sent in zip(sends, tap_moments)])
            share("the browser, from the touch event to the page's handler",
                  [caught - stamp for stamp, caught, _ in sends])
            if routes:
                share("CDP's wait, from the touch event to the browser's input router",
                      [(route - to_monotonic(stamp)) / 1e6 for (stamp, _, _), route in zip(sends, routes)])
                share("the browser, from its input router to the page's handler",
                      [(to_monotonic(caught) - route) / 1e6 for (_, caught, _), route in zip(sends, routes)])
                delays = [(press - route) / 1e6 for press, route in zip(presses, routes)]
                share("from the browser's input router to the press in the snapshot", delays)
                # A finger lands at any moment of the poll period; the routed
                # moments do not (CDP's wait lines them up with the browser's
                # frames), so this is the share such touches would have.
                period_ms = period / 1e6
                print("the same poll for touches spread evenly over the poll period, from these delays: %.1f %%"
                      % (100 * sum(max(0.0, 1 - d / period_ms) for d in delays) / len(delays)))
            share("the page's handler, until its send",
                  [sent - caught for _, caught, sent in sends])
            share("from the page's send to the press in the snapshot",
                  [(press - to_monotonic(sent)) / 1e6 for (_, _, sent), press in zip(sends, presses)])
        print("a CDP command that does nothing, there and back: median %.3f ms, longest %.3f ms (200 times)"
              % (median(trips), max(trips)))
        print("a touch's dispatch over CDP, there and back: median %.3f ms, longest %.3f ms"
              % (median(dispatches), max(dispatches)))
        return 0 if program.wait(timeout=30) == 0 else 1
    finally:
        if driver is not None:
            driver.quit()
        if program.poll() is None:
            program.kill()
            program.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
