"""The window icon's pictures, shared by the build tools of both platforms.

The 16 and 32 pixel icons are the hand-drawn XPM pixel art (kolvane-16.xpm,
kolvane.xpm). Every other size is drawn here at that size from the same
picture: a block of nine cells (the packed file) with six files flying in from
the edges. Its geometry is kolvane.xpm's, in units of 1/32 of the size; edges
land on whole pixels, lines keep a thin pixel width instead of growing with the
size, and the shadows are soft, so a large icon is a drawing of its own rather
than the small one scaled up.

An image is (width, height, rows), rows top-down, each pixel (r, g, b, a) in 0..255.
"""
import re
import struct
import zlib

# The standard 16-colour palette, in its Windows order.
PALETTE = [
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
]


def read_xpm(path):
    """An XPM drawing as rows of palette indexes; None is transparent.

    A colour outside the palette, or an XPM this reader does not understand,
    raises ValueError rather than guessing.
    """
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


def xpm_image(path):
    """An XPM drawing as an image: its colours opaque, None fully transparent."""
    width, height, pixels = read_xpm(path)
    rows = []
    for row in pixels:
        out = []
        for index in row:
            if index is None:
                out.append((0, 0, 0, 0))
            else:
                rgb = PALETTE[index]
                out.append((rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF, 255))
        rows.append(out)
    return width, height, rows


# kolvane.xpm's picture in units of 1/32: the block's outer square and its
# lines every 5 units; each file's frame (left, top), 5 units and one line wide.
BLOCK = 8
FILES = [(19, -2), (-3, 2), (27, 10), (1, 23), (13, 28), (25, 25)]

BLACK = (0.0, 0.0, 0.0)
GREY = (0.75, 0.75, 0.75)


class _Canvas:
    """Premultiplied floating-point RGBA, composited with 'over'."""

    def __init__(self, size):
        self.size = size
        self.pixels = [[0.0, 0.0, 0.0, 0.0] for _ in range(size * size)]

    def fill(self, x0, y0, x1, y1, colour, alpha=1.0):
        n = self.size
        for y in range(max(0, y0), min(n, y1)):
            row = y * n
            for x in range(max(0, x0), min(n, x1)):
                self._over(row + x, colour, alpha)

    def fill_vertical(self, x0, y0, x1, y1, top, bottom):
        """A rectangle shading from colour top to colour bottom."""
        n = self.size
        span = max(1, y1 - y0 - 1)
        for y in range(max(0, y0), min(n, y1)):
            t = (y - y0) / span
            colour = tuple(a + (b - a) * t for a, b in zip(top, bottom))
            for x in range(max(0, x0), min(n, x1)):
                self._over(y * n + x, colour, 1.0)

    def _over(self, i, colour, alpha):
        p = self.pixels[i]
        keep = 1.0 - alpha
        p[0] = colour[0] * alpha + p[0] * keep
        p[1] = colour[1] * alpha + p[1] * keep
        p[2] = colour[2] * alpha + p[2] * keep
        p[3] = alpha + p[3] * keep

    def shadow(self, rects, radius, alpha):
        """Black under the union of rects, softened by three box blurs of radius."""
        n = self.size
        mask = [0.0] * (n * n)
        for x0, y0, x1, y1 in rects:
            for y in range(max(0, y0), min(n, y1)):
                for x in range(max(0, x0), min(n, x1)):
                    mask[y * n + x] = 1.0
        for _ in range(3):
            mask = _box_blur(mask, n, radius, horizontal=True)
            mask = _box_blur(mask, n, radius, horizontal=False)
        for i, a in enumerate(mask):
            if a > 0.0:
                self._over(i, BLACK, a * alpha)

    def image(self):
        rows = []
        for y in range(self.size):
            row = []
            for x in range(self.size):
                r, g, b, a = self.pixels[y * self.size + x]
                if a <= 0.0:
                    row.append((0, 0, 0, 0))
                else:
                    row.append(tuple(min(255, round(c / a * 255)) for c in (r, g, b)) + (min(255, round(a * 255)),))
            rows.append(row)
        return self.size, self.size, rows


def _box_blur(mask, n, radius, horizontal):
    if radius <= 0:
        return mask
    out = [0.0] * (n * n)
    width = 2 * radius + 1
    for line in range(n):
        at = (lambda k: line * n + k) if horizontal else (lambda k: k * n + line)
        total = 0.0
        for k in range(-radius, radius + 1):
            if 0 <= k < n:
                total += mask[at(k)]
        for k in range(n):
            out[at(k)] = total / width
            leaving, entering = k - radius, k + radius + 1
            if 0 <= leaving < n:
                total -= mask[at(leaving)]
            if 0 <= entering < n:
                total += mask[at(entering)]
    return out


def draw(size):
    """The icon drawn at size pixels."""
    unit = size / 32
    line = max(1, round(size / 80))
    bevel = max(1, round(unit / 2))
    canvas = _Canvas(size)

    def at(v):
        return round(v * unit)

    def frame(left, top, cells):
        """A square frame of cells x cells cells, its lines every 5 units."""
        edges = [at(left + 5 * k) for k in range(cells + 1)]
        ys = [at(top + 5 * k) for k in range(cells + 1)]
        return edges, ys

    def draw_frame(edges, ys):
        canvas.fill(edges[0], ys[0], edges[-1] + line, ys[-1] + line, BLACK)
        for i in range(len(edges) - 1):
            for j in range(len(ys) - 1):
                x0, y0 = edges[i] + line, ys[j] + line
                x1, y1 = edges[i + 1], ys[j + 1]
                canvas.fill_vertical(x0, y0, x1, y1, (1.0, 1.0, 1.0), (0.90, 0.90, 0.90))
                canvas.fill(x1 - bevel, y0, x1, y1, GREY)
                canvas.fill(x0, y1 - bevel, x1, y1, GREY)

    block = frame(BLOCK, BLOCK, 3)
    files = [frame(x, y, 1) for x, y in FILES]
    # The block floats higher than the files: its shadow falls further.
    shadows = []
    for (edges, ys), offset in [(block, 2)] + [(f, 1) for f in files]:
        d = max(1, at(offset * 0.75))
        shadows.append((edges[0] + d, ys[0] + d, edges[-1] + line + d, ys[-1] + line + d))
    canvas.shadow(shadows, max(1, round(unit * 0.6)), 0.45)
    for edges, ys in [block] + files:
        draw_frame(edges, ys)
    return canvas.image()


def png(image):
    """The image as PNG bytes (8-bit RGBA)."""
    width, height, rows = image

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    raw = b"".join(b"\0" + bytes(c for pixel in row for c in pixel) for row in rows)
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))
