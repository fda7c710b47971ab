#!/usr/bin/env python3
"""Draws the installer's pictures from the window icon's art, in place of NSIS's
own: the welcome and finish pages' side picture (164 x 314) and the header
picture (150 x 57), as 24-bit BMP files, the only kind NSIS shows.

usage: installer_pictures.py PICTURES_DIR WELCOME.bmp HEADER.bmp

PICTURES_DIR is app/pictures, whose kolvane_icon.py draws the icon at any size.
"""
import os
import struct
import sys


def over(background, pixel):
    """pixel (r, g, b, a) laid over the opaque colour background (r, g, b)."""
    alpha = pixel[3] / 255
    return tuple(round(p * alpha + b * (1 - alpha)) for p, b in zip(pixel[:3], background))


def canvas(width, height, top, bottom):
    """A picture shading from colour top to colour bottom, rows top-down."""
    rows = []
    for y in range(height):
        t = y / max(1, height - 1)
        colour = tuple(round(a + (b - a) * t) for a, b in zip(top, bottom))
        rows.append([colour] * width)
    return rows


def place(rows, image, left, top):
    width, height, pixels = image
    for y in range(height):
        for x in range(width):
            rows[top + y][left + x] = over(rows[top + y][left + x], pixels[y][x])


def bmp(rows):
    """rows (top-down, opaque (r, g, b)) as a 24-bit BMP file."""
    height, width = len(rows), len(rows[0])
    stride = (width * 3 + 3) & ~3
    data = bytearray()
    for row in reversed(rows):  # BMP rows run bottom-up
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        data += line + bytes(stride - len(line))
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(data), 0, 0, 14 + 40)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return header + info + bytes(data)


def main(argv):
    if len(argv) != 4:
        sys.stderr.write(__doc__)
        return 2
    sys.path.insert(0, argv[1])
    import kolvane_icon

    # The side picture: the icon large, on the dialog face shading to white.
    welcome = canvas(164, 314, (0xD4, 0xDC, 0xE8), (0xFF, 0xFF, 0xFF))
    place(welcome, kolvane_icon.draw(128), 18, 40)
    # The header picture: the icon in the middle of a white band.
    header = canvas(150, 57, (0xFF, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF))
    place(header, kolvane_icon.draw(48), (150 - 48) // 2, 4)
    for path, rows in ((argv[2], welcome), (argv[3], header)):
        with open(path + ".new", "wb") as f:
            f.write(bmp(rows))
        os.replace(path + ".new", path)
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv))
    except (OSError, ValueError) as error:
        sys.stderr.write(f"installer_pictures: {error}\n")
        sys.exit(1)
