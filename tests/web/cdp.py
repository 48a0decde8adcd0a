# SPDX-License-Identifier: GPL-3.0-or-later
"""Drives the installed Chromium through its DevTools protocol, with no
library but Python's own: a WebSocket client, the browser started headless
on a fresh profile, the page served from a folder by http.server on the
loopback address, keys and text typed as a user would, and the page's
canvas read back as colour numbers."""

import base64
import contextlib
import functools
import http.server
import json
import os
import re
import shutil
import socket
import struct
import subprocess
import tempfile
import threading
import time
import urllib.parse
import zlib


class WebSocket:
    """The client side of RFC 6455, text frames only, enough for DevTools."""

    def __init__(self, url, timeout=30.0):
        parts = urllib.parse.urlsplit(url)
        self.sock = socket.create_connection((parts.hostname, parts.port), timeout=timeout)
        key = base64.b64encode(os.urandom(16)).decode()
        request = (f"GET {parts.path} HTTP/1.1\r\nHost: {parts.hostname}:{parts.port}\r\n"
                   "Upgrade: websocket\r\nConnection: Upgrade\r\n"
                   f"Sec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n\r\n")
        self.sock.sendall(request.encode())
        self.buffer = b""
        while b"\r\n\r\n" not in self.buffer:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise ConnectionError("the browser closed the connection during the handshake")
            self.buffer += chunk
        head, self.buffer = self.buffer.split(b"\r\n\r\n", 1)
        if b" 101 " not in head.split(b"\r\n")[0]:
            raise ConnectionError("no WebSocket: " + head.decode(errors="replace"))

    def _read(self, count):
        while len(self.buffer) < count:
            chunk = self.sock.recv(1 << 20)
            if not chunk:
                raise ConnectionError("the browser closed the connection")
            self.buffer += chunk
        data, self.buffer = self.buffer[:count], self.buffer[count:]
        return data

    def send(self, text):
        payload = text.encode()
        header = bytes([0x81])
        length = len(payload)
        if length < 126:
            header += bytes([0x80 | length])
        elif length < 1 << 16:
            header += bytes([0x80 | 126]) + struct.pack(">H", length)
        else:
            header += bytes([0x80 | 127]) + struct.pack(">Q", length)
        mask = os.urandom(4)
        masked = bytes(b ^ mask[i % 4] for i, b in enumerate(payload))
        self.sock.sendall(header + mask + masked)

    def receive(self):
        message = b""
        while True:
            first, second = self._read(2)
            length = second & 0x7F
            if length == 126:
                length = struct.unpack(">H", self._read(2))[0]
            elif length == 127:
                length = struct.unpack(">Q", self._read(8))[0]
            mask = self._read(4) if second & 0x80 else None
            payload = self._read(length)
            if mask:
                payload = bytes(b ^ mask[i % 4] for i, b in enumerate(payload))
            opcode = first & 0x0F
            if opcode == 0x8:
                raise ConnectionError("the browser closed the WebSocket")
            if opcode == 0x9:  # ping: answer, go on
                continue
            if opcode in (0x0, 0x1, 0x2):
                message += payload
                if first & 0x80:
                    return message.decode()

    def close(self):
        with contextlib.suppress(OSError):
            self.sock.close()


class SiteServer:
    """The site's folder served on 127.0.0.1 at a free port, as
    `python3 -m http.server` serves it (at `port` if given: a site that
    comes back where it was)."""

    def __init__(self, folder, port=0, held=()):
        # Requests of the files named in `held` get their answer only once
        # release() is called (a slow network for those files alone).
        self.released = threading.Event()
        handler = functools.partial(QuietHandler, directory=folder, held=held, released=self.released)
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
        self.port = self.server.server_address[1]
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def url(self, path=""):
        return f"http://127.0.0.1:{self.port}/{path}"

    def release(self):
        self.released.set()

    def close(self):
        self.released.set()
        self.server.shutdown()
        self.server.server_close()


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm",
                      ".webmanifest": "application/manifest+json"}

    def __init__(self, *args, held=(), released=None, **named):
        self.held = held
        self.released = released
        super().__init__(*args, **named)

    def log_message(self, *args):
        pass

    def end_headers(self):
        # Every load fetches the page afresh, as a first visit would.
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def send_head(self):
        """A file's .zst or .gz made when the site was built, sent compressed
        to a browser that takes zstd or gzip, as a server set up as the
        README says sends it."""
        path = self.translate_path(self.path)
        if os.path.basename(path) in self.held:
            self.released.wait()
        accepted = [part.split(";")[0].strip() for part in self.headers.get("Accept-Encoding", "").split(",")]
        coding = next((c for c, suffix in (("zstd", ".zst"), ("gzip", ".gz"))
                       if c in accepted and os.path.isfile(path) and os.path.isfile(path + suffix)), None)
        if not coding:
            return super().send_head()
        file = open(path + (".zst" if coding == "zstd" else ".gz"), "rb")
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", coding)
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Content-Length", str(os.fstat(file.fileno()).st_size))
        self.end_headers()
        return file


class Browser:
    """Headless Chromium on a new empty profile, one page attached."""

    def __init__(self, chromium="chromium", timeout=60.0, extra=()):
        self.profile = tempfile.mkdtemp(prefix="zerlin-chromium-")
        self.downloads = os.path.join(self.profile, "downloads")
        os.makedirs(self.downloads)
        flags = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--disable-default-apps", "--mute-audio", "--remote-debugging-port=0",
                 f"--user-data-dir={self.profile}", "--window-size=1400,1100", *extra]
        if os.geteuid() == 0:
            flags.append("--no-sandbox")
        self.process = subprocess.Popen([chromium, *flags, "about:blank"], stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        self.timeout = timeout
        url = self._devtools_url()
        self.ws = WebSocket(url, timeout=timeout)
        self.next_id = 0
        self.events = []
        target = self.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        self.session = self.call("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        self.call("Browser.setDownloadBehavior",
                  {"behavior": "allow", "downloadPath": self.downloads, "eventsEnabled": True})
        for domain in ("Page", "Runtime"):
            self.send(f"{domain}.enable")

    def _devtools_url(self):
        deadline = time.monotonic() + self.timeout
        seen = b""
        while time.monotonic() < deadline:
            line = self.process.stderr.readline()
            if not line:
                break
            seen += line
            found = re.search(rb"DevTools listening on (ws://\S+)", line)
            if found:
                # The browser goes on writing to its standard error.
                threading.Thread(target=self._drain, daemon=True).start()
                return found.group(1).decode()
        raise RuntimeError("Chromium gave no DevTools address: " + seen.decode(errors="replace"))

    def _drain(self):
        for _ in iter(self.process.stderr.readline, b""):
            pass

    def call(self, method, params=None, session=None):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        self.ws.send(json.dumps(message))
        while True:
            answer = json.loads(self.ws.receive())
            if answer.get("id") == self.next_id:
                if "error" in answer:
                    raise RuntimeError(f"{method}: {answer['error']}")
                return answer.get("result", {})
            self.events.append(answer)

    def send(self, method, params=None):
        """A command to the page."""
        return self.call(method, params, self.session)

    def wait_event(self, method, condition=lambda params: True, timeout=None):
        deadline = time.monotonic() + (timeout or self.timeout)
        while time.monotonic() < deadline:
            for index, event in enumerate(self.events):
                if event.get("method") == method and condition(event.get("params", {})):
                    del self.events[: index + 1]
                    return event["params"]
            self.ws.sock.settimeout(max(0.01, deadline - time.monotonic()))
            try:
                self.events.append(json.loads(self.ws.receive()))
            except socket.timeout:
                break
            finally:
                self.ws.sock.settimeout(self.timeout)
        raise TimeoutError(f"no {method} within the time")

    def evaluate(self, expression, await_promise=False):
        result = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": await_promise})
        if "exceptionDetails" in result:
            raise RuntimeError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def wait_for(self, expression, timeout=None, interval=0.01):
        deadline = time.monotonic() + (timeout or self.timeout)
        while time.monotonic() < deadline:
            value = self.evaluate(expression)
            if value:
                return value
            time.sleep(interval)
        raise TimeoutError(f"not true in time: {expression}")

    def open(self, url):
        self.events.clear()
        self.send("Page.navigate", {"url": url})
        self.wait_event("Page.loadEventFired")

    def screenshot(self, path):
        data = self.send("Page.captureScreenshot", {"format": "png"})["data"]
        with open(path, "wb") as file:
            file.write(base64.b64decode(data))

    def close(self):
        with contextlib.suppress(Exception):
            self.call("Browser.close")
        self.ws.close()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)


# Keys as Input.dispatchKeyEvent wants them: key, code, Windows key code.
SPECIAL_KEYS = {
    "Enter": ("Enter", "Enter", 13), "Esc": ("Escape", "Escape", 27), "BS": ("Backspace", "Backspace", 8),
    "Tab": ("Tab", "Tab", 9), "Up": ("ArrowUp", "ArrowUp", 38), "Down": ("ArrowDown", "ArrowDown", 40),
    "Left": ("ArrowLeft", "ArrowLeft", 37), "Right": ("ArrowRight", "ArrowRight", 39),
    "Del": ("Delete", "Delete", 46), "PgUp": ("PageUp", "PageUp", 33), "PgDn": ("PageDown", "PageDown", 34),
    "F2": ("F2", "F2", 113), "F12": ("F12", "F12", 123),
    "F1": ("F1", "F1", 112), "F5": ("F5", "F5", 116), "F8": ("F8", "F8", 119), "F11": ("F11", "F11", 122),
}


def key_events(name):
    """The key-down and key-up of one key: a special key's name ("Down",
    "Ctrl-X", "Alt-Enter", "Shift-F12") or one character, typed as a keyboard
    types it."""
    modifiers = 0
    while True:
        if name.startswith("Ctrl-") and len(name) > 5:
            modifiers |= 2
            name = name[5:]
        elif name.startswith("Alt-") and len(name) > 4:
            modifiers |= 1
            name = name[4:]
        elif name.startswith("Shift-") and len(name) > 6:
            modifiers |= 8
            name = name[6:]
        else:
            break
    if name in SPECIAL_KEYS:
        key, code, virtual = SPECIAL_KEYS[name]
        down = {"type": "rawKeyDown", "key": key, "code": code, "windowsVirtualKeyCode": virtual}
    elif len(name) == 1:
        char = name
        code = f"Key{char.upper()}" if char.isascii() and char.isalpha() else (
            f"Digit{char}" if char.isdigit() else "")
        virtual = ord(char.upper()) if char.isascii() and char.isalnum() else 0
        if modifiers & 2:
            down = {"type": "rawKeyDown", "key": char.lower(), "code": code, "windowsVirtualKeyCode": virtual}
        else:
            down = {"type": "keyDown", "key": char, "code": code, "windowsVirtualKeyCode": virtual,
                    "text": char, "unmodifiedText": char}
    else:
        raise ValueError(f"no such key: {name}")
    down["modifiers"] = modifiers
    up = {"type": "keyUp", "key": down["key"], "code": down["code"],
          "windowsVirtualKeyCode": down["windowsVirtualKeyCode"], "modifiers": modifiers}
    return down, up


def decode_indexed_png(path):
    """The colour numbers of an 8-bit indexed PNG (the program's screenshots),
    with its width and height."""
    return decode_png(path, colour_types=(3,))


def decode_png(path, colour_types=(0, 3)):
    """The bytes of an 8-bit grey or indexed PNG, one a pixel, with its width
    and height."""
    with open(path, "rb") as file:
        data = file.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    position = 8
    idat = b""
    width = height = 0
    while position < len(data):
        length, kind = struct.unpack(">I4s", data[position:position + 8])
        body = data[position + 8:position + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour_type = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour_type not in colour_types or body[12] != 0:
                raise ValueError(f"{path}: not an 8-bit {'indexed' if colour_types == (3,) else 'grey'} PNG")
        elif kind == b"IDAT":
            idat += body
        position += 12 + length
    raw = zlib.decompress(idat)
    rows = []
    previous = bytearray(width)
    stride = width + 1
    for y in range(height):
        kind = raw[y * stride]
        line = bytearray(raw[y * stride + 1:(y + 1) * stride])
        for x in range(width):
            left = line[x - 1] if x > 0 else 0
            up = previous[x]
            corner = previous[x - 1] if x > 0 else 0
            if kind == 1:
                line[x] = (line[x] + left) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + up) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[x] = (line[x] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        rows.append(bytes(line))
        previous = line
    return b"".join(rows), width, height


PALETTE = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
           0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF]


def write_indexed_png(path, pixels, width=640, height=480):
    """Colour numbers as the program's screenshots are written (a number
    outside the palette, 255, shows as colour 13)."""
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    palette = b"".join(struct.pack(">I", colour)[1:] for colour in PALETTE)
    rows = b"".join(b"\0" + bytes(p if p < 16 else 13 for p in pixels[y * width:(y + 1) * width])
                    for y in range(height))
    with open(path, "wb") as file:
        file.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 3, 0, 0, 0)) +
                   chunk(b"PLTE", palette) + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
