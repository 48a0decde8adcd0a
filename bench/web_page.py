#!/usr/bin/env python3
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

    bench/web_page.py [build-web/site] [build/morvat]   (RUNS=5 by default)"""

import os
import statistics
import sys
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
    runs = int(os.environ.get("RUNS", "5"))
    server = cdp.SiteServer(site)
    first_screens, first_draws, later_draws, idle_shares = [], [], [], []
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
            finally:
                browser.close()
    finally:
        server.close()
    print(f"page load to first screen (median of {runs}): {statistics.median(first_screens):.0f} ms"
          f" (goal < 500 ms; {min(first_screens):.0f}..{max(first_screens):.0f})")
    print(f"page at work while the program waits (median of {runs}): {100 * statistics.median(idle_shares):.2f} %")
    print(f"first Draw, 40 grid lines, code compiled on the way (median of {runs}):"
          f" {statistics.median(first_draws):.1f} ms")
    print(f"Draw, 40 grid lines, surface computed anew (median of {len(later_draws)}):"
          f" {statistics.median(later_draws):.1f} ms (goal < 30 ms; {min(later_draws):.1f}..{max(later_draws):.1f})")


if __name__ == "__main__":
    main()
