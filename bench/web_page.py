#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Two figures of the web page in headless Chromium, served from 127.0.0.1:

 1. page load to the first screen: from the start of the navigation to the
    program's first wait for a key, when its menu is shown (a new browser
    profile each run, so nothing is cached);
 2. a full Draw of the built-in definition at 40 grid lines: from the key
    press of Enter on Draw to the program's next wait for a key, the surface
    computed and drawn. The first Draw of a page also compiles the code it
    runs for the first time; later ones (the formula typed anew, so that the
    surface is computed again) show the program's own speed.

Goals: first screen under 500 ms, a Draw under 30 ms. It also says how much
of five seconds the page spends at work while the program waits in its menu
(the cursor's blink and the program's looks four times a second).

Against the native run, the Draw is also timed from the program's waking
(the key reaches it at once) to its next wait, the program's own time on
the page, and natively: headless runs of the same keys with and without 20
more Draws, the difference per Draw (goals: key to picture within 3x the
program's time on the page and within 10x the native Draw). Then: 50 hard
copies in a row, each from its key to its picture shown (the 1st, 30th and
50th), and the memory after them (the program's heap, the page's script
heap, the printout's canvases); the site's bytes as sent plain and with its
gzip and zstd copies; the first screen on an emulated "Fast 3G" network (goal
under 2.5 s).

    bench/web_page.py [build-web/site] [build/morvat]   (RUNS=5 by default)"""

import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import cdp  # noqa: E402

IDLE = ("window.Module && Module.zerlinPage && Module.zerlinPage.events.length === 0 &&"
        " Module.zerlinPage.waiter !== null")
NAME = ["Enter", "w", "Enter"]
GRID_40 = ["Down"] * 19 + ["Enter", "Enter", "4", "0", "Enter"] + ["Down"] * 4 + ["Enter"]
UP_TO_DRAW = ["Up"] * 3
FORMULA_AGAIN = ["Up"] * 17 + ["Enter"] + ["Del"] * 20 + list("2*Sin(x)*Cos(y)^2") + ["Enter"] + ["Down"] * 17
# When the key of Enter reached the page.
MARK_ENTER = ("window.addEventListener('keydown', e => { if (e.key === 'Enter') window.enterMs = performance.now(); },"
              " true)")


def press(browser, name):
    down, up = cdp.key_events(name)
    browser.send("Input.dispatchKeyEvent", down)
    browser.send("Input.dispatchKeyEvent", up)
    browser.wait_for(IDLE)


def draw_ms(browser):
    press(browser, "Enter")
    return browser.evaluate("Module.zerlinPage.lastWaitMs - window.enterMs")


def own_ms(browser):
    """The program's time for the last key: from its waking to its wait."""
    return browser.evaluate("Module.zerlinPage.lastWaitMs - Module.zerlinPage.wokenMs")


SCRIPT_NAMES = {"Enter": "{Enter}", "Up": "{Up}", "Down": "{Down}", "Del": "{Del}"}


def script_of(keys):
    return "".join(SCRIPT_NAMES.get(key, key.replace("{", "{{")) for key in keys)


def native_draw_ms(morvat, rounds=20, runs=5):
    """Per Draw natively: headless runs with and without `rounds` more Draws
    of the formula typed anew, the difference per Draw."""
    start = NAME + GRID_40 + UP_TO_DRAW + ["Enter"]
    def run_seconds(keys):
        with tempfile.TemporaryDirectory() as folder:
            began = time.perf_counter()
            subprocess.run([morvat, "--headless", "--keys", script_of(keys)], cwd=folder, check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            return time.perf_counter() - began
    with_draws = [run_seconds(start + (FORMULA_AGAIN + ["Enter"]) * rounds) for _ in range(runs)]
    without = [run_seconds(start + FORMULA_AGAIN * rounds) for _ in range(runs)]
    return 1000 * (statistics.median(with_draws) - statistics.median(without)) / rounds


HARDCOPY_AGAIN = ["Down"] * 21 + ["Enter"]  # from Name, where a hard copy leaves the marker


def hard_copies(browser, count=50):
    """Each hard copy's time from its key to its picture shown, and the
    memory afterwards in MB: the program's heap, the script heap, the
    printout's canvases."""
    times = []
    for key in NAME + ["Down"] * 16 + ["Enter"] + ["Up"] * 16:
        press(browser, key)
    for _ in range(count):
        for key in HARDCOPY_AGAIN[:-1]:
            press(browser, key)
        press(browser, "Enter")
        browser.wait_for("!Module.zerlinPage.printerChanged && Module.zerlinPage.printoutMs > window.enterMs")
        times.append(browser.evaluate("Module.zerlinPage.printoutMs - window.enterMs"))
    browser.send("HeapProfiler.collectGarbage")
    metrics = {m["name"]: m["value"] for m in browser.send("Performance.getMetrics")["metrics"]}
    canvases = browser.evaluate("[...document.querySelectorAll('#zerlin-printout canvas')]"
                                ".reduce((sum, c) => sum + 4 * c.width * c.height, 0)")
    heap = browser.evaluate("HEAPU8.length")
    return times, heap / 2**20, metrics["JSHeapUsedSize"] / 2**20, canvases / 2**20


def site_bytes(site, names=("index.html", "page.css", "page.js", "load.js", "zerlin.js", "zerlin.wasm")):
    """The bytes of these files (by default those a first load fetches
    before its first screen), plain, with the gzip copies and with the zstd
    copies."""
    sizes = [0, 0, 0]
    for name in names:
        path = os.path.join(site, name)
        size = os.path.getsize(path)
        sizes[0] += size
        for index, suffix in ((1, ".gz"), (2, ".zst")):
            sizes[index] += os.path.getsize(path + suffix) if os.path.exists(path + suffix) else size
    return sizes


FAST_3G = {"offline": False, "latency": 562.5, "downloadThroughput": 180000, "uploadThroughput": 84375}


def fast_3g_first_screen(server):
    browser = cdp.Browser()
    try:
        browser.send("Network.enable")
        browser.send("Network.emulateNetworkConditions", FAST_3G)
        browser.open(server.url("index.html"))
        browser.wait_for(IDLE, timeout=60)
        return browser.evaluate("Module.zerlinPage.firstWaitMs")
    finally:
        browser.close()


def idle_share(browser, seconds=5.0):
    """The share of the time the page's main thread works while nobody types."""
    browser.send("Performance.enable")
    def task_seconds():
        metrics = browser.send("Performance.getMetrics")["metrics"]
        return next(m["value"] for m in metrics if m["name"] == "TaskDuration")
    before = task_seconds()
    time.sleep(seconds)
    return (task_seconds() - before) / seconds


def main():
    site = sys.argv[1] if len(sys.argv) > 1 else "build-web/site"
    morvat = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else "build/morvat")
    runs = int(os.environ.get("RUNS", "5"))
    server = cdp.SiteServer(site)
    first_screens, first_draws, later_draws, idle_shares, own_draws = [], [], [], [], []
    try:
        for _ in range(runs):
            browser = cdp.Browser()
            try:
                browser.open(server.url("index.html"))
                browser.wait_for(IDLE)
                first_screens.append(browser.evaluate("Module.zerlinPage.firstWaitMs"))
                idle_shares.append(idle_share(browser))
                browser.evaluate(MARK_ENTER)
                for key in NAME + GRID_40 + UP_TO_DRAW:
                    press(browser, key)
                first_draws.append(draw_ms(browser))
                for _ in range(3):
                    for key in FORMULA_AGAIN:
                        press(browser, key)
                    later_draws.append(draw_ms(browser))
                    own_draws.append(own_ms(browser))
            finally:
                browser.close()
        browser = cdp.Browser()
        try:
            browser.open(server.url("index.html"))
            browser.wait_for(IDLE)
            browser.send("Performance.enable")
            browser.evaluate(MARK_ENTER)
            copies, program_heap, script_heap, canvases = hard_copies(browser)
        finally:
            browser.close()
        slow_screens = [fast_3g_first_screen(server) for _ in range(min(runs, 3))]
    finally:
        server.close()
    native = native_draw_ms(morvat)
    plain, packed, zstd = site_bytes(site)
    glyphs = site_bytes(site, ("glyphs.bin",))
    print(f"page load to first screen (median of {runs}): {statistics.median(first_screens):.0f} ms"
          f" (goal < 500 ms; {min(first_screens):.0f}..{max(first_screens):.0f})")
    print(f"page at work while the program waits (median of {runs}): {100 * statistics.median(idle_shares):.2f} %")
    print(f"first Draw, 40 grid lines, code compiled on the way (median of {runs}):"
          f" {statistics.median(first_draws):.1f} ms")
    print(f"Draw, 40 grid lines, surface computed anew (median of {len(later_draws)}):"
          f" {statistics.median(later_draws):.1f} ms (goal < 30 ms; {min(later_draws):.1f}..{max(later_draws):.1f})")
    draw, own = statistics.median(later_draws), statistics.median(own_draws)
    print(f"  of it the program's own time on the page (waking to next wait): {own:.1f} ms;"
          f" key to picture {draw / own:.1f}x that (goal <= 3x)")
    print(f"  native headless Draw (median of 5 runs, 20 Draws each): {native:.2f} ms;"
          f" the page {draw / native:.1f}x that (goal <= 10x)")
    print(f"HardCopy, key to its picture shown: 1st {copies[0]:.0f} ms, 30th {copies[29]:.0f} ms,"
          f" 50th {copies[49]:.0f} ms")
    print(f"  memory after 50: program heap {program_heap:.0f} MB, script heap {script_heap:.0f} MB,"
          f" printout canvases {canvases:.0f} MB")
    print(f"first load's bytes: {plain / 1024:.0f} KB plain, {packed / 1024:.0f} KB with the gzip copies,"
          f" {zstd / 1024:.0f} KB with the zstd copies; the glyphs fetched after the first screen:"
          f" {glyphs[0] / 1024:.0f} KB, {glyphs[1] / 1024:.0f} KB, {glyphs[2] / 1024:.0f} KB")
    print(f"first screen on Fast 3G (median of {len(slow_screens)}): {statistics.median(slow_screens):.0f} ms"
          f" (goal < 2500 ms)")


if __name__ == "__main__":
    main()
