"""Firefox ESR driven through its own Marionette socket, behind the W3C
WebDriver HTTP endpoints that selenium's Remote driver speaks.

Debian ships no geckodriver, and nothing may be downloaded. Marionette's
commands are WebDriver's own (WebDriver:Navigate, WebDriver:PerformActions,
...), so the translation is a table of routes, and every test written
against selenium runs unchanged. A BiDi client would have meant a second
driving API beside selenium's for one engine; the shim keeps one.

Marionette frames each message as `<length>:<json>`; a command is
[0, id, name, params], its answer [1, id, error, result]."""

import contextlib
import json
import os
import re
import signal
import socket
import subprocess
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

FIREFOX = "/usr/bin/firefox-esr"
ELEMENT = "element-6066-11e4-a52e-4f735466cecf"

# Prefs for a profile that says nothing to the network of its own accord;
# Marionette adds its recommended automation prefs on top.
PREFS = {
    "app.update.disabledForTesting": True,
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.page": 0,
    "browser.newtabpage.enabled": False,
    "browser.safebrowsing.malware.enabled": False,
    "browser.safebrowsing.phishing.enabled": False,
    "browser.safebrowsing.downloads.enabled": False,
    "browser.safebrowsing.blockedURIs.enabled": False,
    "browser.search.update": False,
    "captivedetect.canonicalURL": "",
    "datareporting.policy.dataSubmissionEnabled": False,
    "extensions.update.enabled": False,
    "network.captive-portal-service.enabled": False,
    "network.connectivity-service.enabled": False,
    "network.dns.disablePrefetch": True,
    "network.prefetch-next": False,
    "toolkit.telemetry.enabled": False,
    "toolkit.telemetry.server": "",
    "services.settings.server": "",
}

# (HTTP method, path after /session/{id}, Marionette command, how the
# request's path parameters and body become its parameters)
ROUTES = [
    ("DELETE", "", "WebDriver:DeleteSession", None),
    ("POST", "/timeouts", "WebDriver:SetTimeouts", None),
    ("GET", "/timeouts", "WebDriver:GetTimeouts", None),
    ("POST", "/url", "WebDriver:Navigate", None),
    ("GET", "/url", "WebDriver:GetCurrentURL", None),
    ("POST", "/back", "WebDriver:Back", None),
    ("POST", "/forward", "WebDriver:Forward", None),
    ("POST", "/refresh", "WebDriver:Refresh", None),
    ("GET", "/title", "WebDriver:GetTitle", None),
    ("GET", "/window", "WebDriver:GetWindowHandle", None),
    ("GET", "/window/handles", "WebDriver:GetWindowHandles", None),
    ("GET", "/window/rect", "WebDriver:GetWindowRect", None),
    ("POST", "/window/rect", "WebDriver:SetWindowRect", None),
    ("POST", "/window/maximize", "WebDriver:MaximizeWindow", None),
    ("GET", "/source", "WebDriver:GetPageSource", None),
    ("POST", "/execute/sync", "WebDriver:ExecuteScript", None),
    ("POST", "/execute/async", "WebDriver:ExecuteAsyncScript", None),
    ("POST", "/element", "WebDriver:FindElement", None),
    ("POST", "/elements", "WebDriver:FindElements", None),
    ("GET", "/element/active", "WebDriver:GetActiveElement", None),
    ("POST", "/element/{id}/element", "WebDriver:FindElement", "element"),
    ("POST", "/element/{id}/elements", "WebDriver:FindElements", "element"),
    ("POST", "/element/{id}/click", "WebDriver:ElementClick", "id"),
    ("POST", "/element/{id}/clear", "WebDriver:ElementClear", "id"),
    ("POST", "/element/{id}/value", "WebDriver:ElementSendKeys", "id"),
    ("GET", "/element/{id}/selected", "WebDriver:IsElementSelected", "id"),
    ("GET", "/element/{id}/enabled", "WebDriver:IsElementEnabled", "id"),
    ("GET", "/element/{id}/displayed", "WebDriver:IsElementDisplayed", "id"),
    ("GET", "/element/{id}/text", "WebDriver:GetElementText", "id"),
    ("GET", "/element/{id}/name", "WebDriver:GetElementTagName", "id"),
    ("GET", "/element/{id}/rect", "WebDriver:GetElementRect", "id"),
    ("GET", "/element/{id}/attribute/{name}", "WebDriver:GetElementAttribute", "id"),
    ("GET", "/element/{id}/property/{name}", "WebDriver:GetElementProperty", "id"),
    ("GET", "/element/{id}/css/{name}", "WebDriver:GetElementCSSValue", "id"),
    ("GET", "/element/{id}/screenshot", "WebDriver:TakeScreenshot", "id"),
    ("POST", "/actions", "WebDriver:PerformActions", None),
    ("DELETE", "/actions", "WebDriver:ReleaseActions", None),
    ("GET", "/screenshot", "WebDriver:TakeScreenshot", None),
    ("POST", "/alert/dismiss", "WebDriver:DismissAlert", None),
    ("POST", "/alert/accept", "WebDriver:AcceptAlert", None),
    ("GET", "/alert/text", "WebDriver:GetAlertText", None),
    ("GET", "/cookie", "WebDriver:GetCookies", None),
    ("DELETE", "/cookie", "WebDriver:DeleteAllCookies", None),
]


def _compile(path):
    pattern = re.escape(path).replace(r"\{id\}", "(?P<id>[^/]+)").replace(
        r"\{name\}", "(?P<name>[^/]+)")
    return re.compile(r"^/session/[^/]+" + pattern + "$")


_TABLE = [(method, _compile(path), command, id_as) for method, path, command, id_as in ROUTES]

# WebDriver's error names and the HTTP status each comes with.
_STATUS = {"no such element": 404, "no such window": 404, "no such frame": 404,
           "invalid session id": 404, "unknown command": 404, "no such alert": 404,
           "stale element reference": 404, "detached shadow root": 404,
           "invalid argument": 400, "element not interactable": 400,
           "element click intercepted": 400, "invalid element state": 400,
           "invalid selector": 400, "script timeout": 500, "timeout": 500,
           "javascript error": 500, "unsupported operation": 500}


class MarionetteError(Exception):
    def __init__(self, error):
        super().__init__(error.get("message", ""))
        self.error = error


class Marionette:
    """One connection to one Firefox; commands are sent one at a time."""

    def __init__(self, port, deadline=60):
        end = time.monotonic() + deadline
        while True:
            try:
                self.socket = socket.create_connection(("127.0.0.1", port), 5)
                break
            except OSError:
                if time.monotonic() > end:
                    raise
                time.sleep(0.1)
        self.socket.settimeout(None)
        self.stream = self.socket.makefile("rb")
        self.lock = threading.Lock()
        self.last_id = 0
        hello = self._read()
        if hello.get("marionetteProtocol") != 3:
            raise RuntimeError(f"unexpected Marionette greeting {hello}")

    def _read(self):
        size = b""
        while (byte := self.stream.read(1)) != b":":
            if not byte:
                raise ConnectionError("Marionette closed the connection")
            size += byte
        return json.loads(self.stream.read(int(size)))

    def command(self, name, params=None):
        with self.lock:
            self.last_id += 1
            data = json.dumps([0, self.last_id, name, params or {}]).encode()
            self.socket.sendall(str(len(data)).encode() + b":" + data)
            while True:
                kind, id_, error, result = self._read()
                if kind == 1 and id_ == self.last_id:
                    break
        if error is not None:
            raise MarionetteError(error)
        return result

    def close(self):
        with contextlib.suppress(OSError):
            self.socket.close()


class Firefox:
    """firefox-esr --marionette --headless on a fresh profile, and the HTTP
    endpoints for selenium's Remote driver at `url`."""

    def __init__(self, profile, prefs=None, port_of=None):
        os.makedirs(profile, exist_ok=True)
        self.marionette_port = port_of()
        with open(os.path.join(profile, "user.js"), "w", encoding="utf-8") as user:
            for name, value in {**PREFS, **(prefs or {}),
                                "marionette.port": self.marionette_port}.items():
                user.write(f"user_pref({json.dumps(name)}, {json.dumps(value)});\n")
        self.process = subprocess.Popen(
            [FIREFOX, "--marionette", "--headless", "--no-remote", "-remote-allow-system-access",
             "-profile", profile],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            # A process group of its own, which stop() ends whole: Firefox
            # and the content, socket and fork-server processes it starts.
            start_new_session=True)
        try:
            self.marionette = Marionette(self.marionette_port)
        except Exception:
            self.process.kill()
            raise
        self.session_id = None
        self.httpd = ThreadingHTTPServer(("127.0.0.1", 0), self._handler())
        self.httpd.daemon_threads = True
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    @property
    def url(self):
        return f"http://127.0.0.1:{self.httpd.server_address[1]}"

    def chrome(self, script, *args):
        """Runs `script` in the browser's own privileged context (for prefs
        and per-tab overrides no page can reach), then returns to content."""
        self.marionette.command("Marionette:SetContext", {"value": "chrome"})
        try:
            return self.marionette.command("WebDriver:ExecuteScript",
                                           {"script": script, "args": list(args)}).get("value")
        finally:
            self.marionette.command("Marionette:SetContext", {"value": "content"})

    def stop(self):
        # The profile is thrown away, so nothing needs an orderly quit, and
        # Marionette:Quit is refused once the driver has ended its session:
        # asked anyway, Firefox stayed up until a 20-second wait killed it,
        # in every test class. A signal to the group ends it in a moment.
        self.marionette.close()
        self.httpd.shutdown()
        self.httpd.server_close()
        # Its children outlive a SIGTERM for seconds; nothing of the group
        # is wanted once Firefox itself has gone.
        with contextlib.suppress(ProcessLookupError):
            os.killpg(self.process.pid, signal.SIGTERM)
        with contextlib.suppress(subprocess.TimeoutExpired):
            self.process.wait(10)
        with contextlib.suppress(ProcessLookupError):
            os.killpg(self.process.pid, signal.SIGKILL)
        self.process.wait(10)

    def new_session(self, body):
        requested = body.get("capabilities", {}).get("alwaysMatch", {})
        # Marionette knows only standard capabilities and its own.
        capabilities = {k: v for k, v in requested.items()
                        if ":" not in k or k.startswith("moz:") and k != "moz:firefoxOptions"}
        capabilities.pop("browserName", None)
        result = self.marionette.command("WebDriver:NewSession",
                                         {"capabilities": {"alwaysMatch": capabilities}})
        self.session_id = result["sessionId"]
        return result

    def dispatch(self, method, path, body):
        if method == "POST" and path == "/session":
            return self.new_session(body)
        for route_method, pattern, command, id_as in _TABLE:
            if route_method != method:
                continue
            match = pattern.match(path)
            if not match:
                continue
            params = dict(body) if isinstance(body, dict) else {}
            if id_as:
                params[id_as] = match.group("id")
            if "name" in pattern.groupindex:
                params["name"] = match.group("name")
            if command == "WebDriver:ElementSendKeys" and "text" not in params:
                params["text"] = "".join(params.get("value", []))
            result = self.marionette.command(command, params)
            # Marionette wraps a bare result in {"value": ...}; WebDriver's
            # HTTP answer wraps every result in one.
            if isinstance(result, dict) and set(result) == {"value"}:
                return result["value"]
            return result
        raise MarionetteError({"error": "unknown command",
                               "message": f"no route for {method} {path}"})

    def _handler(self):
        firefox = self

        class Handler(BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def log_message(self, *args):
                pass

            def _serve(self, method):
                length = int(self.headers.get("Content-Length") or 0)
                raw = self.rfile.read(length) if length else b""
                body = json.loads(raw) if raw.strip() else {}
                try:
                    status, value = 200, firefox.dispatch(method, self.path, body)
                except MarionetteError as failure:
                    error = failure.error
                    status = _STATUS.get(error.get("error"), 500)
                    value = {"error": error.get("error", "unknown error"),
                             "message": error.get("message", ""),
                             "stacktrace": error.get("stacktrace", "")}
                data = json.dumps({"value": value}).encode()
                self.send_response(status)
                self.send_header("Content-Type", "application/json; charset=utf-8")
                self.send_header("Content-Length", str(len(data)))
                self.end_headers()
                self.wfile.write(data)

            def do_GET(self):
                self._serve("GET")

            def do_POST(self):
                self._serve("POST")

            def do_DELETE(self):
                self._serve("DELETE")

        return Handler
