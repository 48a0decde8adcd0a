#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads an 8-bit indexed PNG with nothing but Python's standard library, as a
second reader beside libpng: the signature, every chunk's CRC, the header, the
palette, the image data as one zlib stream (its Adler-32 and its end checked),
the five row filters undone. Writes the pixels, one byte each, to OUT and
prints "WIDTH HEIGHT PALETTE FILTERS": the palette as hex RRGGBB entries joined
by commas, FILTERS as TYPE:ROWS pairs. Exits 1 with the reason on anything a
reader should refuse.

Usage: read_png.py IN.png OUT.raw
"""

import struct
import sys
import zlib


def fail(reason):
    print("read_png: " + reason, file=sys.stderr)
    sys.exit(1)


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def unfilter(kind, row, prior):
    if kind == 0:
        return row
    if kind == 1:
        for x in range(1, len(row)):
            row[x] = (row[x] + row[x - 1]) & 0xFF
    elif kind == 2:
        row = bytearray((a + b) & 0xFF for a, b in zip(row, prior))
    elif kind == 3:
        for x in range(len(row)):
            left = row[x - 1] if x > 0 else 0
            row[x] = (row[x] + (left + prior[x]) // 2) & 0xFF
    elif kind == 4:
        for x in range(len(row)):
            left = row[x - 1] if x > 0 else 0
            upper_left = prior[x - 1] if x > 0 else 0
            row[x] = (row[x] + paeth(left, prior[x], upper_left)) & 0xFF
    else:
        fail("row filter %d does not exist" % kind)
    return row


def main(source, target):
    with open(source, "rb") as stream:
        data = stream.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        fail("no PNG signature")
    chunks = []
    position = 8
    while position < len(data):
        if position + 12 > len(data):
            fail("a chunk is cut at byte %d" % position)
        (length,) = struct.unpack(">I", data[position:position + 4])
        kind = data[position + 4:position + 8]
        body = data[position + 8:position + 8 + length]
        if len(body) != length or position + 12 + length > len(data):
            fail("chunk %r is cut" % kind)
        (crc,) = struct.unpack(">I", data[position + 8 + length:position + 12 + length])
        if zlib.crc32(kind + body) != crc:
            fail("chunk %r has a wrong CRC" % kind)
        chunks.append((kind, body))
        position += 12 + length
    kinds = [kind for kind, _ in chunks]
    if not kinds or kinds[0] != b"IHDR" or kinds[-1] != b"IEND" or kinds.count(b"IEND") != 1:
        fail("chunks in the wrong order: %r" % kinds)
    data_chunks = [i for i, kind in enumerate(kinds) if kind == b"IDAT"]
    if not data_chunks or data_chunks != list(range(data_chunks[0], data_chunks[-1] + 1)):
        fail("image data chunks missing or apart")
    width, height, depth, colour, method, filtering, interlace = struct.unpack(">IIBBBBB", chunks[0][1])
    if (depth, colour, method, filtering, interlace) != (8, 3, 0, 0, 0):
        fail("not an 8-bit indexed picture without interlace")
    palettes = [body for kind, body in chunks if kind == b"PLTE"]
    if len(palettes) != 1 or len(palettes[0]) % 3 != 0 or kinds.index(b"PLTE") > data_chunks[0]:
        fail("no palette before the image data")
    palette = palettes[0]

    stream = zlib.decompressobj()
    raw = stream.decompress(b"".join(chunks[i][1] for i in data_chunks)) + stream.flush()
    if not stream.eof or stream.unused_data:
        fail("the zlib stream does not end where the image data does")
    if len(raw) != height * (width + 1):
        fail("%d bytes of rows, not %d" % (len(raw), height * (width + 1)))

    pixels = bytearray()
    prior = bytearray(width)
    filters = {}
    for y in range(height):
        start = y * (width + 1)
        kind = raw[start]
        filters[kind] = filters.get(kind, 0) + 1
        prior = unfilter(kind, bytearray(raw[start + 1:start + 1 + width]), prior)
        pixels += prior
    entries = len(palette) // 3
    if pixels and max(pixels) >= entries:
        fail("a pixel's index %d is beyond the palette's %d entries" % (max(pixels), entries))
    with open(target, "wb") as stream:
        stream.write(pixels)
    print(width, height,
          ",".join("%02X%02X%02X" % tuple(palette[3 * i:3 * i + 3]) for i in range(entries)),
          ",".join("%d:%d" % item for item in sorted(filters.items())))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        fail("usage: read_png.py IN.png OUT.raw")
    main(sys.argv[1], sys.argv[2])
