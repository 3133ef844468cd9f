#!/usr/bin/env python3
"""Draws the eight logo frames LOGO4000.BMP to LOGO4007.BMP: 88 x 19 pixels, 16 colours, a pale
bevelled panel with the first 0 to 7 letters of the name in blue italic. Run it in this folder."""

import struct

WIDTH, HEIGHT = 88, 19
BASELINE = 4
# One palette for all frames; only the first five entries are used.
PALETTE = [0x000000, 0xFFFFFF, 0xE4E4E4, 0x808080, 0x0000C0] + [0x000000] * 11
WHITE, PANEL, SHADOW, BLUE = 1, 2, 3, 4

# Glyphs, top row first; "#" is ink. Capitals are 11 rows, small letters 7, on the baseline.
GLYPHS = {
    "Q": ["..####..", ".##..##.", "##....##", "##....##", "##....##", "##....##",
          "##....##", "##..#.##", "##...##.", ".##..##.", "..###.##"],
    "u": ["##...##", "##...##", "##...##", "##...##", "##...##", "##..###", ".###.##"],
    "o": [".#####.", "##...##", "##...##", "##...##", "##...##", "##...##", ".#####."],
    "r": ["##.###.", "###..##", "##.....", "##.....", "##.....", "##.....", "##....."],
    "v": ["##...##", "##...##", "##...##", ".##.##.", ".##.##.", "..###..", "...#..."],
    "e": [".#####.", "##...##", "##...##", "#######", "##.....", "##...##", ".#####."],
    "x": ["##...##", ".##.##.", "..###..", "...#...", "..###..", ".##.##.", "##...##"],
}
NAME = "Quorvex"
SPACING = 1
SLANT = 3  # one pixel to the right every three rows up


def panel():
    rows = [[PANEL] * WIDTH for _ in range(HEIGHT)]  # rows[y], y = 0 at the bottom
    for x in range(WIDTH):
        rows[HEIGHT - 1][x] = WHITE
        rows[0][x] = SHADOW
    for y in range(1, HEIGHT):
        rows[y][0] = WHITE
    for y in range(HEIGHT):
        rows[y][WIDTH - 1] = SHADOW
    return rows


def text_width():
    widths = [len(GLYPHS[c][0]) for c in NAME]
    return sum(widths) + SPACING * (len(NAME) - 1) + (11 - 1) // SLANT


def draw(rows, letters):
    x = (WIDTH - text_width()) // 2
    for c in NAME[:letters]:
        glyph = GLYPHS[c]
        for line, pattern in enumerate(glyph):
            y = BASELINE + len(glyph) - 1 - line
            shift = (y - BASELINE) // SLANT
            for dx, ink in enumerate(pattern):
                if ink == "#":
                    rows[y][x + dx + shift] = BLUE
        x += len(glyph[0]) + SPACING


def write_bmp(path, rows):
    row_bytes = (WIDTH * 4 + 31) // 32 * 4
    pixels = bytearray()
    for y in range(HEIGHT):  # bottom row first
        line = bytearray(row_bytes)
        for x in range(WIDTH):
            line[x // 2] |= rows[y][x] << (0 if x % 2 else 4)
        pixels += line
    palette = b"".join(struct.pack("<BBBB", c & 0xFF, (c >> 8) & 0xFF, c >> 16, 0) for c in PALETTE)
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 4, 0, len(pixels), 0, 0, 16, 0)
    with open(path, "wb") as f:
        f.write(header + info + palette + pixels)


for frame in range(8):
    rows = panel()
    draw(rows, frame)
    write_bmp(f"LOGO{4000 + frame}.BMP", rows)
