#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Makes the program's icon from one of its own batch pictures.

    build/morvat examples/gauss.fx --render gauss.png
    tools/make_icon.py gauss.png desktop

reads the picture (the 640 x 480 indexed PNG that --render writes, a
pixel's palette index being its colour number), keeps the surface lines
(every colour but black and the grey of the frame and the text), traces
them into polylines and writes desktop/zerlin.svg: the lines in their
screen colours on a black tile. With rsvg-convert (Debian librsvg2-bin) it
also writes desktop/icons/NxN/apps/zerlin.png for the sizes a desktop asks for.
"""

import os
import struct
import subprocess
import sys
import zlib

PALETTE = ["#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA", "#AA5500", "#AAAAAA",
           "#555555", "#5555FF", "#55FF55", "#55FFFF", "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF"]
BLACK, FRAME_GREY = 0, 7
PNG_SIZES = [16, 22, 24, 32, 48, 64, 128, 256]
# A group of touching line pixels smaller than this is a menu marker or a
# speck, not part of the surface.
MIN_GROUP = 20
# How far (in screen pixels) a traced polyline may stray from its pixels.
TOLERANCE = 0.5
TILE = 256.0
STROKE = 3.2
SMALL_STROKE = 96.0


def read_indexed_png(path):
    """Rows of palette indices of an 8-bit indexed, non-interlaced PNG."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"make_icon: {path}: not a PNG")
    offset, idat, header = 8, b"", None
    while offset < len(data):
        length, kind = struct.unpack(">I4s", data[offset:offset + 8])
        chunk = data[offset + 8:offset + 8 + length]
        offset += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", chunk)
        elif kind == b"IDAT":
            idat += chunk
    width, height, depth, colour_type, _, _, interlace = header
    if (depth, colour_type, interlace) != (8, 3, 0):
        sys.exit(f"make_icon: {path}: not an 8-bit indexed picture as --render writes it")
    raw = zlib.decompress(idat)
    rows, previous = [], bytearray(width)
    for y in range(height):
        start = y * (width + 1)
        kind, row = raw[start], bytearray(raw[start + 1:start + 1 + width])
        for x in range(width):
            left = row[x - 1] if x else 0
            up = previous[x]
            up_left = previous[x - 1] if x else 0
            if kind == 1:
                row[x] = (row[x] + left) & 255
            elif kind == 2:
                row[x] = (row[x] + up) & 255
            elif kind == 3:
                row[x] = (row[x] + (left + up) // 2) & 255
            elif kind == 4:
                guess = left + up - up_left
                near = min((abs(guess - left), 0, left), (abs(guess - up), 1, up), (abs(guess - up_left), 2, up_left))
                row[x] = (row[x] + near[2]) & 255
        rows.append(bytes(row))
        previous = row
    return width, height, rows


NEIGHBOURS = [(dx, dy) for dy in (-1, 0, 1) for dx in (-1, 0, 1) if dx or dy]


def surface_pixels(width, height, rows):
    """Colour of every surface pixel, by (x, y)."""
    lines = {(x, y): rows[y][x] for y in range(height) for x in range(width)
             if rows[y][x] not in (BLACK, FRAME_GREY)}
    kept, seen = {}, set()
    for start in lines:
        if start in seen:
            continue
        group, stack = [], [start]
        seen.add(start)
        while stack:
            x, y = stack.pop()
            group.append((x, y))
            for dx, dy in NEIGHBOURS:
                q = (x + dx, y + dy)
                if q in lines and q not in seen:
                    seen.add(q)
                    stack.append(q)
        if len(group) >= MIN_GROUP:
            kept.update((p, lines[p]) for p in group)
    return kept


def links(pixels, p):
    """Neighbours of p in its colour; a diagonal step counts only where no
    straight step joins the two pixels, so a staircase is one line."""
    x, y = p
    colour = pixels[p]
    same = lambda q: pixels.get(q) == colour
    result = []
    for dx, dy in NEIGHBOURS:
        q = (x + dx, y + dy)
        if not same(q):
            continue
        if dx and dy and (same((x + dx, y)) or same((x, y + dy))):
            continue
        result.append(q)
    return result


def trace(pixels):
    """Polylines of pixel centres, each of one colour: from line ends and
    crossings to the next, then the closed loops that are left."""
    graph = {p: links(pixels, p) for p in pixels}
    used = set()
    polylines = []

    def walk(start, step):
        line = [start, step]
        used.add(frozenset((start, step)))
        while len(graph[line[-1]]) == 2:
            here = line[-1]
            ahead = [q for q in graph[here] if frozenset((here, q)) not in used]
            if not ahead:
                break
            used.add(frozenset((here, ahead[0])))
            line.append(ahead[0])
        return line

    for p in sorted(graph):
        if len(graph[p]) != 2:
            for q in graph[p]:
                if frozenset((p, q)) not in used:
                    polylines.append((pixels[p], walk(p, q)))
            if not graph[p]:
                polylines.append((pixels[p], [p, p]))
    for p in sorted(graph):
        for q in graph[p]:
            if frozenset((p, q)) not in used:
                polylines.append((pixels[p], walk(p, q)))
    return polylines


def smooth(points):
    """Each point moved to the mean of the pixels around it on the line, so
    that a staircase of pixels becomes the straight or curved line it is."""
    if len(points) < 5:
        return points
    reach = 2
    result = [points[0]]
    for i in range(1, len(points) - 1):
        span = min(reach, i, len(points) - 1 - i)
        near = points[i - span:i + span + 1]
        result.append((sum(p[0] for p in near) / len(near), sum(p[1] for p in near) / len(near)))
    return result + [points[-1]]


def simplify(points):
    """Fewest points that keep the polyline within TOLERANCE of its pixels."""
    if len(points) < 3:
        return points
    (ax, ay), (bx, by) = points[0], points[-1]
    dx, dy = bx - ax, by - ay
    length = (dx * dx + dy * dy) ** 0.5
    worst, index = -1.0, 0
    for i in range(1, len(points) - 1):
        px, py = points[i]
        if length:
            distance = abs(dy * (px - ax) - dx * (py - ay)) / length
        else:
            distance = ((px - ax) ** 2 + (py - ay) ** 2) ** 0.5
        if distance > worst:
            worst, index = distance, i
    if worst <= TOLERANCE:
        return [points[0], points[-1]]
    return simplify(points[:index + 1])[:-1] + simplify(points[index:])


def svg_text(pixels, polylines, source, stroke):
    xs = [x for x, _ in pixels]
    ys = [y for _, y in pixels]
    side = max(max(xs) - min(xs), max(ys) - min(ys)) + 1
    scale = TILE * 0.84 / side
    left = TILE / 2 - (min(xs) + max(xs) + 1) / 2 * scale
    top = TILE / 2 - (min(ys) + max(ys) + 1) / 2 * scale
    place = lambda p: f"{left + (p[0] + 0.5) * scale:.1f},{top + (p[1] + 0.5) * scale:.1f}"
    by_colour = {}
    for colour, line in polylines:
        by_colour.setdefault(colour, []).append("M" + " ".join(place(p) for p in simplify(smooth(line))))
    out = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        f'<!-- Zerlin: the surface lines of {source}, traced by tools/make_icon.py -->',
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{TILE:g}" height="{TILE:g}" viewBox="0 0 {TILE:g} {TILE:g}">',
        f'  <rect x="8" y="8" width="{TILE - 16:g}" height="{TILE - 16:g}" rx="28" fill="#000000" stroke="#555555" stroke-width="4"/>',
        f'  <g fill="none" stroke-width="{stroke:g}" stroke-linecap="round" stroke-linejoin="round">',
    ]
    for colour in sorted(by_colour):
        out.append(f'    <path stroke="{PALETTE[colour]}" d="{" ".join(by_colour[colour])}"/>')
    out += ["  </g>", "</svg>", ""]
    return "\n".join(out)


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: make_icon.py RENDER.png OUT_DIR")
    render, out_dir = sys.argv[1], sys.argv[2]
    width, height, rows = read_indexed_png(render)
    pixels = surface_pixels(width, height, rows)
    if not pixels:
        sys.exit(f"make_icon: {render}: no surface lines in the picture")
    os.makedirs(out_dir, exist_ok=True)
    polylines = trace(pixels)
    source = os.path.basename(render)
    svg = os.path.join(out_dir, "zerlin.svg")
    with open(svg, "w", encoding="utf-8") as f:
        f.write(svg_text(pixels, polylines, source, STROKE))
    print(f"make_icon: wrote {svg}")
    try:
        for size in PNG_SIZES:
            folder = os.path.join(out_dir, "icons", f"{size}x{size}", "apps")
            os.makedirs(folder, exist_ok=True)
            png = os.path.join(folder, "zerlin.png")
            # Small sizes get wider lines, so that the surface still shows.
            text = svg_text(pixels, polylines, source, max(STROKE, SMALL_STROKE / size))
            subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-o", png],
                           input=text.encode(), check=True)
        print(f"make_icon: wrote the PNG sizes {PNG_SIZES} under {out_dir}/icons")
    except FileNotFoundError:
        print("make_icon: rsvg-convert not found (Debian librsvg2-bin): no PNG sizes written", file=sys.stderr)


if __name__ == "__main__":
    main()
