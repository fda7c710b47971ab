#!/usr/bin/env python3
"""Writes a Windows .ico from XPM drawings, one image per drawing.

usage: xpm_to_ico.py [--true-colour] OUT.ico DRAWING.xpm [DRAWING.xpm ...]

Each image is 4 bits a pixel in the standard 16-colour palette with a 1-bit
mask; the colour "None" is transparent. With --true-colour the window icon's
32-bit images with alpha follow: each drawing again, and the sizes drawn at
size (48, and 256 stored as PNG, as Windows takes its largest icons). A colour
outside the palette, or an XPM the reader does not understand, fails the build
rather than guessing.
"""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "pictures"))
import kolvane_icon  # noqa: E402

PALETTE = kolvane_icon.PALETTE
DRAWN_SIZES = (48, 256)


def padded(bits_per_row):
    return (bits_per_row + 31) // 32 * 4


def four_bit(width, height, pixels):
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


def true_colour(image):
    """One 32-bit image: BGRA rows bottom-up, then a mask set where alpha is 0."""
    width, height, rows = image
    header = struct.pack("<IiiHHIIiiII", 40, width, 2 * height, 1, 32, 0, 0, 0, 0, 0, 0)
    colour, masks = b"", b""
    for row in reversed(rows):
        colour += b"".join(struct.pack("<BBBB", b, g, r, a) for r, g, b, a in row)
        mask = bytearray(padded(width))
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                mask[x // 8] |= 0x80 >> (x % 8)
        masks += bytes(mask)
    return header + colour + masks


def main(argv):
    args = argv[1:]
    with_alpha = bool(args) and args[0] == "--true-colour"
    if with_alpha:
        args = args[1:]
    if len(args) < 2:
        sys.stderr.write(__doc__)
        return 2
    out, drawings = args[0], args[1:]
    images = []  # (width, bits per pixel, data)
    for w, h, p in (kolvane_icon.read_xpm(d) for d in drawings):
        if w != h or not 0 < w <= 256:
            raise ValueError(f"{w} x {h} is no icon size")
        images.append((w, 4, four_bit(w, h, p)))
    if with_alpha:
        for d in drawings:
            image = kolvane_icon.xpm_image(d)
            images.append((image[0], 32, true_colour(image)))
        for size in DRAWN_SIZES:
            image = kolvane_icon.draw(size)
            data = kolvane_icon.png(image) if size == 256 else true_colour(image)
            images.append((size, 32, data))
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = len(directory) + 16 * len(images)
    entries, data = b"", b""
    for size, bits, image in images:
        colours = 16 if bits == 4 else 0
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, colours, 0, 1, bits, len(image), offset + len(data))
        data += image
    with open(out, "wb") as f:
        f.write(directory + entries + data)
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv))
    except (OSError, ValueError) as error:
        sys.stderr.write(f"xpm_to_ico: {error}\n")
        sys.exit(1)
