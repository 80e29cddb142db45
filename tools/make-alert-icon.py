#!/usr/bin/env python3
"""Draws the alerts' icon, resources/kalmor.png: a volume pedal seen from above, 64 x 64 RGBA.

Run it again only to change the picture; the build copies the PNG as it stands."""
import struct
import sys
import zlib

SIZE = 64


def rounded_box(x, y, left, top, right, bottom, radius):
    """Coverage (0..1) of a rounded rectangle at the pixel centre (x + .5, y + .5), 4x4 samples."""
    hits = 0
    for sy in range(4):
        for sx in range(4):
            px = x + (sx + 0.5) / 4
            py = y + (sy + 0.5) / 4
            if not (left <= px <= right and top <= py <= bottom):
                continue
            cx = min(max(px, left + radius), right - radius)
            cy = min(max(py, top + radius), bottom - radius)
            if (px - cx) ** 2 + (py - cy) ** 2 <= radius * radius:
                hits += 1
    return hits / 16


def blend(under, colour, coverage):
    r, g, b, a = under
    cr, cg, cb = colour
    out_a = coverage + a * (1 - coverage)
    if out_a == 0:
        return (0, 0, 0, 0)
    mix = lambda c, u: (c * coverage + u * a * (1 - coverage)) / out_a
    return (mix(cr, r), mix(cg, g), mix(cb, b), out_a)


def draw():
    pixels = [[(0, 0, 0, 0)] * SIZE for _ in range(SIZE)]
    shapes = [
        # body, treadle, grip lines, the level light
        ((6, 4, 58, 60, 9), (0.16, 0.17, 0.19)),
        ((11, 9, 53, 47, 6), (0.36, 0.38, 0.42)),
        ((15, 14, 49, 16, 1), (0.22, 0.23, 0.26)),
        ((15, 20, 49, 22, 1), (0.22, 0.23, 0.26)),
        ((15, 26, 49, 28, 1), (0.22, 0.23, 0.26)),
        ((15, 32, 49, 34, 1), (0.22, 0.23, 0.26)),
        ((15, 38, 49, 40, 1), (0.22, 0.23, 0.26)),
        ((14, 51, 50, 55, 2), (0.10, 0.10, 0.11)),
        ((14, 51, 38, 55, 2), (0.95, 0.55, 0.10)),
    ]
    for (left, top, right, bottom, radius), colour in shapes:
        for y in range(SIZE):
            for x in range(SIZE):
                c = rounded_box(x, y, left, top, right, bottom, radius)
                if c > 0:
                    pixels[y][x] = blend(pixels[y][x], colour, c)
    return pixels


def png(pixels):
    raw = b"".join(
        b"\x00" + b"".join(bytes(round(v * 255) for v in px) for px in row) for row in pixels)
    chunk = lambda kind, data: (struct.pack(">I", len(data)) + kind + data +
                                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
            chunk(b"IEND", b""))


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "resources/kalmor.png"
    with open(out, "wb") as f:
        f.write(png(draw()))
