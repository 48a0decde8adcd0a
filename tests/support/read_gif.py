#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads an animated GIF with Pillow's own decoder (not giflib), as the reader
beside the program's writer. Each frame as it is shown (drawn over the ones
before), in the numbers of the 16 screen colours, is written to OUT, one byte a
pixel, the frames one after the other. Prints "WIDTH HEIGHT FRAMES
LOOP GLOBAL", LOOP being the loop extension's count or "none" and GLOBAL the
global colour table as hex RRGGBB joined by commas, then a line a frame:
"DELAY_MS LEFT TOP RIGHT BOTTOM TRANSPARENT", the rectangle the frame's image
covers and the colour number that stands for "unchanged" in it (-1: none).
Exits 1 with the reason on a frame that is not in the 16 colours.

Usage: read_gif.py IN.gif OUT.raw
"""

import sys

from PIL import GifImagePlugin, Image

# Frames stay colour numbers while the colour table stays the same.
GifImagePlugin.LOADING_STRATEGY = GifImagePlugin.LoadingStrategy.RGB_AFTER_DIFFERENT_PALETTE_ONLY

COLOURS = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
           0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF]
NUMBER = {bytes([c >> 16, (c >> 8) & 0xFF, c & 0xFF]): n for n, c in enumerate(COLOURS)}
# The screen colours as a palette picture, to turn colours back into numbers.
SCREEN_COLOURS = b"".join(NUMBER)
SCREEN = Image.new("P", (1, 1))
SCREEN.putpalette(SCREEN_COLOURS * 16)


def colour_numbers(rgb, index, reader):
    """The colour numbers of an RGB picture of the screen's colours; ends
    the reader with the reason on any other colour."""
    for _, colour in rgb.getcolors(maxcolors=1 << 24):
        if bytes(colour) not in NUMBER:
            print("%s: frame %d has a colour outside the screen's" % (reader, index), file=sys.stderr)
            sys.exit(1)
    return rgb.quantize(palette=SCREEN, dither=Image.Dither.NONE).tobytes()


def transparent_colours(data):
    """The transparent colour number of each image in the file, -1 for
    none, from the graphic control extensions before them."""
    found = []
    at = 13 + (3 * (2 << (data[10] & 7)) if data[10] & 0x80 else 0)
    pending = -1
    while at < len(data) and data[at] != 0x3B:
        if data[at] == 0x21:
            if data[at + 1] == 0xF9:
                pending = data[at + 6] if data[at + 3] & 1 else -1
            at += 2
        elif data[at] == 0x2C:
            flags = data[at + 9]
            at += 10 + (3 * (2 << (flags & 7)) if flags & 0x80 else 0) + 1
            found.append(pending)
            pending = -1
        else:
            print("read_gif: a block of an unknown kind", file=sys.stderr)
            sys.exit(1)
        while data[at] != 0:
            at += data[at] + 1
        at += 1
    return found


def main():
    image = Image.open(sys.argv[1])
    if image.format != "GIF":
        print("read_gif: not a GIF", file=sys.stderr)
        sys.exit(1)
    with open(sys.argv[1], "rb") as gif:
        data = gif.read()
    table = data[13:13 + 3 * (2 << (data[10] & 7))] if data[10] & 0x80 else b""
    transparent = transparent_colours(data)
    global_table = ",".join(table[k:k + 3].hex().upper() for k in range(0, len(table), 3))
    lines = []
    with open(sys.argv[2], "wb") as out:
        for index in range(image.n_frames):
            image.seek(index)
            left, top, right, bottom = image.dispose_extent
            lines.append("%d %d %d %d %d %d" % (image.info.get("duration", 0), left, top, right, bottom,
                                                transparent[index]))
            # With the screen's colours as the table, a frame's numbers are
            # its colour numbers.
            if image.mode != "P" or bytes(image.getpalette()[:48]) != SCREEN_COLOURS:
                print("read_gif: frame %d is not in the screen's colours" % index, file=sys.stderr)
                sys.exit(1)
            out.write(image.tobytes())
    print(image.width, image.height, image.n_frames, image.info.get("loop", "none"), global_table)
    print("\n".join(lines))


if __name__ == "__main__":
    main()
