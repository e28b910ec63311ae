#!/usr/bin/env python3
"""Draws the page's icons from the game's own pictures: two ivory tiles of one emoji joined by the cyan
link, over the game's teal-to-indigo backdrop.

Usage: make_icons.py OUT_DIR
Writes icon-192.png and icon-512.png (rounded corners, for "any"), icon-maskable-512.png (full bleed,
the drawing inside the safe circle) and favicon.png (48 px). Pure Python over fontTools, which the font
subsetter needs already: the emoji is the Noto Color Emoji font's own PNG.
"""
import math
import pathlib
import struct
import sys
import zlib

from fontTools.ttLib import TTFont

EMOJI_FONT = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"
EMOJI = 0x1F431  # the cat, first of the animals' favourites
TOP, BOTTOM = (0x0E, 0x3B, 0x43), (0x1B, 0x1F, 0x4B)
IVORY, RIM, CYAN, WHITE = (0xFF, 0xF6, 0xE5), (0xE2, 0xCF, 0xA8), (0x3F, 0xE0, 0xFF), (0xFF, 0xFF, 0xFF)


def read_png(data):
    """RGBA rows of a non-interlaced 8-bit PNG (palette, RGB or RGBA), as the emoji font stores them."""
    pos, chunks = 8, {}
    idat = b""
    while pos < len(data):
        size, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + size]
        if kind == b"IDAT":
            idat += body
        else:
            chunks[kind] = body
        pos += 12 + size
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", chunks[b"IHDR"])
    if depth != 8 or interlace or colour not in (2, 3, 6):
        raise ValueError("unsupported emoji PNG (depth %d, colour %d)" % (depth, colour))
    channels = {2: 3, 3: 1, 6: 4}[colour]
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    palette = chunks.get(b"PLTE", b"")
    alpha = chunks.get(b"tRNS", b"")
    pixels = []
    for line in rows:
        out = []
        for x in range(width):
            if colour == 3:
                i = line[x]
                out.append((palette[3 * i], palette[3 * i + 1], palette[3 * i + 2], alpha[i] if i < len(alpha) else 255))
            elif colour == 2:
                out.append((line[3 * x], line[3 * x + 1], line[3 * x + 2], 255))
            else:
                out.append(tuple(line[4 * x:4 * x + 4]))
        pixels.append(out)
    return width, height, pixels


def write_png(path, size, canvas):
    raw = bytearray()
    for y in range(size):
        raw.append(0)
        for x in range(size):
            r, g, b, a = canvas[y * size + x]
            raw += bytes(max(0, min(255, round(v * 255))) for v in (r, g, b, a))
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) +
                     chunk(b"IEND", b""))


def rounded_box_distance(px, py, cx, cy, hw, hh, radius):
    """Signed distance to a rounded rectangle (negative inside)."""
    qx, qy = abs(px - cx) - hw + radius, abs(py - cy) - hh + radius
    return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - radius


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


class Canvas:
    def __init__(self, size):
        self.size = size
        self.pixels = [(0.0, 0.0, 0.0, 0.0)] * (size * size)

    def paint(self, bounds, cover):
        """cover(x, y) gives (rgb 0..255, opacity) at a pixel centre in units of the icon (0..1)."""
        n = self.size
        x0, y0, x1, y1 = (max(0, min(n, int(v * n) + d)) for v, d in zip(bounds, (-1, -1, 2, 2)))
        for y in range(y0, y1):
            for x in range(x0, x1):
                colour, opacity = cover((x + 0.5) / n, (y + 0.5) / n)
                if opacity <= 0:
                    continue
                r, g, b, a = self.pixels[y * n + x]
                out = opacity + a * (1 - opacity)
                mix = lambda top, under: (top / 255 * opacity + under * a * (1 - opacity)) / out
                self.pixels[y * n + x] = (mix(colour[0], r), mix(colour[1], g), mix(colour[2], b), out)


def draw(size, emoji, maskable):
    canvas = Canvas(size)
    px = 1.0 / size  # one pixel, for the soft edges
    corner = 0 if maskable else 0.2
    scale = 0.72 if maskable else 1.0  # maskable: everything inside the middle 80 % circle

    def at(v):
        return 0.5 + (v - 0.5) * scale

    def backdrop(x, y):
        t = y
        colour = tuple(a + (b - a) * t for a, b in zip(TOP, BOTTOM))
        edge = rounded_box_distance(x, y, 0.5, 0.5, 0.5, 0.5, corner) if corner else -1
        return colour, max(0.0, min(1.0, 0.5 - edge / px))

    canvas.paint((0, 0, 1, 1), backdrop)

    half_w, half_h = 0.17 * scale, 0.19 * scale
    radius = 0.14 * 2 * half_w
    centres = [(at(0.3), at(0.58)), (at(0.7), at(0.58))]
    # The link: up from one tile, across, down into its twin, as the game draws a two-bend path.
    rise = at(0.2)
    path = [(centres[0][0], centres[0][1] - half_h), (centres[0][0], rise), (centres[1][0], rise),
            (centres[1][0], centres[1][1] - half_h)]
    glow, core = 0.045 * scale, 0.016 * scale

    def link(width, colour, soft):
        def cover(x, y):
            d = min(segment_distance(x, y, *path[i], *path[i + 1]) for i in range(3))
            return colour, max(0.0, min(1.0, (width - d) / max(soft, px)))
        return cover

    box = (path[0][0] - glow, rise - glow, path[3][0] + glow, path[0][1] + glow)
    canvas.paint(box, link(glow, CYAN, glow * 0.8))
    canvas.paint(box, link(core, WHITE, px))

    ew, eh, epixels = emoji
    for cx, cy in centres:
        def shadow(x, y, cx=cx, cy=cy):
            d = rounded_box_distance(x, y, cx, cy + 0.02 * scale, half_w, half_h, radius)
            soft = 0.03 * scale
            return (0, 0, 0), 0.35 * max(0.0, min(1.0, (soft - d) / soft))

        def tile(x, y, cx=cx, cy=cy):
            d = rounded_box_distance(x, y, cx, cy, half_w, half_h, radius)
            rim = 0.012 * scale
            colour = IVORY if d < -rim else RIM
            return colour, max(0.0, min(1.0, 0.5 - d / px))

        bounds = (cx - half_w - 0.04, cy - half_h - 0.04, cx + half_w + 0.04, cy + half_h + 0.06)
        canvas.paint(bounds, shadow)
        canvas.paint(bounds, tile)
        # The picture fills 78 % of the tile's width, centred, sampled bilinearly.
        pw = 0.78 * 2 * half_w
        ph = pw * eh / ew

        def picture(x, y, cx=cx, cy=cy):
            u = (x - (cx - pw / 2)) / pw * ew - 0.5
            v = (y - (cy - ph / 2)) / ph * eh - 0.5
            if u < -0.5 or v < -0.5 or u > ew - 0.5 or v > eh - 0.5:
                return (0, 0, 0), 0
            u0, v0 = math.floor(u), math.floor(v)
            fu, fv = u - u0, v - v0
            acc = [0.0, 0.0, 0.0, 0.0]
            for du, dv, wgt in ((0, 0, (1 - fu) * (1 - fv)), (1, 0, fu * (1 - fv)), (0, 1, (1 - fu) * fv), (1, 1, fu * fv)):
                sx, sy = min(max(u0 + du, 0), ew - 1), min(max(v0 + dv, 0), eh - 1)
                r, g, b, a = epixels[sy][sx]
                w = wgt * a / 255
                acc[0] += r * w
                acc[1] += g * w
                acc[2] += b * w
                acc[3] += w
            if acc[3] <= 0:
                return (0, 0, 0), 0
            return (acc[0] / acc[3], acc[1] / acc[3], acc[2] / acc[3]), acc[3]

        canvas.paint((cx - pw / 2, cy - ph / 2, cx + pw / 2, cy + ph / 2), picture)
    return canvas.pixels


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_icons.py OUT_DIR")
    out = pathlib.Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    font = TTFont(EMOJI_FONT)
    glyph = font.getBestCmap()[EMOJI]
    emoji = read_png(font["CBDT"].strikeData[0][glyph].imageData)
    for name, size, maskable in (("icon-192.png", 192, False), ("icon-512.png", 512, False),
                                 ("icon-maskable-512.png", 512, True), ("favicon.png", 48, False)):
        write_png(out / name, size, draw(size, emoji, maskable))


if __name__ == "__main__":
    main()
