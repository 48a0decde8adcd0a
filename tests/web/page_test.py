#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The web page in real headless Chromium: keys typed through the DevTools
protocol must give the screen a headless run of the same keys gives, pixel
for pixel; the hard copy's download must be the headless --printer stream
byte for byte, with its picture as escp2png draws it; F12's download must be
the headless screenshot; a name typed through an input method must appear as
the same name typed in the window; a definition file named in the address or
chosen with the file picker must be read; the picture dragged and the wheel
turned with the mouse must give the screen of the same drags and notches in
a headless run's key script; the floating-point dialogue of formulas that
overflow, underflow or compute an invalid operation must come and be
answered as in a headless run; the screen must fit windows of any size,
and on a phone with touch events taps, the bar of keys, the device's
keyboard, a finger and two fingers must give the headless screens of the
same keys, drags and wheel notches; the page's links to its licence and
source must resolve; with the glyphs that are not built into the program's
code held back, the first screen must be the program's and text that needs
them must wait for them.

    page_test.py SCENARIO --site DIR --morvat PATH --escp2png PATH --out DIR

SCENARIO is one of: menus, stop, hardcopy, screen, japanese, file, mouse,
fpdialogue, fit, touch."""

import argparse
import base64
import gzip
import io
import json
import os
import re
import shutil
import subprocess
import sys
import tarfile
import time
import urllib.error
import urllib.parse
import urllib.request
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402

CLOCK = "2026-12-19 06:08"
EXAMPLES = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples"))

# The page has taken every key and the program waits for the next.
IDLE = ("window.Module && Module.zerlinPage && Module.zerlinPage.events.length === 0 &&"
        " Module.zerlinPage.waiter !== null")

# The canvas read back as colour numbers (255: a colour of no palette entry),
# as it was when the program waited for a key after the last one, where a
# headless run ends; READ_LIVE_SCREEN reads it as it is now, after the menu's
# idle rounds since then.
READ_SCREEN_OF = """(() => {
  const page = Module.zerlinPage;
  const rgba = %s;
  const numbers = new Map(page.PALETTE.map((colour, index) => [colour, index]));
  const out = new Uint8Array(640 * 480);
  for (let i = 0; i < out.length; ++i) {
    const number = numbers.get(rgba[4 * i] << 16 | rgba[4 * i + 1] << 8 | rgba[4 * i + 2]);
    out[i] = number === undefined ? 255 : number;
  }
  let text = '';
  for (let i = 0; i < out.length; i += 0x8000) text += String.fromCharCode.apply(null, out.subarray(i, i + 0x8000));
  return btoa(text);
})()"""
READ_SCREEN = READ_SCREEN_OF % "page.canvasAfterInput.data"
READ_LIVE_SCREEN = READ_SCREEN_OF % "page.context.getImageData(0, 0, page.WIDTH, page.HEIGHT).data"
# The first pixel below the title line.
BELOW_TITLE = 640 * 16

# Keys of the scenarios: a key's name, or "text:" and characters typed one
# key each.
NAME = ["Enter", "text:w", "Enter"]
FORMULA = ["Up", "Enter"] + ["Del"] * 20 + ["text:X*Y/2", "Enter", "Down"]
GRID_40 = ["Down"] * 19 + ["Enter", "Enter", "text:40", "Enter"] + ["Down"] * 4 + ["Enter"]
AREA_MENU = ["Down", "Enter", "Down", "Ctrl-X"]
AREA_CLOSE = ["Down"] * 10 + ["Enter", "Up"]
TO_DRAW_FROM_GRID = ["Up"] * 3
TO_DRAW_FROM_NAME = ["Down"] * 16
TO_HARDCOPY_FROM_DRAW = ["Down"] * 5


class Failure(Exception):
    pass


def pick_file(run, name):
    """Chooses the example `name` with the page's file picker and waits for
    the page to start anew with it."""
    document = run.browser.send("DOM.getDocument")
    node = run.browser.send("DOM.querySelector", {"nodeId": document["root"]["nodeId"], "selector": "#zerlin-file"})
    run.browser.events.clear()
    run.browser.send("DOM.setFileInputFiles", {"nodeId": node["nodeId"],
                                               "files": [os.path.abspath(os.path.join(EXAMPLES, name))]})
    run.browser.wait_event("Page.loadEventFired")
    run.record_canvas()


def headless_script(keys):
    script = ""
    for key in keys:
        if key.startswith("text:"):
            script += key[5:].replace("{", "{{")
        else:
            script += "{" + key + "}"
    return script


class Run:
    def __init__(self, options):
        self.options = options
        self.out = options.out
        shutil.rmtree(self.out, ignore_errors=True)
        os.makedirs(self.out)
        self.server = cdp.SiteServer(options.site)
        self.browser = cdp.Browser()

    def close(self):
        self.browser.close()
        self.server.close()

    def open(self, query=""):
        separator = "&" if query else ""
        self.browser.open(self.server.url(f"index.html?clock={CLOCK.replace(' ', '%20')}{separator}{query}"))
        self.record_canvas()

    def record_canvas(self):
        self.browser.wait_for(IDLE)
        self.browser.evaluate("Module.zerlinPage.recordCanvas = true")

    def press(self, name):
        down, up = cdp.key_events(name)
        self.browser.send("Input.dispatchKeyEvent", down)
        self.browser.send("Input.dispatchKeyEvent", up)

    def type(self, keys):
        for key in keys:
            names = list(key[5:]) if key.startswith("text:") else [key]
            for name in names:
                self.press(name)
                self.browser.wait_for(IDLE)

    def screen(self):
        return base64.b64decode(self.browser.evaluate(READ_SCREEN))

    def live_screen(self):
        return base64.b64decode(self.browser.evaluate(READ_LIVE_SCREEN))

    def headless(self, name, keys, arguments=(), cwd=None, printer=None):
        shot = os.path.join(self.out, name + "-headless.png")
        command = [self.options.morvat, *arguments, "--headless", "--clock", CLOCK, "--keys", keys,
                   "--screenshot", shot]
        if printer:
            command += ["--printer", printer]
        done = subprocess.run(command, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        if done.returncode != 0:
            raise Failure(f"headless run {name} failed: {done.stderr.decode(errors='replace')}")
        pixels, width, height = cdp.decode_indexed_png(shot)
        assert (width, height) == (640, 480)
        return pixels

    def compare(self, name, page, reference, start=0):
        """The page's screen against the headless one, exactly, from pixel
        `start` on (BELOW_TITLE: below the title line)."""
        if page[start:] == reference[start:]:
            print(f"{name}: the page's canvas equals the headless screen" + (" below the title line" if start else ""))
            return
        self.browser.screenshot(os.path.join(self.out, name + "-browser.png"))
        cdp.write_indexed_png(os.path.join(self.out, name + "-page.png"), page)
        differing = [i for i in range(start, len(reference)) if page[i] != reference[i]]
        first = differing[0]
        raise Failure(f"{name}: {len(differing)} pixels differ, the first at ({first % 640}, {first // 640}):"
                      f" page {page[first]}, headless {reference[first]} (see {self.out})")

    def wait_download(self, suffix):
        done = self.browser.wait_event("Browser.downloadProgress", lambda p: p.get("state") == "completed")
        path = os.path.join(self.browser.downloads, done["guid"])
        if not os.path.exists(path):
            names = [n for n in os.listdir(self.browser.downloads) if n.endswith(suffix)]
            if not names:
                raise Failure(f"no download ending in {suffix} in {self.browser.downloads}")
            path = os.path.join(self.browser.downloads, names[0])
        with open(path, "rb") as file:
            return file.read()

    def canvas_point(self, x, y):
        """The page's point at the middle of screen pixel (x, y), which may
        lie off the screen."""
        left, top, width, height = self.browser.evaluate(
            "(() => { const r = Module.zerlinPage.canvas.getBoundingClientRect();"
            " return [r.left, r.top, r.width, r.height]; })()")
        return left + (x + 0.5) * width / 640, top + (y + 0.5) * height / 480

    def mouse(self, kind, point, **more):
        self.browser.send("Input.dispatchMouseEvent", {"type": kind, "x": point[0], "y": point[1], **more})

    def drag(self, start, end, motions):
        """The left button pressed at screen pixel `start`, the pointer moved
        to `end` in `motions` steps as a hand moves it (the program takes
        them as they come, merged while it draws), the button let go."""
        (x0, y0), (x1, y1) = start, end
        self.mouse("mousePressed", self.canvas_point(x0, y0), button="left", buttons=1, clickCount=1)
        for n in range(1, motions + 1):
            point = self.canvas_point(x0 + (x1 - x0) * n // motions, y0 + (y1 - y0) * n // motions)
            self.mouse("mouseMoved", point, button="left", buttons=1)
        self.mouse("mouseReleased", self.canvas_point(x1, y1), button="left", buttons=0, clickCount=1)
        self.browser.wait_for(IDLE)

    def wheel(self, x, y, notches, shift=False):
        """Notches of the wheel at screen pixel (x, y), one event each as a
        wheel gives them (100 pixels a notch, Chrome's), with Shift held."""
        for _ in range(abs(notches)):
            self.mouse("mouseWheel", self.canvas_point(x, y), deltaX=0, deltaY=-100 if notches > 0 else 100,
                       modifiers=8 if shift else 0)
        self.browser.wait_for(IDLE)

    def wheel_events(self, x, y, events):
        """Wheel events made by the page at screen pixel (x, y), with what
        each dictionary gives, as a browser gives them that counts no notches
        of its own (no wheelDeltaY)."""
        self.browser.evaluate("""(events => {
          const page = Module.zerlinPage;
          const r = page.canvas.getBoundingClientRect();
          for (const e of events) {
            const wheel = new WheelEvent('wheel', {clientX: r.left + %r * r.width / 640,
              clientY: r.top + %r * r.height / 480, bubbles: true, cancelable: true, ...e});
            Object.defineProperties(wheel, {wheelDeltaX: {value: undefined}, wheelDeltaY: {value: undefined}});
            page.screen.dispatchEvent(wheel);
          }
        })(%s)""" % (x + 0.5, y + 0.5, json.dumps(events)))
        self.browser.wait_for(IDLE)

    def click(self, selector):
        """A real click at the middle of the element."""
        box = self.browser.evaluate(f"(() => {{ const e = document.querySelector('{selector}');"
                                    " e.scrollIntoView(); const r = e.getBoundingClientRect();"
                                    " return [r.left + r.width / 2, r.top + r.height / 2]; })()")
        for kind in ("mousePressed", "mouseReleased"):
            self.browser.send("Input.dispatchMouseEvent",
                              {"type": kind, "x": box[0], "y": box[1], "button": "left", "clickCount": 1})


def scenario_menus(run):
    """Menus opened and moved in, a name, a formula, the grid at 40 lines and
    Draw."""
    run.open()
    midway = AREA_MENU
    run.type(midway)
    run.compare("menus-area", run.screen(), run.headless("menus-area", headless_script(midway)))
    keys = midway + AREA_CLOSE + NAME + FORMULA + GRID_40 + TO_DRAW_FROM_GRID + ["Enter"]
    run.type(keys[len(midway):])
    drawn = run.headless("menus-draw", headless_script(keys))
    run.compare("menus-draw", run.screen(), drawn)
    # The menu loop runs on by itself while no key comes; the picture, which
    # reaches into the edit row, stays as it was drawn.
    time.sleep(1)
    run.compare("menus-draw-after-a-pause", run.live_screen(), drawn, BELOW_TITLE)
    tones = run.browser.evaluate("Module.zerlinPage.tones.length")
    if tones < 1:
        raise Failure("Draw gave no beep on the page")


def scenario_stop(run):
    """E typed while the surface is drawn stops it where the program next
    looks for a key: the same screen as a headless run whose E comes at that
    look. The page holds the program at its first yield to the browser in
    the drawing, so that the E surely comes while it draws; the processor is
    slowed down meanwhile, so that even a fast one draws longer than the
    frame after which the program yields."""
    run.open()
    before = NAME + FORMULA + GRID_40 + TO_DRAW_FROM_GRID
    run.type(before)
    run.browser.evaluate("""(() => {
      const page = Module.zerlinPage;
      const soon = page.soon;
      const yields = page.yieldCount;
      page.soon = function(f) {
        if (page.yieldCount === yields) return soon(f);
        page.soon = soon;
        page.heldYield = f;
      };
      window.releaseYield = () => { const f = page.heldYield; page.heldYield = null; soon(f); };
    })()""")
    run.browser.send("Emulation.setCPUThrottlingRate", {"rate": 20})
    run.press("Enter")
    try:
        run.browser.wait_for("!!Module.zerlinPage.heldYield", timeout=20)
    except TimeoutError:
        raise Failure("the drawing never let the page take a key (it ended within one frame)")
    run.press("E")
    run.browser.evaluate("releaseYield()")
    run.browser.wait_for(IDLE)
    run.browser.send("Emulation.setCPUThrottlingRate", {"rate": 1})
    page = run.screen()
    whole = run.headless("stop-whole", headless_script(before + ["Enter"]))
    if page == whole:
        raise Failure("E did not stop the drawing")
    for check in range(1, 200):
        reference = run.headless("stop", headless_script(before + ["Enter"]) + "{Busy:E:%d}" % check)
        if reference == page:
            print(f"stop: the page's canvas equals the headless screen with E at busy check {check}")
            run.browser.screenshot(os.path.join(run.out, "stop-browser.png"))
            return
        if reference == whole:
            break
    run.compare("stop", page, reference)


def scenario_hardcopy(run):
    """HardCopy after Draw: the printer's stream offered as a download equals
    the headless --printer file, and its picture is the page escp2png draws."""
    run.open()
    keys = NAME + TO_DRAW_FROM_NAME + ["Enter"] + TO_HARDCOPY_FROM_DRAW + ["Enter"]
    run.type(keys)
    stream_path = os.path.join(run.out, "hardcopy-headless.prn")
    reference = run.headless("hardcopy", headless_script(keys), printer=stream_path)
    run.compare("hardcopy", run.screen(), reference)
    run.browser.wait_for("!!document.getElementById('zerlin-printout-link')")
    name = run.browser.evaluate("document.getElementById('zerlin-printout-link').download")
    if name != "zerlin-printer.prn":
        raise Failure(f"the stream is offered as {name!r}, not as zerlin-printer.prn")
    run.click("#zerlin-printout-link")
    downloaded = run.wait_download(".prn")
    with open(stream_path, "rb") as file:
        expected = file.read()
    with open(os.path.join(run.out, "hardcopy-page.prn"), "wb") as file:
        file.write(downloaded)
    if downloaded != expected:
        raise Failure(f"the downloaded stream ({len(downloaded)} bytes) is not the headless one ({len(expected)})")
    print(f"hardcopy: the downloaded zerlin-printer.prn equals the headless --printer stream ({len(expected)} bytes)")
    picture_path = os.path.join(run.out, "hardcopy-escp2png.png")
    subprocess.run([run.options.escp2png, stream_path, picture_path], check=True)
    grey, width, height = cdp.decode_png(picture_path)
    shown = base64.b64decode(run.browser.evaluate(
        "(() => { const c = document.querySelector('.zerlin-printout-picture[data-copy=\"1\"]');"
        " const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;"
        " const g = new Uint8Array(c.width * c.height); for (let i = 0; i < g.length; ++i) g[i] = d[4 * i];"
        " let t = ''; for (let i = 0; i < g.length; i += 0x8000) t += String.fromCharCode.apply(null,"
        " g.subarray(i, i + 0x8000)); return btoa(t); })()"))
    size = run.browser.evaluate("(() => { const c = document.querySelector('.zerlin-printout-picture[data-copy=\"1\"]');"
                                " return [c.width, c.height]; })()")
    if tuple(size) != (width, height) or shown != grey:
        raise Failure(f"the page's picture of the paper ({size}) is not escp2png's ({width} x {height})")
    print(f"hardcopy: the page's picture of the paper equals escp2png's ({width} x {height})")
    run.browser.screenshot(os.path.join(run.out, "hardcopy-page.png"))


def scenario_screen(run):
    """F12 downloads the screen as an indexed PNG equal to the headless
    screenshot; the program does not see the key. Shift+F12 (SVG) is
    refused with a note."""
    run.open()
    keys = NAME + TO_DRAW_FROM_NAME + ["Enter"]
    run.type(keys)
    run.press("F12")
    png = run.wait_download(".png")
    path = os.path.join(run.out, "screen-page.png")
    with open(path, "wb") as file:
        file.write(png)
    pixels, width, height = cdp.decode_indexed_png(path)
    reference = run.headless("screen", headless_script(keys))
    if (width, height) != (640, 480) or pixels != reference:
        raise Failure("the downloaded screen is not the headless screenshot")
    run.browser.wait_for(IDLE)
    run.compare("screen", run.screen(), reference)
    print("screen: F12's download equals the headless screenshot, palette index for colour number")
    # Shift+F12 asks for an SVG, which the page cannot write: it says so and
    # the program goes on.
    run.press("Shift-F12")
    note = run.browser.wait_for("document.getElementById('zerlin-note').textContent.includes('not saved') &&"
                                " document.getElementById('zerlin-note').textContent")
    run.type(["Down"])
    print(f"screen: Shift+F12 says {note!r}, and the program goes on")


def scenario_japanese(run):
    """A name typed through the input method: composed, then committed."""
    run.open()
    run.type(["Enter"])
    # The console cursor's box: an underline over the bottom two rows of its
    # cell, in light grey, as the window draws it.
    cursor = run.browser.evaluate(
        "(() => { const p = Module.zerlinPage, c = p.canvas.getBoundingClientRect(),"
        " b = p.cursorBox.getBoundingClientRect(), s = c.height / 480;"
        " return [p.cursor.row, Math.round((b.top - c.top) / s), Math.round(b.width / s),"
        " Math.round(b.height / s), getComputedStyle(p.cursorBox).backgroundColor]; })()")
    row, top, width, height, colour = cursor
    if top != row * 16 + 14 or (width, height) != (8, 2) or colour != "rgb(170, 170, 170)":
        raise Failure(f"the cursor is not the console's underline (row, top, width, height, colour): {cursor}")
    run.browser.send("Input.imeSetComposition", {"text": "にほん", "selectionStart": 3, "selectionEnd": 3})
    composing = run.browser.evaluate("Module.zerlinPage.composing && Module.zerlinPage.input.style.opacity")
    run.browser.screenshot(os.path.join(run.out, "japanese-composing.png"))
    if composing != "1":
        raise Failure("the composition is not shown at the cursor")
    run.browser.send("Input.imeSetComposition", {"text": "日本", "selectionStart": 2, "selectionEnd": 2})
    run.browser.send("Input.insertText", {"text": "日本"})
    run.browser.wait_for(IDLE)
    run.type(["Enter"] + ["Down"] * 16 + ["Enter"])
    keys = "{Enter}日本{Enter}" + "{Down}" * 16 + "{Enter}"
    run.compare("japanese", run.screen(), run.headless("japanese", keys))
    run.browser.screenshot(os.path.join(run.out, "japanese-page.png"))


def scenario_file(run):
    """?file= with -M and -C as address options, F2 saving the definition,
    then a file chosen with the file picker and one dropped on the page."""
    keys = NAME + TO_DRAW_FROM_NAME + ["Enter"]
    run.open("file=examples/gauss.fx&M=1&C=12")
    reference_start = run.headless("file-start", "", ["gauss.fx", "-M", "-C12"], cwd=EXAMPLES)
    run.compare("file-start", run.screen(), reference_start)
    pointer = run.browser.evaluate("Module.zerlinPage.pointerCanvas.style.visibility")
    if pointer != "visible":
        raise Failure("-M: the pointer is not shown over the canvas")
    run.type(keys)
    run.compare("file-draw", run.screen(), run.headless("file-draw", headless_script(keys), ["gauss.fx", "-M", "-C12"],
                                                         cwd=EXAMPLES))
    run.browser.screenshot(os.path.join(run.out, "file-page.png"))

    # F2: the definition saved in the program's folder comes as a download,
    # the file a headless run saves.
    run.press("F2")
    saved = run.wait_download(".fx")
    expected_path = os.path.join(run.out, "file-saved-headless.fx")
    run.headless("file-saved", headless_script(keys), ["gauss.fx", "-M", "-C12", "--save-definition", expected_path],
                 cwd=EXAMPLES)
    with open(expected_path, "rb") as file:
        expected = file.read()
    if saved != expected:
        raise Failure(f"F2's download ({len(saved)} bytes) is not the definition a headless run saves")
    note = run.browser.evaluate("document.getElementById('zerlin-note').textContent")
    if "definition saved as" not in note:
        raise Failure(f"F2 gave no note of the saved definition: {note!r}")
    print(f"file: F2's download equals the definition a headless run saves ({len(saved)} bytes); note: {note}")

    # The picker: the page starts anew with the chosen file.
    pick_file(run, "saddle.fx")
    run.compare("file-picked", run.screen(), run.headless("file-picked", "", ["saddle.fx", "-M", "-C12"], cwd=EXAMPLES))

    # A file dropped on the page: the same. Its axis names are Japanese.
    run.browser.events.clear()
    data = {"items": [], "files": [os.path.join(EXAMPLES, "japanese.fx")], "dragOperationsMask": 1}
    for kind in ("dragEnter", "dragOver", "drop"):
        run.browser.send("Input.dispatchDragEvent", {"type": kind, "x": 300, "y": 300, "data": data})
    run.browser.wait_event("Page.loadEventFired")
    run.record_canvas()
    run.type(keys)
    run.compare("file-dropped", run.screen(), run.headless("file-dropped", headless_script(keys),
                                                           ["japanese.fx", "-M", "-C12"], cwd=EXAMPLES))
    run.browser.screenshot(os.path.join(run.out, "file-dropped-browser.png"))


def scenario_fpdialogue(run):
    """Formulas whose computation overflows, underflows or makes an invalid
    operation, drawn at 40 grid lines: the page, whose machine keeps no
    exception flags, asks as the program does (the same screen with the
    question), the answer Y goes on to the next question, and E there stops
    the drawing. Where the questions are few (at a corner of the surface),
    Y to each draws the whole picture with the summary of the problems."""
    cases = [(formula, ["Y", "E"]) for formula in ("Exp(X*1000)", "(X*10)^400", "Exp(-X*1000)", "ASin(2)*X")]
    # The second: two questions in each family, and a key for the summary
    # of the first.
    cases += [("ASin(X*Y/11.19)*2", ["Y"] * 2), ("Exp(X*Y*63.5)*0+Y", ["Y"] * 5)]
    for formula, answers in cases:
        run.open()
        name = "fpdialogue-" + "".join(c if c.isalnum() else "_" for c in formula)
        keys = NAME + ["Up", "Enter"] + ["Del"] * 20 + ["text:" + formula, "Enter", "Down"] + GRID_40
        keys += TO_DRAW_FROM_GRID + ["Enter"]
        run.type(keys)
        run.compare(f"{name}-asked", run.screen(), run.headless(f"{name}-asked", headless_script(keys)))
        for n, answer in enumerate(answers, 1):
            keys.append("text:" + answer)
            run.type([keys[-1]])
            if answer == "E" or n == len(answers):
                step = f"{name}-{'stopped' if answer == 'E' else 'drawn'}"
                run.compare(step, run.screen(), run.headless(step, headless_script(keys)))


def scenario_mouse(run):
    """The live view: the picture dragged with the left button in many small
    motions, the wheel turned over parameter A (once with Shift), a drag let
    go below the screen, and the view's keys (Ctrl+arrows, PgUp, Ctrl+PgDn).
    After each the canvas equals the headless run of the same key script,
    the drags and notches written {Drag:...} and {Wheel:...}."""
    arguments = ["example.fx"]  # parameters A=2.0 and B=A*X/10
    run.open("file=examples/example.fx")
    keys = ["Enter", "text:live", "Enter"] + ["Down"] * 16 + ["Enter"]
    run.type(keys)
    script = headless_script(keys)

    # A press off the screen and its release over the picture do nothing.
    header = run.browser.evaluate("(() => { const r = document.querySelector('h1').getBoundingClientRect();"
                                  " return [r.left + r.width / 2, r.top + r.height / 2]; })()")
    run.mouse("mousePressed", header, button="left", buttons=1, clickCount=1)
    run.mouse("mouseMoved", run.canvas_point(420, 300), button="left", buttons=1)
    run.mouse("mouseReleased", run.canvas_point(420, 300), button="left", buttons=0, clickCount=1)
    run.drag((400, 300), (450, 330), 50)
    script += "{Drag:400,300,450,330}"
    run.compare("mouse-drag", run.screen(), run.headless("mouse-drag", script, arguments, cwd=EXAMPLES))

    run.wheel(60, 88, 3)
    run.wheel(60, 88, 1, shift=True)
    script += "{Wheel:60,88,3}{Wheel:60,88,1,Shift}"
    run.compare("mouse-wheel", run.screen(), run.headless("mouse-wheel", script, arguments, cwd=EXAMPLES))

    # Wheels that count no notches of their own: a touchpad's small motions add
    # up, 100 pixels a notch; three lines are a notch; with Shift the motion
    # may come sideways. Half a notch left over is dropped after a pause.
    run.wheel_events(60, 88, [{"deltaY": -25}] * 10 + [{"deltaMode": 1, "deltaY": -3},
                                                       {"deltaX": -100, "shiftKey": True}])
    time.sleep(0.5)
    run.wheel_events(60, 88, [{"deltaY": -50}])
    script += "{Wheel:60,88,3}{Wheel:60,88,1,Shift}"
    run.compare("mouse-wheel-kinds", run.screen(), run.headless("mouse-wheel-kinds", script, arguments, cwd=EXAMPLES))

    # Past the screen's bottom edge the pointer is held at its last row, and
    # the release below the screen ends the drag: the pointer moved over the
    # picture afterwards turns nothing.
    run.drag((300, 400), (280, 486), 20)
    run.mouse("mouseMoved", run.canvas_point(350, 300))
    run.browser.wait_for(IDLE)
    script += "{Drag:300,400,280,479}"
    run.compare("mouse-edge", run.screen(), run.headless("mouse-edge", script, arguments, cwd=EXAMPLES))

    view_keys = ["Ctrl-Left", "Ctrl-Up"] + ["Up"] * 14 + ["PgUp", "Ctrl-PgDn"] + ["Down"] * 14
    run.type(view_keys)
    script += headless_script(view_keys)
    run.compare("mouse-keys", run.screen(), run.headless("mouse-keys", script, arguments, cwd=EXAMPLES))
    run.browser.screenshot(os.path.join(run.out, "mouse-page.png"))


PHONE = {"width": 360, "height": 740, "deviceScaleFactor": 3, "mobile": True}


def fit_of_screen(run):
    """The canvas's size in CSS pixels, its rendering, the page's width and
    the device pixels per screen pixel."""
    return run.browser.evaluate(
        "(() => { const c = Module.zerlinPage.canvas, r = c.getBoundingClientRect();"
        " return {width: r.width, height: r.height, left: r.left, rendering: c.style.imageRendering,"
        " pageWidth: document.documentElement.scrollWidth,"
        " devicePixels: r.width * window.devicePixelRatio / 640}; })()")


def scenario_fit(run):
    """The screen fits the window: a desktop at one and two device pixels a
    CSS pixel at whole scales, a window too small for one device pixel a
    pixel scaled down smooth, a phone at its width. None is wider than the
    window, and none of them wants the page scrolled sideways. Without a
    touch screen the bar of keys is not shown."""
    run.open()
    if run.browser.evaluate("getComputedStyle(document.querySelector('.zerlin-keys')).display") != "none":
        raise Failure("the bar of keys is shown on a desktop without a touch screen")
    # (window, what the screen must be: whole device pixels or at most the
    # room, the rendering, the least width in CSS pixels)
    cases = [({"width": 1400, "height": 1100, "deviceScaleFactor": 1, "mobile": False}, 2, "pixelated", 1280),
             ({"width": 700, "height": 1100, "deviceScaleFactor": 2, "mobile": False}, 2, "pixelated", 640),
             ({"width": 900, "height": 700, "deviceScaleFactor": 2, "mobile": False}, 2, "pixelated", 640),
             ({"width": 400, "height": 600, "deviceScaleFactor": 1, "mobile": False}, None, "auto", 360),
             (PHONE, None, "pixelated", 340)]
    for metrics, whole, rendering, least in cases:
        run.browser.send("Emulation.setDeviceMetricsOverride", metrics)
        run.browser.wait_for(f"Math.abs(window.innerWidth - {metrics['width']}) < 1")
        run.browser.evaluate("Module.zerlinPage.layout()")
        fit = fit_of_screen(run)
        where = f"{metrics['width']} x {metrics['height']} at {metrics['deviceScaleFactor']}: {fit}"
        if fit["width"] > metrics["width"] or fit["pageWidth"] > metrics["width"] or fit["left"] < 0:
            raise Failure(f"the screen does not fit the window {where}")
        if fit["width"] < least or abs(fit["height"] * 4 / 3 - fit["width"]) > 0.5:
            raise Failure(f"the screen does not fill the window {where}")
        if whole is not None and abs(fit["devicePixels"] - whole) > 1e-6:
            raise Failure(f"the screen is not at {whole} device pixels a pixel {where}")
        if fit["rendering"] != rendering:
            raise Failure(f"the screen is drawn {fit['rendering']!r}, not {rendering!r} {where}")
        print(f"fit: {where}")


def touch_point(x, y):
    return {"x": x, "y": y, "radiusX": 1, "radiusY": 1, "force": 1}


def touch_tap(run, point):
    run.browser.send("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [touch_point(*point)]})
    run.browser.send("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})
    run.browser.wait_for(IDLE)


def tap_key(run, name):
    """A tap on the bar's key `name`."""
    box = run.browser.evaluate(f"(() => {{ const b = document.querySelector('.zerlin-keys button[data-key=\"{name}\"]');"
                               " const r = b.getBoundingClientRect();"
                               " return r.width > 0 && r.bottom <= window.innerHeight ?"
                               " [r.left + r.width / 2, r.top + r.height / 2] : null; })()")
    if box is None:
        raise Failure(f"the key {name} is not shown on the phone's screen")
    touch_tap(run, box)


def scenario_touch(run):
    """A phone (360 x 740, three device pixels a CSS pixel, touch): the
    screen fits its width and the bar of keys is under it; taps on entries
    move the marker, the bar's keys and the device's keyboard change the
    formula and set a Name, Draw; a finger turns the picture, two fingers
    swiped up step a parameter as wheel notches do, and F2 of the bar saves
    the definition. After each the canvas equals the headless run of the
    same keys, the taps as arrow keys, the finger as {Drag:...} and the
    swipe as {Wheel:...}."""
    run.browser.send("Emulation.setDeviceMetricsOverride", PHONE)
    run.browser.send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
    run.open()
    fit = fit_of_screen(run)
    if not 340 <= fit["width"] <= 360 or fit["pageWidth"] > 360:
        raise Failure(f"the screen does not fit the phone's width: {fit}")
    keys = run.browser.evaluate("[...document.querySelectorAll('.zerlin-keys button')].map(b => b.dataset.key)")
    if keys != ["ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight", "Enter", "Escape", "Backspace", "E", "Y", "N",
                "F2", "F12", "Record"]:
        raise Failure(f"the bar's keys are {keys}")
    cell = lambda column, row: run.canvas_point(column * 8 + 4, row * 16 + 8)  # noqa: E731

    # A tap on the formula's entry: the marker goes up to it. Taps off the
    # entries (beside the title, below the menu) move nothing.
    touch_tap(run, cell(3, 2))
    touch_tap(run, cell(60, 0))
    touch_tap(run, cell(3, 29))
    script = "{Up}"
    run.compare("touch-tap", run.screen(), run.headless("touch-tap", script))

    # The formula edited with the bar's keys and the device's keyboard,
    # which shows while the edit goes on.
    tap_key(run, "Enter")
    if not run.browser.evaluate("document.activeElement === Module.zerlinPage.input"):
        raise Failure("editing the formula does not give the text field the focus (no keyboard shows)")
    for name in ["ArrowRight"] * 20 + ["Backspace"] * 20:
        tap_key(run, name)
    run.browser.send("Input.insertText", {"text": "X*Y/2"})
    run.browser.wait_for(IDLE)
    tap_key(run, "Enter")
    if run.browser.evaluate("document.activeElement === Module.zerlinPage.input"):
        raise Failure("the keyboard stays after the edit")
    script += "{Enter}" + "{Right}" * 20 + "{BS}" * 20 + "X*Y/2{Enter}"
    # The Name: a tap on its entry, Enter, a letter of the device's keyboard.
    touch_tap(run, cell(2, 3))
    tap_key(run, "Enter")
    if not run.browser.evaluate("document.activeElement === Module.zerlinPage.input"):
        raise Failure("editing the Name does not give the text field the focus (no keyboard shows)")
    run.browser.send("Input.insertText", {"text": "w"})
    run.browser.wait_for(IDLE)
    tap_key(run, "Enter")
    script += "{Down}{Enter}w{Enter}"
    run.compare("touch-name", run.screen(), run.headless("touch-name", script))
    # Draw: a tap on it, Enter.
    named = run.screen()
    touch_tap(run, cell(4, 19))
    tap_key(run, "Enter")
    script += "{Down}" * 16 + "{Enter}"
    drawn = run.headless("touch-draw", script)
    if drawn[BELOW_TITLE:] == named[BELOW_TITLE:]:
        raise Failure("the taps did not lead to Draw")
    run.compare("touch-draw", run.screen(), drawn)

    # A finger dragged over the picture.
    (x0, y0), (x1, y1) = (400, 300), (450, 330)
    start = run.canvas_point(x0, y0)
    run.browser.send("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [touch_point(*start)]})
    for n in range(1, 21):
        point = run.canvas_point(x0 + (x1 - x0) * n // 20, y0 + (y1 - y0) * n // 20)
        run.browser.send("Input.dispatchTouchEvent", {"type": "touchMove", "touchPoints": [touch_point(*point)]})
    run.browser.send("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})
    run.browser.wait_for(IDLE)
    script += "{Drag:400,300,450,330}"
    # A tap on the picture beside an entry's row is a click there, which
    # moves no marker.
    touch_tap(run, run.canvas_point(400, 168))
    script += "{Drag:400,168,400,168}"
    run.compare("touch-drag", run.screen(), run.headless("touch-drag", script))

    # Two fingers over parameter C0 swiped up three notches' way.
    middle = run.canvas_point(60, 88)
    fingers = lambda dy: [touch_point(middle[0] - 15, middle[1] - dy),  # noqa: E731
                          touch_point(middle[0] + 15, middle[1] - dy)]
    run.browser.send("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": fingers(0)[:1]})
    run.browser.send("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": fingers(0)})
    for dy in range(6, 73, 6):
        run.browser.send("Input.dispatchTouchEvent", {"type": "touchMove", "touchPoints": fingers(dy)})
    run.browser.send("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})
    run.browser.wait_for(IDLE)
    script += "{Wheel:60,88,3}"
    run.compare("touch-swipe", run.screen(), run.headless("touch-swipe", script))
    run.browser.screenshot(os.path.join(run.out, "touch-phone.png"))

    # F2 of the bar: the definition as a headless run saves it.
    tap_key(run, "F2")
    saved = run.wait_download(".fx")
    expected_path = os.path.join(run.out, "touch-saved-headless.fx")
    run.headless("touch-saved", script, ["--save-definition", expected_path])
    with open(expected_path, "rb") as file:
        if saved != file.read():
            raise Failure("F2's download from the phone is not the definition a headless run saves")
    print(f"touch: F2 of the bar downloads the definition a headless run saves ({len(saved)} bytes)")

    # In a sub-menu a tap moves its marker; the main menu's entries beside
    # it take no tap while it is open.
    touch_tap(run, cell(3, 4))
    tap_key(run, "Enter")
    touch_tap(run, cell(22, 17))
    touch_tap(run, cell(3, 10))
    script += "{Up}" * 15 + "{Enter}{Down}{Down}"
    run.compare("touch-submenu", run.screen(), run.headless("touch-submenu", script))


def scenario_quick(run):
    """A key reaches the waiting program in the task the browser hands it
    to the page: when the key's event has been handled, the program has
    taken the key and waits again, with the screen it leads to. Four hard
    copies in a row: each copy's picture is made once, from the part of the
    stream that copy wrote, equal to escp2png's page of it; the latest three
    are shown, the first let go."""
    run.open()
    taken = run.browser.evaluate("""(() => {
      const page = Module.zerlinPage;
      const waits = page.waitCount;
      page.input.dispatchEvent(new KeyboardEvent('keydown', {key: 'ArrowDown', code: 'ArrowDown', bubbles: true,
                                                             cancelable: true}));
      return [page.events.length, page.waitCount - waits];
    })()""")
    if taken[0] != 0 or taken[1] < 1:
        raise Failure(f"the key was not taken within its own event (events left, waits since): {taken}")
    run.compare("quick-key", run.screen(), run.headless("quick-key", "{Down}"))
    print("quick: a key is taken by the program within the event that brought it")

    run.type(["Up"])
    run.browser.evaluate("""(() => {
      const page = Module.zerlinPage;
      const picture = page.pictureCopies;
      window.pictured = [];
      page.pictureCopies = function(place, begin, end) { window.pictured.push([begin, end]); picture(place, begin, end); };
    })()""")
    # After a hard copy the marker is back on Name.
    keys = NAME + TO_DRAW_FROM_NAME + ["Enter"] + (TO_HARDCOPY_FROM_DRAW + ["Enter"] + TO_DRAW_FROM_NAME) * 3
    keys += TO_HARDCOPY_FROM_DRAW + ["Enter"]
    run.type(keys)
    run.browser.wait_for("!Module.zerlinPage.printerChanged && document.querySelectorAll('.zerlin-printout-picture')"
                         ".length > 0")
    stream_path = os.path.join(run.out, "quick-headless.prn")
    run.headless("quick-hardcopies", headless_script(["Down", "Up"] + keys), printer=stream_path)
    picture_path = os.path.join(run.out, "quick-escp2png.png")
    subprocess.run([run.options.escp2png, stream_path, picture_path], check=True)
    length = os.path.getsize(stream_path)
    pictured = run.browser.evaluate("window.pictured")
    if len(pictured) != 4 or pictured[0][0] != 0 or pictured[-1][1] != length or any(
            a[1] != b[0] for a, b in zip(pictured, pictured[1:])):
        raise Failure(f"the copies' pictures were not made once each from their parts of the {length} bytes:"
                      f" {pictured}")
    shown = run.browser.evaluate("[...document.querySelectorAll('.zerlin-printout-picture')].map(c => c.dataset.copy)")
    if shown != ["4", "3", "2"]:
        raise Failure(f"the pictures shown are of copies {shown}, not of the latest three (4, 3, 2)")
    for copy in (2, 4):
        grey, width, height = cdp.decode_png(picture_path.replace(".png", f"-{copy}.png"))
        page_grey = base64.b64decode(run.browser.evaluate(
            "(() => { const c = document.querySelector('.zerlin-printout-picture[data-copy=\"%d\"]');"
            " const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;"
            " const g = new Uint8Array(c.width * c.height); for (let i = 0; i < g.length; ++i) g[i] = d[4 * i];"
            " let t = ''; for (let i = 0; i < g.length; i += 0x8000) t += String.fromCharCode.apply(null,"
            " g.subarray(i, i + 0x8000)); return btoa(t); })()" % copy))
        if page_grey != grey:
            size = run.browser.evaluate("(c => [c.width, c.height])(document.querySelector("
                                        "'.zerlin-printout-picture[data-copy=\"%d\"]'))" % copy)
            raise Failure(f"the page's picture of copy {copy} ({size}) is not escp2png's page {copy}"
                          f" ({width} x {height})")
    print(f"quick: four hard copies pictured once each from their parts of the stream ({length} bytes),"
          " the latest three shown as escp2png draws them")


# DevTools' "Fast 3G": 562.5 ms a request, 180,000 bytes a second down.
FAST_3G = {"offline": False, "latency": 562.5, "downloadThroughput": 180000, "uploadThroughput": 84375}
ONLINE = {"offline": False, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1}
OFFLINE = {"offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1}
# The service worker's cache once it holds every file it keeps: its name.
KEPT = """(async () => {
  const names = (await caches.keys()).filter(name => name.startsWith('zerlin-'));
  if (names.length !== 1 || !navigator.serviceWorker.controller) return null;
  const kept = await (await caches.open(names[0])).keys();
  return kept.length >= 10 ? names[0] : null;
})()"""


def wait_kept(run, other_than=None):
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline:
        name = run.browser.evaluate(KEPT, await_promise=True)
        if name and name != other_than:
            return name
        time.sleep(0.1)
    raise Failure("the service worker did not keep the page's files" + (" anew" if other_than else ""))


def scenario_loading(run):
    """The page on a slow network ("Fast 3G"), sent compressed: each file's
    .gz is the file, the program's code comes compressed, the page shows how
    much of it has come while it loads, and the first screen is the
    program's."""
    site = os.path.abspath(run.options.site)
    compressed = 0
    for folder, _, names in os.walk(site):
        for name in names:
            unpack = {".gz": gzip.decompress,
                      ".zst": lambda data: subprocess.run(["zstd", "-d", "-c"], input=data, stdout=subprocess.PIPE,
                                                          check=True).stdout}.get(os.path.splitext(name)[1])
            if unpack:
                plain_name = os.path.splitext(name)[0]
                with open(os.path.join(folder, name), "rb") as packed, open(os.path.join(folder, plain_name), "rb") as plain:
                    if unpack(packed.read()) != plain.read():
                        raise Failure(f"{name} is not {plain_name} compressed")
                compressed += 1
    if not os.path.exists(os.path.join(site, "zerlin.wasm.gz")):
        raise Failure("the program's code has no compressed copy")
    run.browser.send("Network.enable")
    run.browser.send("Network.emulateNetworkConditions", FAST_3G)
    run.browser.send("Page.addScriptToEvaluateOnNewDocument", {"source": """
      window.statusSeen = [];
      new MutationObserver(() => {
        const status = document.getElementById('zerlin-status');
        if (status && status.textContent) window.statusSeen.push(status.textContent);
      }).observe(document, {subtree: true, childList: true, characterData: true});"""})
    run.open()
    # The code's bytes as they came over the network and as read.
    sizes = run.browser.evaluate("(e => e && [e.encodedBodySize, e.decodedBodySize])(performance.getEntriesByType("
                                 "'resource').find(e => e.name.endsWith('/zerlin.wasm')))")
    if not sizes or not 0 < sizes[0] < sizes[1] / 1.5:
        raise Failure(f"the program's code did not come compressed (bytes sent, read): {sizes}")
    seen = run.browser.evaluate("window.statusSeen")
    progress = [text for text in seen if text.startswith("Loading the program… ") and " 0 KB" not in text]
    if len(progress) < 2:
        raise Failure(f"no progress was shown while the code loaded: {seen}")
    if run.browser.evaluate("document.getElementById('zerlin-progress').getClientRects().length") != 0:
        raise Failure("the progress bar is still shown after the program started")
    run.browser.send("Network.emulateNetworkConditions", ONLINE)
    run.compare("loading", run.screen(), run.headless("loading", ""))
    print(f"loading: {compressed} gzip and zstd copies, the code sent as {sizes[0]} bytes for {sizes[1]};"
          " shown while loading:"
          f" {progress[0]!r} .. {progress[-1]!r}")


GLYPH_WAIT = "Module.zerlinPage.glyphWaitMs"


def hold_glyphs(run):
    """The server holds the late glyphs back from here on."""
    run.server.close()
    run.server = cdp.SiteServer(run.options.site, held={"glyphs.bin"})


def waits_for_glyphs(run, action):
    """The first screen needed none of the late glyphs; `action` does what
    needs some: the program must wait for them, the canvas showing what it
    showed before, until the server lets them come."""
    if run.browser.evaluate(GLYPH_WAIT) >= 0:
        raise Failure("the first screen waited for glyphs that are not its own")
    before = run.live_screen()
    action()
    run.browser.wait_for(f"{GLYPH_WAIT} >= 0")
    time.sleep(0.3)
    if run.browser.evaluate(IDLE) or run.live_screen() != before:
        raise Failure("the screen changed before the glyphs it needs had come")
    run.server.release()
    run.browser.wait_for(IDLE)


def scenario_glyphs(run):
    """The glyphs not built into the program's code held back by the
    server: the first screen is the program's all the same; text typed in
    the console and the axis names of a picture that need them wait for
    them; then the screen is the program's."""
    hold_glyphs(run)
    run.open()
    run.compare("glyphs-start", run.screen(), run.headless("glyphs-start", ""))
    run.type(["Enter"])
    waits_for_glyphs(run, lambda: run.browser.send("Input.insertText", {"text": "鰻丼"}))
    keys = ["Enter"] + ["Down"] * 16 + ["Enter"]
    run.type(keys)
    run.compare("glyphs-typed", run.screen(), run.headless("glyphs-typed", "{Enter}鰻丼" + headless_script(keys)))

    # japanese.fx's axis names drawn with the picture.
    keys = NAME + TO_DRAW_FROM_NAME
    hold_glyphs(run)
    run.open("file=examples/japanese.fx")
    run.type(keys)
    waits_for_glyphs(run, lambda: run.press("Enter"))
    run.compare("glyphs-file", run.screen(), run.headless("glyphs-file", headless_script(keys + ["Enter"]),
                                                          ["japanese.fx"], cwd=EXAMPLES))
    print("glyphs: the first screen needed none of the late glyphs; typed text and axis names waited for them")


def scenario_offline(run):
    """A page opened once is kept by its service worker: the manifest makes
    it installable, and with the network gone it opens and draws as
    before. A site built anew replaces the kept files at the next load."""
    copy = os.path.join(run.out, "site")
    shutil.copytree(run.options.site, copy)
    run.server.close()
    run.server = cdp.SiteServer(copy)
    run.open()
    first = wait_kept(run)
    manifest = run.browser.send("Page.getAppManifest")
    if manifest.get("errors") or "Zerlin" not in manifest.get("data", ""):
        raise Failure(f"the manifest is not read: {manifest}")
    errors = run.browser.send("Page.getInstallabilityErrors").get("installabilityErrors", [])
    if errors:
        raise Failure(f"the page cannot be installed: {errors}")

    # No network: the server gone, and the page's offline.
    port = run.server.port
    run.server.close()
    run.browser.send("Network.enable")
    run.browser.send("Network.emulateNetworkConditions", OFFLINE)
    run.open("file=examples/gauss.fx")
    keys = NAME + TO_DRAW_FROM_NAME + ["Enter"]
    run.type(keys)
    run.compare("offline", run.screen(), run.headless("offline", headless_script(keys), ["gauss.fx"], cwd=EXAMPLES))
    print(f"offline: kept as {first}, installable; without the network the page opened gauss.fx and drew it")

    # A new build: other bytes in a file and so another name of the cache.
    run.server = cdp.SiteServer(copy, port)
    run.browser.send("Network.emulateNetworkConditions", ONLINE)
    with open(os.path.join(copy, "page.css"), "a") as file:
        file.write("/* built anew */\n")
    worker = os.path.join(copy, "service-worker.js")
    with open(worker) as file:
        text = file.read()
    with open(worker, "w") as file:
        file.write(text.replace(first, first + "-new"))
    for name in ("page.css", "service-worker.js"):
        for suffix in (".gz", ".zst"):
            os.remove(os.path.join(copy, name + suffix))
    run.open()
    second = wait_kept(run, other_than=first)
    styles = run.browser.evaluate(f"(async () => await (await (await caches.open('{second}')).match('page.css')).text())()",
                                  await_promise=True)
    if "built anew" not in styles:
        raise Failure("the new version's files were not kept")
    print(f"offline: the site built anew is kept as {second}, the old cache gone")


TO_QUIT_FROM_NAME = ["Down"] * 23
STATUS = "document.getElementById('zerlin-status').textContent"


def problems_in_console(run):
    """What the console and the page's log reported as errors since the
    events were last cleared: uncaught exceptions, console.error, failed
    loads (a favicon's 404)."""
    found = []
    for event in run.browser.events:
        method, params = event.get("method"), event.get("params", {})
        if method == "Runtime.exceptionThrown":
            found.append(params["exceptionDetails"].get("exception", {}).get("description", "exception"))
        elif method == "Runtime.consoleAPICalled" and params.get("type") == "error":
            found.append(" ".join(str(a.get("value")) for a in params.get("args", [])))
        elif method == "Log.entryAdded" and params["entry"].get("level") == "error":
            found.append(params["entry"].get("text", "") + " " + params["entry"].get("url", ""))
    return found


def scenario_behave(run):
    """The page as a web page: no errors in the console from the load to
    Quit, the icon there, the screen Japanese with a role and a label; Tab
    and Shift+Tab leave the screen for the controls (the file picker one of
    them); the browser's own keys stay the browser's, the program's reach
    the program; F2's note names the download; after Quit the page says so
    and its "Start it again" starts the program with the file last chosen."""
    run.browser.send("Log.enable")
    run.open()
    run.browser.wait_for("document.readyState === 'complete'")
    screen = run.browser.evaluate("(() => { const s = document.getElementById('zerlin-screen');"
                                  " return [s.lang, s.getAttribute('role'), s.getAttribute('aria-label')]; })()")
    if screen[0] != "ja" or screen[1] != "img" or not screen[2]:
        raise Failure(f"the screen has no Japanese language, role and label: {screen}")
    icon = run.browser.evaluate("fetch(document.querySelector('link[rel=icon]').href).then(r => r.ok)",
                                await_promise=True)
    if not icon:
        raise Failure("the page's icon is not there")

    # The browser's keys: not taken (its default left to it), the program
    # sees none of them; the program's keys are taken.
    run.browser.evaluate("""window.keysLeft = [];
      window.addEventListener('keydown', e => keysLeft.push([e.key, e.ctrlKey, e.defaultPrevented]));""")
    browsers = ["F1", "F11", "Ctrl-r", "Ctrl-l", "Ctrl-f", "Ctrl-p", "Ctrl-c"]
    for name in browsers:
        run.browser.evaluate("Module.zerlinPage.input.focus()")
        run.press(name)
    run.browser.wait_for(IDLE)
    left = run.browser.evaluate("keysLeft")
    taken = [key for key in left if key[2]]
    if len(left) != len(browsers) or taken:
        raise Failure(f"the browser's keys were taken by the page: {taken} of {left}")
    run.compare("behave-browser-keys", run.screen(), run.headless("behave-browser-keys", ""))
    run.browser.evaluate("keysLeft = []")
    run.press("Down")
    run.browser.wait_for(IDLE)
    if run.browser.evaluate("keysLeft.length !== 1 || !keysLeft[0][2]"):
        raise Failure("the program's Down was left to the browser")
    run.press("Up")
    run.browser.wait_for(IDLE)
    menu = run.browser.evaluate("(() => { const e = new MouseEvent('contextmenu', {bubbles: true, cancelable: true});"
                                " Module.zerlinPage.canvas.dispatchEvent(e); return e.defaultPrevented; })()")
    if menu:
        raise Failure("the browser's context menu is taken over the screen")

    # Tab and Shift+Tab go from the screen to the page's controls.
    run.browser.evaluate("Module.zerlinPage.input.focus()")
    run.press("Tab")
    after_tab = run.browser.evaluate("document.activeElement.id")
    run.browser.evaluate("Module.zerlinPage.input.focus()")
    run.press("Shift-Tab")
    run.press("Shift-Tab")
    before = run.browser.evaluate("document.activeElement.id")
    if after_tab != "zerlin-link" or before != "zerlin-file":
        raise Failure(f"Tab reached {after_tab!r}, Shift+Tab twice {before!r}, not the Link button and the picker")
    run.browser.evaluate("Module.zerlinPage.input.focus()")
    run.browser.wait_for(IDLE)
    run.compare("behave-tab", run.screen(), run.headless("behave-tab", ""))

    # The screen's text for screen readers, and the Name in the title,
    # follow what the program shows.
    text = "Module.zerlinPage.textRows.map(r => r.textContent)"
    rows = run.browser.evaluate(text)
    if len(rows) != 30 or not any("図を描く" in row for row in rows) or any("Name  w" in row for row in rows):
        raise Failure(f"the screen's text is not the console's 30 rows: {rows}")
    if run.browser.evaluate("document.title") != "Zerlin":
        raise Failure("the title is not the program's before a Name is set")
    run.type(NAME)
    rows = run.browser.evaluate(text)
    title = run.browser.evaluate("document.title")
    if not any(row.startswith("*Name") and row.endswith(" w") for row in rows) or title != "w – Zerlin":
        raise Failure(f"the screen's text or the title do not show the Name: {title!r}, {rows}")
    hidden = run.browser.evaluate("(() => { const r = document.getElementById('zerlin-screen-text')"
                                  ".getBoundingClientRect(); return r.width <= 1 && r.height <= 1; })()")
    if not hidden:
        raise Failure("the screen's text is seen on the page")

    # F2's note names the file by its download's name.
    run.press("F2")
    run.wait_download(".fx")
    note = run.browser.wait_for("document.getElementById('zerlin-note').textContent")
    if "/home/" in note or "w.fx" not in note:
        raise Failure(f"F2's note does not name the download: {note!r}")

    # Quit: the page says so and offers to start again, with no error in
    # the console all along.
    run.type(TO_QUIT_FROM_NAME)
    run.press("Enter")
    ended = run.browser.wait_for(f"document.body.classList.contains('ended') && {STATUS}")
    run.browser.wait_for("true")
    problems = problems_in_console(run)
    if problems:
        raise Failure(f"errors in the console in normal use: {problems}")
    print(f"behave: no errors in the console from the load to Quit; the page says {ended!r}")

    # A chosen file is kept: after Quit, "Start it again" starts with it.
    pick_file(run, "saddle.fx")
    run.type(TO_QUIT_FROM_NAME)
    run.press("Enter")
    run.browser.wait_for("document.body.classList.contains('ended')")
    run.browser.events.clear()
    run.click("#zerlin-start-again")
    run.browser.wait_event("Page.loadEventFired")
    run.record_canvas()
    run.compare("behave-again", run.screen(), run.headless("behave-again", "", ["saddle.fx"], cwd=EXAMPLES))
    # Reloaded once more, the page still starts with it.
    run.browser.events.clear()
    run.browser.send("Page.reload")
    run.browser.wait_event("Page.loadEventFired")
    run.record_canvas()
    run.compare("behave-reloaded", run.screen(), run.headless("behave-reloaded", "", ["saddle.fx"], cwd=EXAMPLES))
    print("behave: after Quit and after a reload the page starts again with the file chosen")


def scenario_loadfail(run):
    """What fails to load is said on the page with what to do, never
    "Loading…" for ever: a ?file= that is not there (the program starts
    with its built-in definition), the program's code missing, a crash."""
    run.open("file=examples/missing.fx")
    said = run.browser.wait_for(f"{STATUS}.includes('could not be loaded') && {STATUS}")
    if "404" not in said or "examples/missing.fx" not in said:
        raise Failure(f"the missing file is not named with its 404: {said!r}")
    run.compare("loadfail-missing", run.screen(), run.headless("loadfail-missing", ""))
    print(f"loadfail: ?file= of a missing file says {said!r}")

    # A crash of the program.
    run.browser.evaluate("setTimeout(() => abort('a test of a crash'))")
    said = run.browser.wait_for(f"document.body.classList.contains('ended') && {STATUS}")
    if "stopped with an error" not in said or "Start it again" not in said:
        raise Failure(f"a crash is not said with what to do: {said!r}")
    print(f"loadfail: a crash says {said!r}")

    # The program's code trapping.
    run.open()
    run.browser.evaluate("setTimeout(() => { throw new WebAssembly.RuntimeError('unreachable'); })")
    said = run.browser.wait_for(f"document.body.classList.contains('ended') && {STATUS}")
    if "stopped with an error (unreachable)" not in said:
        raise Failure(f"a trap is not said with what to do: {said!r}")

    # The program's code not there.
    broken = os.path.join(run.out, "site-without-wasm")
    shutil.copytree(run.options.site, broken)
    os.remove(os.path.join(broken, "zerlin.wasm"))
    server = cdp.SiteServer(broken)
    try:
        run.browser.open(server.url("index.html"))
        said = run.browser.wait_for(f"document.body.classList.contains('ended') && {STATUS}")
    finally:
        server.close()
    if "Loading" in said or "Start it again" not in said:
        raise Failure(f"the missing code is not said: {said!r}")
    print(f"loadfail: without its code the page says {said!r}")


def definition_of_link(address):
    """The definition text a link's #def= holds."""
    fragment = urllib.parse.parse_qs(urllib.parse.urlsplit(address).fragment)
    code = fragment["def"][0]
    try:
        return zlib.decompress(base64.urlsafe_b64decode(code + "=" * (-len(code) % 4)), wbits=-15)
    except (ValueError, zlib.error) as error:
        raise Failure(f"the link's #def= is no deflate stream in base64url: {error}")


def scenario_link(run):
    """The Link button puts into the address the definition a headless run
    saves; opening the address starts with it, &draw=1 draws it at once; F8
    does what the button does; a damaged link says so and starts with the
    built-in definition; ?embed=1 shows only the screen, fitted to its
    frame."""
    run.open("file=examples/gauss.fx")
    keys = NAME + FORMULA
    run.type(keys)
    run.click("#zerlin-link")
    address = run.browser.wait_for("location.hash.startsWith('#def=') && location.href")
    expected_path = os.path.join(run.out, "link-headless.fx")
    run.headless("link-saved", headless_script(keys), ["gauss.fx", "--save-definition", expected_path], cwd=EXAMPLES)
    with open(expected_path, "rb") as file:
        expected = file.read()
    if definition_of_link(address) != expected:
        raise Failure(f"the link's definition is not the one a headless run saves:\n{definition_of_link(address)!r}")
    print(f"link: the address holds the saved definition ({len(address)} characters for {len(expected)} bytes)")

    # Opened, the link starts with that definition as if read from a file.
    folder = os.path.join(run.out, "linked")
    os.makedirs(folder)
    shutil.copy(expected_path, os.path.join(folder, "LINK.FX"))
    run.browser.open("about:blank")
    run.browser.open(address)
    run.record_canvas()
    run.compare("link-opened", run.screen(), run.headless("link-opened", "", ["LINK.FX"], cwd=folder))

    # F8 does the same; the change is in the new address.
    more = ["Down", "Enter", "Down", "Enter", "text:7", "Enter"] + AREA_CLOSE
    run.type(more)
    before = run.browser.evaluate("location.href")
    run.press("F8")
    changed = run.browser.wait_for(f"location.href !== {json.dumps(before)} && location.href")
    run.headless("link-f8", headless_script(more), ["LINK.FX", "--save-definition", expected_path], cwd=folder)
    with open(expected_path, "rb") as file:
        if definition_of_link(changed) != file.read():
            raise Failure("F8 did not put the changed definition into the address")

    # &draw=1 draws it at once, with the Name the link carries.
    if "name=w" not in address:
        raise Failure(f"the link does not carry the Name: {address}")
    run.browser.open("about:blank")
    run.browser.open(address.replace("#", "#draw=1&"))
    run.browser.wait_for("window.ZerlinLink && ZerlinLink.drawn", timeout=30)
    run.browser.wait_for(IDLE)
    drawn_keys = NAME + TO_DRAW_FROM_NAME + ["Enter"]
    run.compare("link-drawn", run.live_screen(), run.headless("link-drawn", headless_script(drawn_keys), ["LINK.FX"],
                                                               cwd=folder), BELOW_TITLE)

    # A damaged link.
    run.browser.open("about:blank")
    run.open("M=0#def=AAAA%25%25broken")
    said = run.browser.wait_for(f"{STATUS}.includes('link') && {STATUS}")
    run.compare("link-damaged", run.screen(), run.headless("link-damaged", ""))
    print(f"link: a damaged link says {said!r}")

    # Embedded in a small frame: the screen only, fitted.
    run.browser.send("Emulation.setDeviceMetricsOverride",
                     {"width": 400, "height": 300, "deviceScaleFactor": 1, "mobile": False})
    run.browser.open(run.server.url("index.html?embed=1"))
    run.browser.wait_for(IDLE)
    box = run.browser.wait_for("(() => { const r = Module.zerlinPage.canvas.getBoundingClientRect();"
                               " return r.width <= 400 && r.width > 390 && [r.left, r.top, r.width, r.height,"
                               " getComputedStyle(document.querySelector('header')).display]; })()")
    if box[0] != 0 or box[1] != 0 or box[4] != "none":
        raise Failure(f"embedded, the screen is not alone in the frame: {box}")
    run.browser.send("Emulation.clearDeviceMetricsOverride")
    print(f"link: embedded in a 400 x 300 frame the screen takes {box[2]:.0f} x {box[3]:.0f}")

RECORD_STATE = ("(() => { const b = document.querySelector(%r);"
                " return [b.getAttribute('aria-pressed'), b.classList.contains('recording'), b.textContent]; })()")


def recorded_video(run):
    """The download the Record control offers when pressed again: its name
    and bytes, which must be a WebM file (an EBML header naming the webm
    document type, a segment with clusters of frames)."""
    begun = run.browser.wait_event("Browser.downloadWillBegin")
    video = run.wait_download(".webm")
    name = begun["suggestedFilename"]
    if not re.fullmatch(r"zerlin-\d{4}-\d\d-\d\d-\d{6}\.webm", name):
        raise Failure(f"the video is offered as {name!r}")
    if video[:4] != b"\x1a\x45\xdf\xa3" or b"webm" not in video[:64]:
        said = run.browser.evaluate("document.getElementById('zerlin-record-note').textContent")
        raise Failure(f"the download is no WebM file: {video[:16].hex()} ({len(video)} bytes; the page says {said!r})")
    if b"\x18\x53\x80\x67" not in video[:256] or video.count(b"\x1f\x43\xb6\x75") < 1 or len(video) < 2000:
        raise Failure(f"the WebM file holds no frames ({len(video)} bytes)")
    return name, video


def scenario_record(run):
    """The Record button beside the screen records the canvas with the
    browser's recorder: pressed, it says it records and the keys typed go
    on to the program (the screen is the headless one); pressed again it
    offers a WebM video of what was shown. On a
    phone the bar of keys has Record too, outside the screen."""
    run.open()
    if run.browser.evaluate(RECORD_STATE % "#zerlin-record") != ["false", False, "Record"]:
        raise Failure(f"before recording the button shows {run.browser.evaluate(RECORD_STATE % '#zerlin-record')}")
    run.click("#zerlin-record")
    state = run.browser.wait_for(f"(s => s[0] === 'true' && s)({RECORD_STATE % '#zerlin-record'})")
    if state != ["true", True, "Stop recording"]:
        raise Failure(f"while recording the button shows {state}")
    keys = NAME + TO_DRAW_FROM_NAME + ["Enter"]
    run.type(keys)
    run.compare("record-keys", run.live_screen(), run.headless("record-keys", headless_script(keys)), BELOW_TITLE)
    run.browser.events.clear()
    run.click("#zerlin-record")
    name, video = recorded_video(run)
    with open(os.path.join(run.out, name), "wb") as file:
        file.write(video)
    if run.browser.evaluate(RECORD_STATE % "#zerlin-record") != ["false", False, "Record"]:
        raise Failure("after recording the button still says it records")
    note = run.browser.evaluate("document.getElementById('zerlin-record-note').textContent")
    if name not in note:
        raise Failure(f"the page does not say where the video went: {note!r}")
    print(f"record: the button recorded {name}, {len(video)} bytes of WebM; the page says {note!r}")

    # On a phone: Record in the bar, on the page and off the screen.
    run.browser.send("Emulation.setDeviceMetricsOverride", PHONE)
    run.browser.send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
    run.browser.open("about:blank")
    run.open()
    control = '.zerlin-keys button[data-key="Record"]'
    overlap = run.browser.evaluate(
        f"(() => {{ const b = document.querySelector('{control}').getBoundingClientRect();"
        " const s = Module.zerlinPage.canvas.getBoundingClientRect();"
        " return b.top < s.bottom && b.bottom > s.top && b.left < s.right && b.right > s.left; })()")
    if overlap:
        raise Failure("on a phone the Record key covers the screen")
    tap_key(run, "Record")
    if run.browser.wait_for(f"(s => s[0] === 'true' && s)({RECORD_STATE % control})") != ["true", True, "Rec"]:
        raise Failure("on a phone the Record key does not show that it records")
    tap_key(run, "ArrowDown")
    run.browser.events.clear()
    tap_key(run, "Record")
    name, video = recorded_video(run)
    run.browser.send("Emulation.clearDeviceMetricsOverride")
    print(f"record: on a phone the bar's Record key recorded {name}, {len(video)} bytes")


def scenario_licence(run):
    """The page links its licence and the source of the program it runs, and
    the site serves both: the GPL's text, and the release tarball with the
    tree that builds the page."""
    run.open()
    links = run.browser.evaluate("['#zerlin-licence', '#zerlin-source'].map(s => document.querySelector(s)"
                                 " && document.querySelector(s).href)")
    if not all(links):
        raise Failure(f"the page does not link its licence and its source: {links}")
    bodies = []
    for link in links:
        try:
            with urllib.request.urlopen(link) as answer:
                bodies.append(answer.read())
        except urllib.error.URLError as error:
            raise Failure(f"{link} does not resolve: {error}")
    licence, source = bodies
    if not licence.lstrip().startswith(b"GNU GENERAL PUBLIC LICENSE\n                       Version 3"):
        raise Failure(f"{links[0]} is not the GPL version 3: {licence[:80]!r}")
    with tarfile.open(fileobj=io.BytesIO(source), mode="r:gz") as tarball:
        names = tarball.getnames()
    needed = ["LICENSE", "CMakeLists.txt", "web/site/index.html", "src/shell/main.cpp"]
    missing = [name for name in needed if not any(n.split("/", 1)[-1] == name for n in names)]
    if missing:
        raise Failure(f"the source tarball {links[1]} lacks {missing}")
    print(f"licence: {links[0]} is the GPL ({len(licence)} bytes), {links[1]} holds {len(names)} entries")


SCENARIOS = {"fit": scenario_fit, "touch": scenario_touch, "menus": scenario_menus, "stop": scenario_stop,
             "hardcopy": scenario_hardcopy, "screen": scenario_screen, "japanese": scenario_japanese, "file": scenario_file,
             "mouse": scenario_mouse, "fpdialogue": scenario_fpdialogue, "quick": scenario_quick,
             "loading": scenario_loading, "offline": scenario_offline, "behave": scenario_behave,
             "loadfail": scenario_loadfail, "link": scenario_link, "licence": scenario_licence,
             "record": scenario_record, "glyphs": scenario_glyphs}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("scenario", choices=sorted(SCENARIOS))
    parser.add_argument("--site", required=True)
    parser.add_argument("--morvat", required=True)
    parser.add_argument("--escp2png", required=True)
    parser.add_argument("--out", required=True)
    options = parser.parse_args()
    if not os.path.exists(os.path.join(options.site, "zerlin.wasm")):
        print(f"no page in {options.site}: build it with web/build.sh")
        return 1
    if shutil.which("chromium") is None:
        print("chromium is not installed (./setup.sh installs it)")
        return 1
    run = Run(options)
    started = time.monotonic()
    try:
        SCENARIOS[options.scenario](run)
    except (Failure, TimeoutError, RuntimeError) as error:
        print(f"FAILED {options.scenario}: {error}")
        return 1
    finally:
        run.close()
    print(f"{options.scenario}: passed in {time.monotonic() - started:.1f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
