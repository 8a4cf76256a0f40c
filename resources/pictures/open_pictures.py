#!/usr/bin/env python3
"""Draws the example browser's item pictures: open2.bmp (an example folder, every row) and
open3.bmp (the same folder opened, the selected row), 16 x 15 pixels in the 16 standard colours
like the Program window's pictures, on white.

    resources/pictures/open_pictures.py   (writes the two files beside itself)
"""
import os
import struct

# The 16 standard colours as blue, green, red.
PALETTE = [(0, 0, 0), (0, 0, 128), (0, 128, 0), (0, 128, 128), (128, 0, 0), (128, 0, 128), (128, 128, 0),
           (192, 192, 192), (128, 128, 128), (0, 0, 255), (0, 255, 0), (0, 255, 255), (255, 0, 0),
           (255, 0, 255), (255, 255, 0), (255, 255, 255)]

# Rows from the top, one hexadecimal digit (a palette index) per pixel: 3 olive edge, b yellow,
# f white, 0 black, c blue, 7 grey.
CLOSED = [
    "ffffffffffffffff",
    "ffffffffffffffff",
    "ffffff0000000fff",
    "f3333f0ffffff0ff",
    "3bbbb30fcccf0fff",
    "3333333333333fff",
    "3bbbbbbbbbbbb3ff",
    "3bbbbbbbbbbbb3ff",
    "3bbbbbbbbbbbb3ff",
    "3bbbbbbbbbbbb3ff",
    "3bbbbbbbbbbbb3ff",
    "3bbbbbbbbbbbb3ff",
    "33333333333333ff",
    "ffffffffffffffff",
    "ffffffffffffffff",
]
OPENED = [
    "ffffffffffffffff",
    "ffffffffffffffff",
    "ffffff0000000fff",
    "f3333f0ffffff0ff",
    "3bbbb30fcccf0fff",
    "3bbbb00ffffff0ff",
    "3bb3333333333333",
    "3b3bbbbbbbbbbb3f",
    "3b3bbbbbbbbbbb3f",
    "33bbbbbbbbbbb3ff",
    "33bbbbbbbbbbb3ff",
    "3bbbbbbbbbbb3fff",
    "3333333333333fff",
    "ffffffffffffffff",
    "ffffffffffffffff",
]


def bitmap(rows):
    width, height = len(rows[0]), len(rows)
    stride = (width * 4 + 31) // 32 * 4
    pixels = b""
    for row in reversed(rows):  # bottom row first
        line = bytes(int(row[x], 16) << 4 | (int(row[x + 1], 16) if x + 1 < width else 0)
                     for x in range(0, width, 2))
        pixels += line + b"\0" * (stride - len(line))
    palette = b"".join(bytes([b, g, r, 0]) for b, g, r in PALETTE)
    offset = 14 + 40 + len(palette)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, len(pixels), 0, 0, 16, 0)
    head = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    return head + info + palette + pixels


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    for name, rows in (("open2.bmp", CLOSED), ("open3.bmp", OPENED)):
        with open(os.path.join(here, name), "wb") as f:
            f.write(bitmap(rows))
