"""Colour symbols: the five block cubes again, each with a mark of its own on
its top face (a triangle, a plus, two bars, a ring, a cross), for players
who cannot tell the colours apart. The game draws these frames in place of the
plain ones when symbols are on, so a marked cell costs what a plain one does.

The marks are drawn flat in screen pixels, centred on the top face (frame
columns 6..17, rows 2..9, the largest box inside the face's diamond), in a dark
shade of the cube's own colour: every top face is light enough for a dark mark
to stand out, whatever colours a player sees.
"""
from .shapes import BLOCK_RISE, CELL_COLOURS, FLOOR_TOP, cube_frame, rgb, shade

# Centre of the top face as a pixel position: the middle of its 24 x 12 diamond.
FACE_CX = 11.5
FACE_CY = FLOOR_TOP - BLOCK_RISE + 5.5


def triangle(dx, dy):
    # Pointing up: apex at row -4, base of 11 pixels at row 3.
    return -4 <= dy <= 3 and abs(dx) <= (dy + 4.5) * 0.75


def plus(dx, dy):
    # Upright strokes three pixels wide: 11 across, 9 down.
    return abs(dx) <= 1 and abs(dy) <= 4 or abs(dy) <= 1 and abs(dx) <= 5


def bars(dx, dy):
    # Two level bars, each two pixels high and ten wide.
    return abs(dx) <= 5 and (abs(dy - 2.5) <= 1 or abs(dy + 2.5) <= 1)


def ring(dx, dy):
    # A circle of radius 4 drawn 1.5 pixels thick.
    r = (dx * dx + dy * dy) ** 0.5
    return 2.4 <= r <= 4.1


def cross(dx, dy):
    # Two diagonal strokes, each two pixels wide.
    return abs(dx) <= 4 and abs(dy) <= 4 and (abs(dx - dy) <= 1 or abs(dx + dy) <= 1)


# One mark per cell colour, in the order of CELL_COLOURS (codes 1..5: yellow,
# blue, purple, red, green). The pairs that look most alike without the marks
# (blue and purple in most visions; red with green, blue and purple in grey
# and red-green blindness; yellow with green) get the marks that overlap
# least: each pair differs in 32 to 68 of their pixels.
MARKS = (triangle, plus, bars, ring, cross)
MARK_NAMES = ("triangle", "plus", "bars", "ring", "cross")


def mark_pixels(mark):
    """Frame pixels of a mark, each tested by its offset from the face's centre."""
    out = set()
    for y in range(2, 10):
        for x in range(6, 18):
            if mark(x - FACE_CX, y - FACE_CY):
                out.add((x, y))
    return out


def marked_frame(index):
    """The cube of colour `index` with its mark: (picture, body) like cube_frame."""
    base = rgb(CELL_COLOURS[index])
    pic, body = cube_frame(base, BLOCK_RISE)
    ink = shade(base, -0.72)
    for p in mark_pixels(MARKS[index]):
        if body.get(p, ("",))[0] == "top":
            pic[p] = ink
    return pic, body
