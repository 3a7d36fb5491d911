"""The application icon: a few of the game's own block cells, four settled on
the floor and one sinking onto them, as the board draws them.

One 64 x 64 picture is composed from the block frames read back from
data/sprites/ (so the icon always shows the art the game draws). The other
sizes come from it without any library resampling, so they are the same on
every Pillow version: larger sizes repeat each pixel, smaller ones average
square blocks of pixels (weighted by alpha). The scalable icon is the same
picture as SVG squares, one rectangle per run of equal pixels in a row.

The web page's icons (for its manifest and for phones' home screens) repeat
each pixel a whole number of times; the ones a system crops to its own shape
(maskable, and the one phones put on the home screen) lie on the game's
backdrop colour with the cells inside the central circle that no mask cuts.
"""
import math
import os

from PIL import Image

from .files import save_png
from .shapes import MASK32

BASE = 64  # side of the composed picture
SIZES = (16, 32, 48, 64, 128, 256)
# (file name, side, pixel repeat, backdrop or None) of the web page's icons.
WEB_ICONS = (
    ("isoblocks-192.png", 192, 3, None),
    ("isoblocks-512.png", 512, 8, None),
    ("isoblocks-maskable-512.png", 512, 5, True),
    ("apple-touch-icon.png", 180, 2, True),
)
BACKDROP = (10, 14, 30)  # top colour of the game's background (scenery.py)
SAFE_RADIUS = 0.4  # of the side: the circle a maskable icon's mask never cuts
SINK = 24  # height of the sinking cell above the floor, in pixels

# (a, b, colour number, lift): cells in the board's projection, drawn in this order,
# farther cells first so nearer ones cover them.
CELLS = (
    (1, 0, 4, 0),  # back
    (0, 0, 1, 0),  # left
    (1, 1, 0, 0),  # right
    (0, 1, 3, 0),  # front
    (1, 0, 2, SINK),  # sinking over the back cell
)


def compose(sprites):
    """The 64 x 64 picture as rows of (r, g, b, a); unpainted pixels are transparent."""
    pixels = [[(0, 0, 0, 0)] * BASE for _ in range(BASE)]
    # Cell (a, b) has its frame's top-left at x = 12(a + b), y = 6(b - a) - lift
    # (the board's projection without its offsets); the cluster then spans
    # x 0..47 and y -6 - SINK .. 28, centred here.
    frame = sprites["block"][0]
    top, bottom = -6 - SINK, 6 + frame.h - 1
    ox = (BASE - 48) // 2
    oy = (BASE - (bottom - top + 1)) // 2 - top
    for a, b, colour, lift in CELLS:
        f = sprites["block"][colour]
        x0, y0 = ox + 12 * (a + b), oy + 6 * (b - a) - lift
        for row in range(f.h):
            for col in range(f.w):
                word = f.pixels[row * f.w + col]
                if word != MASK32:
                    pixels[y0 + row][x0 + col] = ((word >> 16) & 255, (word >> 8) & 255, word & 255, 255)
    return pixels


def resize(pixels, size):
    """The picture at size x size: each pixel repeated up by size / gcd, then
    blocks of BASE / gcd pixels averaged with their alpha as weight."""
    common = math.gcd(BASE, size)
    up, down = size // common, BASE // common
    out = []
    for y in range(size):
        row = []
        for x in range(size):
            r = g = b = a = 0
            for sy in range(y * down, (y + 1) * down):
                for sx in range(x * down, (x + 1) * down):
                    pr, pg, pb, pa = pixels[sy // up][sx // up]
                    r, g, b, a = r + pr * pa, g + pg * pa, b + pb * pa, a + pa
            if a == 0:
                row.append((0, 0, 0, 0))
            else:
                n = down * down
                row.append(((2 * r + a) // (2 * a), (2 * g + a) // (2 * a), (2 * b + a) // (2 * a),
                            (2 * a + n) // (2 * n)))
        out.append(row)
    return out


def svg_text(pixels):
    """The picture as SVG: one rectangle per run of equal opaque pixels in a row."""
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d" '
             'shape-rendering="crispEdges">' % (BASE, BASE, BASE, BASE)]
    for y, row in enumerate(pixels):
        x = 0
        while x < BASE:
            end = x
            while end < BASE and row[end] == row[x]:
                end += 1
            r, g, b, a = row[x]
            if a:
                lines.append('<rect x="%d" y="%d" width="%d" height="1" fill="#%02x%02x%02x"/>'
                             % (x, y, end - x, r, g, b))
            x = end
    lines.append("</svg>")
    return "\n".join(lines) + "\n"


def make_icons(out, sprites):
    """Writes data/icons/hicolor/NxN/apps/isoblocks.png for every size and
    data/icons/hicolor/scalable/apps/isoblocks.svg, in the icon theme layout."""
    base = compose(sprites)
    root = os.path.join(out, "data", "icons", "hicolor")
    for size in SIZES:
        image = Image.new("RGBA", (size, size))
        image.putdata([p for row in resize(base, size) for p in row])
        save_png(image, os.path.join(root, "%dx%d" % (size, size), "apps", "isoblocks.png"))
    folder = os.path.join(root, "scalable", "apps")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "isoblocks.svg"), "w", newline="\n") as f:
        f.write(svg_text(base))


def web_icon(base, side, repeat, backdrop):
    """The picture with each pixel repeated, centred on a side x side square:
    transparent around it, or the backdrop colour under it all. A backdrop
    icon fails when a painted pixel lies outside the circle masks keep."""
    picture = resize(base, BASE * repeat)
    margin = (side - BASE * repeat) // 2
    image = Image.new("RGBA", (side, side), BACKDROP + (255,) if backdrop else (0, 0, 0, 0))
    centre = side / 2
    for y, row in enumerate(picture):
        for x, (r, g, b, a) in enumerate(row):
            if not a:
                continue
            px, py = margin + x, margin + y
            if backdrop:
                if math.hypot(px + 0.5 - centre, py + 0.5 - centre) > SAFE_RADIUS * side:
                    raise ValueError("icon pixel (%d, %d) lies outside the mask's safe circle" % (px, py))
                r, g, b = ((c * a + k * (255 - a) + 127) // 255 for c, k in zip((r, g, b), BACKDROP))
                a = 255
            image.putpixel((px, py), (r, g, b, a))
    return image


def make_web_icons(out, sprites):
    """Writes data/icons/web/*.png, the web page's icons (WEB_ICONS)."""
    base = compose(sprites)
    for name, side, repeat, backdrop in WEB_ICONS:
        save_png(web_icon(base, side, repeat, backdrop), os.path.join(out, "data", "icons", "web", name))
