"""Checks that the five block colours stay apart for players who see colours
differently: every pair of the five cells, with their colour symbols
(data/sprites/marked.png), must differ clearly in normal vision, under
simulated protanopia, deuteranopia and tritanopia, and in grey.

    check_colour_vision.py DATA_SPRITES_FOLDER

Simulation: the cells' sRGB pixels are linearised, multiplied by the full-
severity (1.0) dichromacy matrices of Machado, Oliveira and Fernandes (2009),
or reduced to their luminance Y = 0.2126 R + 0.7152 G + 0.0722 B for grey, and
encoded back to sRGB.

Measure: two cell images are compared pixel by pixel at the same places (the
cells share one shape) by their CIELAB colour difference (CIE76 delta E, D65
white). A pixel differs clearly at delta E >= 20, about the step between two
greys that any viewer tells apart at a glance. A pair of cells differs clearly
when at least 24 of its pixels do: a mark stroke's worth (the smallest mark
has 32 pixels), so a pair must show a visible patch of difference, not a
scattering. The figures of the plain cells (data/sprites/block.png, symbols
off) are printed beside them; they are not required to pass, since the
symbols exist because some of those pairs do not.

Exit code 0 when every pair of the marked cells differs clearly under every
vision, 1 otherwise, 77 (skip) without Pillow.
"""
import os
import sys

SKIP = 77
CELL_W, CELL_H = 24, 23
COLOURS = ("yellow", "blue", "purple", "red", "green")
PIXEL_DELTA_E = 20.0  # a pixel differs clearly from here up
PAIR_PIXELS = 24  # a pair differs clearly with at least this many such pixels

VISIONS = {
    "normal": None,
    "protanopia": ((0.152286, 1.052583, -0.204868),
                   (0.114503, 0.786281, 0.099216),
                   (-0.003882, -0.048116, 1.051998)),
    "deuteranopia": ((0.367322, 0.860646, -0.227968),
                     (0.280085, 0.672501, 0.047413),
                     (-0.011820, 0.042940, 0.968881)),
    "tritanopia": ((1.255528, -0.076749, -0.178779),
                   (-0.078411, 0.930809, 0.147602),
                   (0.004733, 0.691367, 0.303900)),
    "grey": "grey",
}


def linear(c):
    c /= 255.0
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def clamp01(v):
    return min(1.0, max(0.0, v))


def simulate(rgb, vision):
    """Linear RGB (0..1) of an sRGB pixel as the vision sees it."""
    lin = [linear(float(c)) for c in rgb]
    if vision is None:
        return lin
    if vision == "grey":
        y = 0.2126 * lin[0] + 0.7152 * lin[1] + 0.0722 * lin[2]
        return [y, y, y]
    return [clamp01(sum(m * c for m, c in zip(row, lin))) for row in vision]


def lab(lin):
    """CIELAB of a linear RGB colour (sRGB primaries, D65)."""
    r, g, b = lin
    x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047
    y = 0.2126 * r + 0.7152 * g + 0.0722 * b
    z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883

    def f(t):
        return t ** (1.0 / 3.0) if t > 216.0 / 24389.0 else (24389.0 / 27.0 * t + 16.0) / 116.0
    fx, fy, fz = f(x), f(y), f(z)
    return (116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz))


def cells(path):
    """The five cells of a block sheet: each a dict (x, y) -> (r, g, b) of its opaque pixels."""
    from PIL import Image
    with Image.open(path) as image:
        sheet = image.convert("RGB")
        out = []
        for n in range(len(COLOURS)):
            left = n * (CELL_W + 1)
            cell = {}
            for y in range(CELL_H):
                for x in range(CELL_W):
                    pixel = sheet.getpixel((left + x, y))
                    if pixel != (255, 0, 255):
                        cell[(x, y)] = pixel
            out.append(cell)
        return out


def clear_pixels(a, b, vision):
    """Pixels at which cells a and b, as the vision sees them, differ by delta E >= 20."""
    count = 0
    for place in a.keys() | b.keys():
        if place not in a or place not in b:
            count += 1  # one cell has a pixel where the other shows the ground
            continue
        la, lb = lab(simulate(a[place], vision)), lab(simulate(b[place], vision))
        if sum((p - q) ** 2 for p, q in zip(la, lb)) ** 0.5 >= PIXEL_DELTA_E:
            count += 1
    return count


def table(sheet):
    """{vision: {(i, j): clearly differing pixels}} for every pair of the sheet's cells."""
    images = cells(sheet)
    return {name: {(i, j): clear_pixels(images[i], images[j], vision)
                   for i in range(len(images)) for j in range(i + 1, len(images))}
            for name, vision in VISIONS.items()}


def report(title, figures):
    print("%s: pixels differing by delta E >= %g (a pair passes at %d)" % (title, PIXEL_DELTA_E, PAIR_PIXELS))
    pairs = sorted(next(iter(figures.values())))
    print("  %-13s" % "" + "".join("%14s" % ("%s/%s" % (COLOURS[i][:3], COLOURS[j][:3])) for i, j in pairs))
    for name, row in figures.items():
        print("  %-13s" % name + "".join("%14d" % row[p] for p in pairs))


def main():
    if len(sys.argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    try:
        import PIL  # noqa: F401
    except ImportError:
        print("skipped: Pillow (python3-pil) is not installed")
        return SKIP
    folder = sys.argv[1]
    report("symbols off (block.png)", table(os.path.join(folder, "block.png")))
    marked = table(os.path.join(folder, "marked.png"))
    report("symbols on (marked.png)", marked)
    faults = ["%s: %s and %s differ in %d pixels only" % (name, COLOURS[i], COLOURS[j], count)
              for name, row in marked.items() for (i, j), count in row.items() if count < PAIR_PIXELS]
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
