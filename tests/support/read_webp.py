#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads an animated WebP with the webp package's tools, as the reader beside
the program's writer: webpmux lists the frames and takes each out, dwebp
decodes it, and the frames are put together as a player shows them (each
drawn over the canvas, blended or not, its rectangle cleared after it when
it is disposed to the background). Each frame as shown is turned back into
the 16 screen colours' numbers and written to OUT, one byte a pixel. Prints
"WIDTH HEIGHT FRAMES LOOP", then "DURATION_MS" a frame. Exits 1 with the
reason on a pixel that is not opaque or not one of the 16 colours.

Usage: read_webp.py IN.webp OUT.raw
"""

import os
import re
import subprocess
import sys
import tempfile

from PIL import Image

from read_gif import colour_numbers


def fail(reason):
    print("read_webp: " + reason, file=sys.stderr)
    sys.exit(1)


def main():
    source, raw = sys.argv[1], sys.argv[2]
    info = subprocess.run(["webpmux", "-info", source], capture_output=True, text=True)
    if info.returncode != 0:
        fail(info.stdout + info.stderr)
    size = re.search(r"Canvas size: (\d+) x (\d+)", info.stdout)
    loop = re.search(r"Loop Count : (\d+)", info.stdout)
    if not size or not loop:
        fail("not an animation:\n" + info.stdout)
    width, height = int(size.group(1)), int(size.group(2))
    frames = re.findall(r"^ *(\d+): +(\d+) +(\d+) +(yes|no) +(\d+) +(\d+) +(\d+) +(none|background) +(yes|no)",
                        info.stdout, re.M)
    canvas = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    durations = []
    with tempfile.TemporaryDirectory() as folder, open(raw, "wb") as out:
        for number, w, h, _, x, y, duration, dispose, blend in frames:
            still = os.path.join(folder, "frame.webp")
            picture = os.path.join(folder, "frame.png")
            for command in (["webpmux", "-get", "frame", number, source, "-o", still],
                            ["dwebp", still, "-o", picture]):
                done = subprocess.run(command, capture_output=True, text=True)
                if done.returncode != 0:
                    fail(" ".join(command) + ": " + done.stderr)
            image = Image.open(picture).convert("RGBA")
            if image.size != (int(w), int(h)):
                fail("frame %s is not %s x %s" % (number, w, h))
            at = (int(x), int(y))
            if blend == "yes":
                canvas.alpha_composite(image, at)
            else:
                canvas.paste(image, at)
            if canvas.getextrema()[3][0] != 255:
                fail("frame %s leaves pixels that are not opaque" % number)
            out.write(colour_numbers(canvas.convert("RGB"), int(number) - 1, "read_webp"))
            durations.append(duration)
            if dispose == "background":
                canvas.paste((0, 0, 0, 0), (at[0], at[1], at[0] + int(w), at[1] + int(h)))
    print(width, height, len(frames), loop.group(1))
    print("\n".join(durations))


if __name__ == "__main__":
    main()
