#!/usr/bin/env python3
"""Writes a Windows .ico from XPM drawings, one image per drawing.

usage: xpm_to_ico.py OUT.ico DRAWING.xpm [DRAWING.xpm ...]

Each image is 4 bits a pixel in the standard 16-colour palette with a 1-bit
mask; the colour "None" is transparent. A colour outside the palette, or an
XPM this reader does not understand, fails the build rather than guessing.
"""
import re
import struct
import sys

# The standard 16-colour palette, in its Windows order.
PALETTE = [
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
]


def read_xpm(path):
    with open(path, encoding="ascii") as f:
        strings = re.findall(r'"((?:[^"\\]|\\.)*)"', f.read())
    if not strings:
        raise ValueError(f"{path}: no XPM strings")
    width, height, ncolours, cpp = (int(v) for v in strings[0].split()[:4])
    colours = {}
    for line in strings[1:1 + ncolours]:
        key, fields = line[:cpp], line[cpp:].split()
        if "c" not in fields:
            raise ValueError(f"{path}: colour {key!r} has no 'c' value")
        value = fields[fields.index("c") + 1]
        if value.lower() == "none":
            colours[key] = None
        elif re.fullmatch(r"#[0-9A-Fa-f]{6}", value):
            rgb = int(value[1:], 16)
            if rgb not in PALETTE:
                raise ValueError(f"{path}: colour {value} is not in the 16-colour palette")
            colours[key] = PALETTE.index(rgb)
        else:
            raise ValueError(f"{path}: colour {value!r} is not #RRGGBB or None")
    rows = strings[1 + ncolours:1 + ncolours + height]
    if len(rows) != height or any(len(r) != width * cpp for r in rows):
        raise ValueError(f"{path}: pixel rows do not match {width} x {height}")
    pixels = [[colours[r[x * cpp:(x + 1) * cpp]] for x in range(width)] for r in rows]
    return width, height, pixels


def padded(bits_per_row):
    return (bits_per_row + 31) // 32 * 4


def image(width, height, pixels):
    """One icon image: header, palette, colour bits, mask, rows bottom-up."""
    header = struct.pack("<IiiHHIIiiII", 40, width, 2 * height, 1, 4, 0, 0, 0, 0, 16, 0)
    palette = b"".join(struct.pack("<BBBB", c & 0xFF, (c >> 8) & 0xFF, c >> 16, 0) for c in PALETTE)
    colour_rows, mask_rows = [], []
    for row in reversed(pixels):
        colour = bytearray(padded(4 * width))
        mask = bytearray(padded(width))
        for x, index in enumerate(row):
            if index is None:
                mask[x // 8] |= 0x80 >> (x % 8)
                index = 0  # transparent pixels are black under the mask
            colour[x // 2] |= index << (4 if x % 2 == 0 else 0)
        colour_rows.append(bytes(colour))
        mask_rows.append(bytes(mask))
    return header + palette + b"".join(colour_rows) + b"".join(mask_rows)


def main(argv):
    if len(argv) < 3:
        sys.stderr.write(__doc__)
        return 2
    out, drawings = argv[1], argv[2:]
    images = [(w, h, image(w, h, p)) for w, h, p in (read_xpm(d) for d in drawings)]
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = len(directory) + 16 * len(images)
    entries, data = b"", b""
    for width, height, bits in images:
        if not (0 < width <= 256 and 0 < height <= 256):
            raise ValueError(f"{width} x {height} is no icon size")
        entries += struct.pack("<BBBBHHII", width % 256, height % 256, 16, 0, 1, 4, len(bits), offset + len(data))
        data += bits
    with open(out, "wb") as f:
        f.write(directory + entries + data)
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv))
    except (OSError, ValueError) as error:
        sys.stderr.write(f"xpm_to_ico: {error}\n")
        sys.exit(1)
