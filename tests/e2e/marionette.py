"""A small client of Firefox's Marionette protocol, enough to drive the
phone page: Debian has no geckodriver, and Marionette is what it would speak
to. Messages are "length:json"; a command is [0, id, name, parameters], its
answer [1, id, error, result]."""
import json
import os
import socket
import subprocess
import time

# Quiet, offline, and the page laid out as on a phone (the viewport meta tag
# read, touch events on).
PREFERENCES = {
    "marionette.port": 0,
    "remote.prefs.recommended": True,
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.homepage_override.mstone": "ignore",
    "browser.aboutwelcome.enabled": False,
    "datareporting.policy.dataSubmissionEnabled": False,
    "toolkit.telemetry.reportingpolicy.firstRun": False,
    "app.update.disabledForTesting": True,
    "network.captive-portal-service.enabled": False,
    "network.connectivity-service.enabled": False,
    "extensions.update.enabled": False,
    "browser.safebrowsing.update.enabled": False,
    "dom.meta-viewport.enabled": True,
    "dom.w3c_touch_events.enabled": 1,
    "dom.vibrator.enabled": True,
}


class MarionetteError(Exception):
    pass


class Firefox:
    def __init__(self, work, width, height):
        self.profile = os.path.join(work, "firefox")
        os.makedirs(self.profile, exist_ok=True)
        with open(os.path.join(self.profile, "user.js"), "w") as prefs:
            for name, value in PREFERENCES.items():
                prefs.write("user_pref(%s, %s);\n" % (json.dumps(name), json.dumps(value)))
        env = dict(os.environ, HOME=work, MOZ_HEADLESS="1")
        self.process = subprocess.Popen(
            ["firefox-esr", "--marionette", "--headless", "--no-remote", "--profile", self.profile,
             "--width", str(width), "--height", str(height), "about:blank"],
            env=env, stdout=open(os.path.join(work, "firefox.out"), "w"), stderr=subprocess.STDOUT)
        self.socket = self._connect(os.path.join(self.profile, "MarionetteActivePort"))
        self.buffer = b""
        self.last_id = 0
        self._read()  # the server's hello
        self.command("WebDriver:NewSession", {"capabilities": {"alwaysMatch": {"acceptInsecureCerts": False}}})

    def _connect(self, port_file, seconds=30):
        deadline = time.time() + seconds
        while time.time() < deadline:
            if self.process.poll() is not None:
                raise MarionetteError("firefox ended with status %d" % self.process.returncode)
            try:
                with open(port_file) as f:
                    return socket.create_connection(("127.0.0.1", int(f.read().strip())), timeout=30)
            except (OSError, ValueError):
                time.sleep(0.1)
        raise MarionetteError("firefox opened no Marionette port in %d s" % seconds)

    def _read(self):
        while b":" not in self.buffer:
            self._fill()
        length, _, rest = self.buffer.partition(b":")
        length = int(length)
        self.buffer = rest
        while len(self.buffer) < length:
            self._fill()
        message, self.buffer = self.buffer[:length], self.buffer[length:]
        return json.loads(message)

    def _fill(self):
        data = self.socket.recv(65536)
        if not data:
            raise MarionetteError("firefox closed the Marionette connection")
        self.buffer += data

    def command(self, name, parameters=None):
        self.last_id += 1
        body = json.dumps([0, self.last_id, name, parameters or {}]).encode()
        self.socket.sendall(str(len(body)).encode() + b":" + body)
        while True:
            answer = self._read()
            if answer[0] == 1 and answer[1] == self.last_id:
                break
        if answer[2]:
            raise MarionetteError("%s: %s" % (name, answer[2]))
        return answer[3]

    # What the tests use, shaped as selenium's drivers are.
    def get(self, url):
        self.command("WebDriver:Navigate", {"url": url})

    def execute_script(self, script, *args):
        return self.command("WebDriver:ExecuteScript", {"script": script, "args": list(args)})["value"]

    def new_window(self):
        return self.command("WebDriver:NewWindow", {"type": "window"})["handle"]

    def switch_to(self, handle):
        self.command("WebDriver:SwitchToWindow", {"handle": handle})

    @property
    def current_window_handle(self):
        return self.command("WebDriver:GetWindowHandle")["value"]

    def set_window_size(self, width, height):
        self.command("WebDriver:SetWindowRect", {"width": width, "height": height})

    def perform_actions(self, actions):
        self.command("WebDriver:PerformActions", {"actions": actions})
        self.command("WebDriver:ReleaseActions")

    def save_screenshot(self, path):
        import base64
        with open(path, "wb") as f:
            f.write(base64.b64decode(self.command("WebDriver:TakeScreenshot", {"full": False})["value"]))

    def quit(self):
        try:
            self.command("Marionette:Quit", {"flags": ["eForceQuit"]})
        except (MarionetteError, OSError):
            pass
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
