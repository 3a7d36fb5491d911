"""Board-cell geometry and the pictures of every sprite frame.

Frames are dicts mapping (x, y) to an (r, g, b) colour for their opaque
pixels; everything else in a frame's cell is the mask colour. See
tools/make-art.py for the geometry of a cell.
"""
import os


FONT_DIR = "/usr/share/fonts/truetype/dejavu"
FONT_FILE = os.path.join(FONT_DIR, "DejaVuSansCondensed-Bold.ttf")

MASK = (255, 0, 255)
MASK32 = 0xFFFF00FF

CELL_W, CELL_H = 24, 23  # frame size of every board-cell sprite
FLOOR_TOP = 11  # frame row of the floor diamond's top corner
BLOCK_RISE = 11  # a cube's top face is this many pixels above its floor
CELL_COLOURS = [0xFFBBBB00, 0xFF0000E8, 0xFF7300E6, 0xFFD90000, 0xFF00AE00]

# Frames of the "border" sheet that the game takes for the ring around the
# board, with the board side(s) each piece faces and its kind.
BORDER_FRAMES = {
    50: ("corner", ("a+1", "b+1")),  # (-1, -1)
    26: ("side", ("b+1",)),  # (a, -1)
    2: ("corner", ("a-1", "b+1")),  # (21, -1)
    28: ("side", ("a-1",)),  # (21, b)
    54: ("corner", ("a-1", "b-1")),  # (21, 21)
    78: ("side", ("b-1",)),  # (a, 21)
    102: ("corner", ("a+1", "b-1")),  # (-1, 21)
    76: ("side", ("a+1",)),  # (-1, b)
}
BORDER_CODES = {100: 50, 101: 26, 102: 2, 103: 28, 104: 54, 105: 78, 106: 102, 107: 76}
RIM_RISE = {"side": 5, "corner": 9}



def mix(c1, c2, t):
    """c1 moved a share t (0..1) towards c2, rounded."""
    return tuple(int(round(a + (b - a) * t)) for a, b in zip(c1, c2))


def rgb(word):
    return ((word >> 16) & 255, (word >> 8) & 255, word & 255)


def shade(c, f):
    """Brighter for f > 0 (towards white), darker for f < 0 (towards black)."""
    return mix(c, (255, 255, 255), f) if f >= 0 else mix(c, (0, 0, 0), -f)


# ---------------------------------------------------------------------------
# Cell geometry.


def in_diamond(px, py, top):
    """True when pixel (px, py) of a frame belongs to the 24 x 12 diamond whose
    top corner is on frame row `top`. Tested at the pixel's centre against the
    half-open cell of the isometric lattice, so the diamonds of all cells
    partition the screen with no gap and no overlap."""
    u = 2 * px + 1  # 2 * (x offset of the centre from the left corner)
    v = 2 * py - 2 * top - 11  # 2 * (y offset of the centre from the left corner)
    a = u - 2 * v  # 48 * the lattice coordinate along a
    b = u + 2 * v  # 48 * the lattice coordinate along b
    return 0 <= a < 48 and 0 <= b < 48


def floor_pixels():
    return {(x, y) for y in range(CELL_H) for x in range(CELL_W) if in_diamond(x, y, FLOOR_TOP)}


def footprint_row(px):
    """Lowest floor-diamond row in column px: where a prism's side meets the floor."""
    rows = [y for y in range(CELL_H) if in_diamond(px, y, FLOOR_TOP)]
    return max(rows) if rows else None


def prism(rise):
    """Pixels of a prism standing on the floor diamond with its top face `rise`
    pixels up, each as (x, y) -> (face, depth value, height value)."""
    out = {}
    top = FLOOR_TOP - rise
    for y in range(CELL_H):
        for x in range(CELL_W):
            if in_diamond(x, y, top):
                out[(x, y)] = ("top", y + rise - 10, rise)
            elif any(in_diamond(x, y, s) for s in range(top, FLOOR_TOP + 1)):
                foot = footprint_row(x)
                out[(x, y)] = ("left" if x < 12 else "right", foot - 10, foot - y)
    return out


def diamond_edge(pixels, side, top):
    """Pixels of a diamond (top corner at `top`) next to the outside across one
    of its four edges: "b-1" up-left, "a+1" up-right, "a-1" down-left, "b+1"
    down-right."""
    cx = 12
    cy = top + 6
    out = set()
    for (x, y) in pixels:
        left = x < cx
        upper = y < cy
        if side == "b-1" and left and upper or side == "a+1" and not left and upper or \
           side == "a-1" and left and not upper or side == "b+1" and not left and not upper:
            steps = [(-1, 0), (0, -1)] if side == "b-1" else \
                [(1, 0), (0, -1)] if side == "a+1" else \
                [(-1, 0), (0, 1)] if side == "a-1" else [(1, 0), (0, 1)]
            if any((x + dx, y + dy) not in pixels for dx, dy in steps):
                out.add((x, y))
    return out


# ---------------------------------------------------------------------------
# Frame pictures. A frame is a dict (x, y) -> (r, g, b) of its opaque pixels.


def cube_frame(base, rise, edges_light=True):
    """A prism in colour `base`: lit top, plain left side, shaded right side,
    with bevelled edges."""
    body = prism(rise)
    top = FLOOR_TOP - rise
    top_pixels = {p for p, v in body.items() if v[0] == "top"}
    top_colour = shade(base, 0.30)
    left_colour = base
    right_colour = shade(base, -0.35)
    pic = {}
    for (x, y), (face, _, h) in body.items():
        if face == "top":
            # A soft light from the back corner across the top face.
            t = (y - top) / 11.0
            pic[(x, y)] = mix(shade(base, 0.42), top_colour, t)
        elif face == "left":
            pic[(x, y)] = left_colour
        else:
            pic[(x, y)] = right_colour
    if edges_light:
        for p in diamond_edge(top_pixels, "b-1", top) | diamond_edge(top_pixels, "a+1", top):
            pic[p] = shade(base, 0.62)
        for p in diamond_edge(top_pixels, "a-1", top):
            pic[p] = shade(base, 0.12)
        for p in diamond_edge(top_pixels, "b+1", top):
            pic[p] = shade(base, 0.05)
    # Outer outline of the sides and the vertical front edge.
    for (x, y), (face, _, h) in body.items():
        if face == "top":
            continue
        if (x - 1, y) not in body or (x + 1, y) not in body or (x, y + 1) not in body:
            pic[(x, y)] = shade(base, -0.55)
        elif x == 11 and face == "left":
            pic[(x, y)] = shade(base, 0.22)
    return pic, body


def floor_frame():
    """The floor tile: a dark slate diamond with a light back edge and a dark front edge."""
    pixels = floor_pixels()
    base = (44, 50, 68)
    pic = {p: base for p in pixels}
    for (x, y) in pixels:
        # A faint dither-free sheen towards the centre.
        d = abs(x - 11.5) / 12 + abs(y - FLOOR_TOP - 5.5) / 6
        if d < 0.45:
            pic[(x, y)] = (48, 55, 74)
    for p in diamond_edge(pixels, "b-1", FLOOR_TOP) | diamond_edge(pixels, "a+1", FLOOR_TOP):
        pic[p] = (70, 79, 102)
    for p in diamond_edge(pixels, "a-1", FLOOR_TOP) | diamond_edge(pixels, "b+1", FLOOR_TOP):
        pic[p] = (30, 34, 47)
    return pic, {p: ("top", p[1] - 10, 0) for p in pixels}


def border_frame(kind, inner):
    """A stone rim piece: sides are low kerbs, corners taller posts with a gold cap."""
    rise = RIM_RISE[kind]
    stone = (122, 112, 98)
    pic, body = cube_frame(stone, rise)
    top = FLOOR_TOP - rise
    top_pixels = {p for p, v in body.items() if v[0] == "top"}
    # The board-facing edges of the top are worn lighter.
    for side in inner:
        for p in diamond_edge(top_pixels, side, top):
            pic[p] = (196, 186, 160)
    if kind == "corner":
        cy = top + 6  # centre row of the top face
        for (x, y) in top_pixels:
            d = abs(x - 11.5) / 2 + abs(y - cy + 0.5)
            if d <= 2.6:
                pic[(x, y)] = (255, 214, 90) if d <= 1.2 else (214, 158, 40)
    return pic, body


def glow_frame():
    """Halo drawn 2 pixels up and left of a controlled cell: a two-pixel ring
    around the cube's outline (the cube itself covers the inside)."""
    _, body = cube_frame((0, 0, 0), BLOCK_RISE, False)
    inside = {(x + 2, y + 2) for (x, y) in body}
    w, h = CELL_W + 4, CELL_H + 4
    pic = {}
    for y in range(h):
        for x in range(w):
            if (x, y) in inside:
                continue
            near1 = any((x + dx, y + dy) in inside for dx in (-1, 0, 1) for dy in (-1, 0, 1))
            near2 = any((x + dx, y + dy) in inside for dx in (-2, -1, 0, 1, 2) for dy in (-2, -1, 0, 1, 2))
            if near1:
                pic[(x, y)] = (255, 244, 170)
            elif near2:
                pic[(x, y)] = (236, 180, 52)
    return pic, (w, h)


# Outline edge frames: drawn one pixel up and left of the cell position and
# 11 pixels lower, so the floor diamond lies at frame rows 1..12, columns 1..24.
OUTLINE_SIDES = ["b-1", "a+1", "a-1", "b+1"]
OUTLINE_W, OUTLINE_H = CELL_W + 2, 14


def outline_frame(side):
    diamond = {(x + 1, y - FLOOR_TOP + 1) for (x, y) in floor_pixels()}
    return {p: (255, 255, 255) for p in diamond_edge(diamond, side, 1)}
