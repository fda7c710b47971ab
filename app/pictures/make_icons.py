#!/usr/bin/env python3
"""Writes the window icon as PNG for the desktop, at every hicolor size.

usage: make_icons.py OUTDIR LARGE.xpm SMALL.xpm

OUTDIR/<n>x<n>/kolvane.png for n in SIZES: 32 and 16 are the drawings LARGE
and SMALL as they are; the other sizes are drawn at size.
"""
import os
import sys

import kolvane_icon

SIZES = (16, 24, 32, 48, 64, 128, 256)


def main(argv):
    if len(argv) != 4:
        sys.stderr.write(__doc__)
        return 2
    out, large, small = argv[1:]
    drawings = {32: large, 16: small}
    for size in SIZES:
        image = kolvane_icon.xpm_image(drawings[size]) if size in drawings else kolvane_icon.draw(size)
        if image[0] != size or image[1] != size:
            raise ValueError(f"{drawings[size]} is not {size} x {size}")
        folder = os.path.join(out, f"{size}x{size}")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "kolvane.png.new"), "wb") as f:
            f.write(kolvane_icon.png(image))
        os.replace(os.path.join(folder, "kolvane.png.new"), os.path.join(folder, "kolvane.png"))
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv))
    except (OSError, ValueError) as error:
        sys.stderr.write(f"make_icons: {error}\n")
        sys.exit(1)
