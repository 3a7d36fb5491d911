#!/usr/bin/python3
"""Makes every file under data/ and the pictures under docs/ from code.

    tools/make-art.py [--out FOLDER] [--no-docs]

Writes FOLDER/data/sprites/*, FOLDER/data/fonts/chemrea_15.png and, unless
--no-docs, FOLDER/docs/art.png (contact sheet) and FOLDER/docs/scene-preview.png
(a composed frame drawn by a small model of the game's sprite engine, text
drawing and screen layout). FOLDER defaults to the checkout holding this script.
Before writing the docs the model checks the scene geometry (shadows, outline,
covering between neighbours) and the script fails when a check does not hold.

Needs Python 3, Pillow (python3-pil) and the DejaVu fonts (fonts-dejavu-core).
Output is a pure function of this file and those two: running it twice gives
the same pixels.

Geometry, in screen pixels (x right, y down). A board cell (a, b) settled on
the board is drawn with its frame's top-left at X = 12(a + b) + 60,
Y = 6(b - a) + 326, depth D = Y + 10. Every sprite frame of a board cell is
24 x 23: the cell's floor diamond (24 x 12, the cells tile the plane exactly)
lies at frame rows 11..22; a cube's top face at rows 0..11. Depth values
follow one rule throughout: a pixel's depth is the screen row of the floor
point straight below it (its footprint), so the depth-image value of a pixel
is footprint row - 10 in frame rows. A pixel's height value is its height in
pixels above the floor. Shadows are the floor diamond moved 10 rows up (shadow
row i meets the footprint depth D + i).
"""

import argparse
import os
import struct
import sys

try:
    from PIL import Image, ImageDraw, ImageFilter, ImageFont
except ImportError:  # pragma: no cover - reported to the user
    sys.stderr.write("make-art.py needs Pillow (Debian package python3-pil)\n")
    sys.exit(2)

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


# ---------------------------------------------------------------------------
# Small colour helpers (colours are (r, g, b) tuples of 0..255).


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
        cx, cy = 12, top + 6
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


# ---------------------------------------------------------------------------
# File writers.


def save_png(image, path):
    """RGB images with few colours are stored as palette PNGs (exact colours,
    no dithering); others as they are. Alpha is stored untouched."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if image.mode == "RGB":
        colours = sorted(set(image.getdata()))
        if len(colours) <= 256:
            index = {c: i for i, c in enumerate(colours)}
            pal = Image.new("P", image.size)
            pal.putdata([index[c] for c in image.getdata()])
            flat = [v for c in colours for v in c]
            pal.putpalette(flat, rawmode="RGB")
            pal.save(path, optimize=True)
            return
    image.save(path, optimize=True)


def save_bmp8(values, width, height, path):
    """8-bit BMP with a 256-entry grey palette; `values` maps (x, y) to an index,
    255 elsewhere (no value)."""
    stride = (width + 3) & ~3
    pixels = bytearray()
    for y in range(height - 1, -1, -1):
        row = bytes(values.get((x, y), 255) for x in range(width))
        pixels += row + bytes(stride - width)
    palette = b"".join(bytes((i, i, i, 0)) for i in range(256))
    offset = 14 + 40 + len(palette)
    header = b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(pixels), 2835, 2835, 256, 0)
    with open(path, "wb") as f:
        f.write(header + info + palette + bytes(pixels))


def write_text(path, lines):
    with open(path, "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


def sheet_image(frames, fw, fh, columns, rows):
    """A sheet of columns x rows cells of fw x fh separated by one-pixel lines;
    cells without a frame, the separators and every unpainted pixel are mask."""
    img = Image.new("RGB", (columns * (fw + 1) - 1, rows * (fh + 1) - 1), MASK)
    px = img.load()
    for number, pic in frames.items():
        ox = (number % 25) * (fw + 1)
        oy = (number // 25) * (fh + 1)
        for (x, y), c in pic.items():
            px[ox + x, oy + y] = c
    return img


def spr_lines(sheet, fw, fh, offset, height, depth, shadow):
    """A sprite information file; height, depth and shadow are (keyword, name or None)."""
    lines = ["Sprite sheet (PNG name without extension)", sheet, "Frame width", str(fw),
             "Frame height", str(fh), "Row offset for AUTO depth and height", str(offset)]
    for title, (keyword, name) in (("Height source", height), ("Depth source", depth),
                                   ("Shadow source", shadow)):
        lines += [title, keyword] + ([name] if name else [])
    return lines


# ---------------------------------------------------------------------------
# The sprites.


def make_sprites(out):
    sprites = os.path.join(out, "data", "sprites")
    os.makedirs(sprites, exist_ok=True)
    made = {}

    # Floor tile: depth built from its rows (AUTO, offset 10 makes row r worth
    # r - 10, the floor's own rule); no height (every pixel reads as floor
    # level); a single shadow image, its footprint.
    floor, floor_body = floor_frame()
    save_png(sheet_image({0: floor}, CELL_W, CELL_H, 1, 1), os.path.join(sprites, "bottom.png"))
    write_text(os.path.join(sprites, "bottom.spr"),
               spr_lines("bottom", CELL_W, CELL_H, 10, ("NONE", None), ("AUTO", None),
                         ("SINGLEIMAGE", "bottom_shadow")))
    shadow = {(x, y - 10): (0, 0, 0) for (x, y) in floor_pixels()}
    save_png(sheet_image({0: shadow}, CELL_W, CELL_H, 1, 1), os.path.join(sprites, "bottom_shadow.png"))
    made["bottom"] = {0: (floor, floor_body)}

    # Blocks: one cube per colour; depth and height from one bitmap each for
    # all frames; shadows from a sheet laid out like the image sheet.
    blocks = {}
    for i, word in enumerate(CELL_COLOURS):
        blocks[i] = cube_frame(rgb(word), BLOCK_RISE)
    body = blocks[0][1]
    save_png(sheet_image({i: f[0] for i, f in blocks.items()}, CELL_W, CELL_H, 5, 1),
             os.path.join(sprites, "block.png"))
    save_bmp8({p: v[1] for p, v in body.items()}, CELL_W, CELL_H, os.path.join(sprites, "block_depth.bmp"))
    save_bmp8({p: v[2] for p, v in body.items()}, CELL_W, CELL_H, os.path.join(sprites, "block_height.bmp"))
    save_png(sheet_image({i: shadow for i in blocks}, CELL_W, CELL_H, 5, 1),
             os.path.join(sprites, "block_shadow.png"))
    write_text(os.path.join(sprites, "block.spr"),
               spr_lines("block", CELL_W, CELL_H, 0, ("SINGLEIMAGE", "block_height"),
                         ("SINGLEIMAGE", "block_depth"), ("IMAGESHEET", "block_shadow")))
    made["block"] = blocks

    # Rim pieces: a 5 x 5 sheet whose ring of eight cells around the centre are
    # the corners and sides; depth and height from bitmap sheets of the same layout.
    border = {n: border_frame(kind, inner) for n, (kind, inner) in BORDER_FRAMES.items()}
    save_png(sheet_image({n: f[0] for n, f in border.items()}, CELL_W, CELL_H, 5, 5),
             os.path.join(sprites, "border.png"))
    depth_sheet, height_sheet = {}, {}
    for n, (_, b) in border.items():
        ox, oy = (n % 25) * (CELL_W + 1), (n // 25) * (CELL_H + 1)
        for (x, y), v in b.items():
            depth_sheet[(ox + x, oy + y)] = v[1]
            height_sheet[(ox + x, oy + y)] = v[2]
    sw, sh = 5 * (CELL_W + 1) - 1, 5 * (CELL_H + 1) - 1
    save_bmp8(depth_sheet, sw, sh, os.path.join(sprites, "border_depth.bmp"))
    save_bmp8(height_sheet, sw, sh, os.path.join(sprites, "border_height.bmp"))
    write_text(os.path.join(sprites, "border.spr"),
               spr_lines("border", CELL_W, CELL_H, 0, ("IMAGESHEET", "border_height"),
                         ("IMAGESHEET", "border_depth"), ("NONE", None)))
    made["border"] = border

    # Halo: drawn without depth writes at depth D - 3; one constant depth value
    # of 9 puts it at the middle depth of the cube it surrounds (D + 6).
    glow, (gw, gh) = glow_frame()
    save_png(sheet_image({0: glow}, gw, gh, 1, 1), os.path.join(sprites, "glow.png"))
    save_bmp8({p: 9 for p in glow}, gw, gh, os.path.join(sprites, "glow_depth.bmp"))
    write_text(os.path.join(sprites, "glow.spr"),
               spr_lines("glow", gw, gh, 0, ("NONE", None), ("SINGLEIMAGE", "glow_depth"), ("NONE", None)))
    made["glow"] = {0: (glow, None)}

    # Outline edges: drawn at depth D - 1 from one pixel above the floor, so
    # AUTO depth with offset -2 (row r worth r + 2) puts each pixel one step in
    # front of the floor under it. Only their shape matters: the game recolours them.
    outline = {i: outline_frame(side) for i, side in enumerate(OUTLINE_SIDES)}
    save_png(sheet_image(outline, OUTLINE_W, OUTLINE_H, 4, 1), os.path.join(sprites, "glow2.png"))
    write_text(os.path.join(sprites, "glow2.spr"),
               spr_lines("glow2", OUTLINE_W, OUTLINE_H, -2, ("AUTO", None), ("AUTO", None), ("NONE", None)))
    made["glow2"] = {i: (pic, None) for i, pic in outline.items()}
    return made


# ---------------------------------------------------------------------------
# The font: FontImage layout, codes 32..126, 15 glyph rows.

FONT_FIRST, FONT_LAST = 32, 126
GLYPH_ROWS = 15


def make_font(out):
    face = ImageFont.truetype(FONT_FILE, 12)
    glyphs = []
    for code in range(FONT_FIRST, FONT_LAST + 1):
        ch = chr(code)
        canvas = Image.new("L", (40, GLYPH_ROWS), 0)
        ImageDraw.Draw(canvas).text((4, -2), ch, font=face, fill=255)
        rim = canvas.filter(ImageFilter.MaxFilter(3))
        # A glyph keeps the rim on its right and below but starts at its ink on
        # the left, so neighbouring glyphs share one rim column: light text on
        # the game's dark grounds then keeps a normal letter spacing.
        advance = int(round(face.getlength(ch))) - 1
        ink = canvas.getbbox()
        rim_box = rim.getbbox()
        left, right = 4, 4 + advance
        if ink:
            left = min(left, ink[0])
            right = max(right, rim_box[2])
        if code == 32:
            right = left + 3
        glyph = Image.new("RGBA", (right - left, GLYPH_ROWS), (0, 0, 0, 0))
        text_px, rim_px, out_px = canvas.load(), rim.load(), glyph.load()
        for y in range(GLYPH_ROWS):
            light = mix((255, 255, 255), (255, 226, 150), max(0, y - 2) / 10.0)
            for x in range(right - left):
                t = text_px[left + x, y]
                r = rim_px[left + x, y] * 220 // 255
                a = max(t, r)
                if a == 0:
                    continue
                c = mix((16, 12, 28), light, t / a)
                out_px[x, y] = c + (a,)
        glyphs.append(glyph)
    widths = [g.width for g in glyphs]
    total = sum(widths)
    image = Image.new("RGBA", (total, GLYPH_ROWS + 1), (0, 0, 0, 0))
    header = bytes([0, FONT_FIRST, FONT_LAST]) + bytes(widths)
    header += bytes(-len(header) % 4)
    hp = image.load()
    for i in range(len(header) // 4):
        b, g, r, a = header[4 * i:4 * i + 4]  # memory order of a 0xAARRGGBB word
        hp[i, 0] = (r, g, b, a)
    x = 0
    for g in glyphs:
        image.paste(g, (x, 1))
        x += g.width
    save_png(image, os.path.join(out, "data", "fonts", "chemrea_15.png"))
    return image


# ---------------------------------------------------------------------------
# A small model of the game's drawing, used for the pictures and the checks.


def png_pixels(path):
    """Decoded 0xAARRGGBB words of a PNG, and its size."""
    img = Image.open(path).convert("RGBA")
    return [(a << 24) | (r << 16) | (g << 8) | b for (r, g, b, a) in img.getdata()], img.size


def bmp_values(path):
    with open(path, "rb") as f:
        data = f.read()
    width, height = struct.unpack_from("<ii", data, 18)
    offset = struct.unpack_from("<I", data, 10)[0]
    stride = (width + 3) & ~3
    return {(x, y): data[offset + (height - 1 - y) * stride + x] for y in range(height) for x in range(width)}, \
        (width, height)


def s16(v):
    v &= 0xFFFF
    return v - 0x10000 if v >= 0x8000 else v


class Frame:
    def __init__(self, w, h, pixels, depth, height, shadow):
        self.w, self.h = w, h
        self.pixels = pixels  # list of words
        self.depth = depth  # list of signed depth-half values
        self.height = height  # list of signed height-half values
        self.shadow = shadow  # (w, h, words) or None


def load_sprite(folder, name):
    """Reads one sprite the way the game's registry does: the information file,
    the sheet cut into cells, the depth image halves and the shadows."""
    lines = open(os.path.join(folder, name + ".spr")).read().split("\n")
    it = iter(lines + [""] * 20)
    next(it)
    sheet = next(it).strip()
    next(it)
    fw = int(round(float(next(it))))
    next(it)
    fh = int(round(float(next(it))))
    next(it)
    offset = int(round(float(next(it))))
    next(it)
    sources = []
    for _ in range(2):
        kw = next(it).strip().upper()
        nm = next(it).strip() if kw in ("SINGLEIMAGE", "IMAGESHEET") else None
        sources.append((kw, nm))
        next(it)
    kw = next(it).strip().upper()
    shadow = (kw, next(it).strip() if kw in ("SINGLEIMAGE", "IMAGESHEET") else None)
    words, (sw, sh) = png_pixels(os.path.join(folder, sheet + ".png"))
    frames = {}
    rows = int(round(sh / (fh + 1))) - 1
    cols = int(round(sw / (fw + 1))) - 1
    for r in range(rows + 1):
        for c in range(cols + 1):
            x0, y0 = c * (fw + 1), r * (fh + 1)
            cell = [words[(y0 + y) * sw + x0 + x] for y in range(fh) for x in range(fw)]
            if all(p == MASK32 for p in cell):
                continue
            m = r * 25 + c
            depth = [255] * (fw * fh)
            height = [-1] * (fw * fh)
            for half, (kw, nm) in zip((height, depth), sources):
                if kw == "AUTO":
                    for y in range(fh):
                        for x in range(fw):
                            if cell[y * fw + x] == 0x00FF00FF:
                                v = 0xF81F
                            elif half is depth:
                                v = 0 if offset == -1 else max(y - offset, 0)
                            else:
                                v = y - offset
                            half[y * fw + x] = s16(v)
                elif kw in ("SINGLEIMAGE", "IMAGESHEET"):
                    vals, (bw, bh) = bmp_values(os.path.join(folder, nm + ".bmp"))
                    bx, by = (0, 0) if kw == "SINGLEIMAGE" else (x0, y0)
                    mw, mh = (bw, bh) if kw == "SINGLEIMAGE" else (fw, fh)
                    for y in range(min(mh, fh)):
                        for x in range(min(mw, fw)):
                            v = vals[(bx + x, by + y)]
                            half[y * fw + x] = s16(0xF81F if v == 255 else v)
            shadow_image = None
            if shadow[0] == "SINGLEIMAGE":
                sw2, size = png_pixels(os.path.join(folder, shadow[1] + ".png"))
                shadow_image = (size[0], size[1], sw2)
            elif shadow[0] == "IMAGESHEET":
                sp, (ssw, _) = png_pixels(os.path.join(folder, shadow[1] + ".png"))
                shadow_image = (fw, fh, [sp[(y0 + y) * ssw + x0 + x] for y in range(fh) for x in range(fw)])
            frames[m] = Frame(fw, fh, cell, depth, height, shadow_image)
    return frames


W, H = 640, 480
HEIGHT_BIAS = 15000


class Scene:
    """The screen and its depth buffer with the sprite engine's operations."""

    def __init__(self):
        self.screen = [0xFF000000] * (W * H)
        self.depth = [0] * (W * H)
        self.level = [0] * (W * H)

    def fill_ramp(self, start):
        for y in range(H):
            for x in range(W):
                self.depth[y * W + x] = start + y
                self.level[y * W + x] = HEIGHT_BIAS

    def _each(self, x, y, f):
        if x >= W or y >= H or x + f.w <= 0 or y + f.h <= 0:
            return
        for row in range(max(-y, 0), min(f.h, H - y)):
            for col in range(max(-x, 0), min(f.w, W - x)):
                s = f.pixels[row * f.w + col]
                if s != MASK32:
                    yield (y + row) * W + x + col, s, f.depth[row * f.w + col], f.height[row * f.w + col]

    def stamp(self, x, y, f, depth, height):
        depth = max(depth, 0)
        for i, s, md, mh in self._each(x, y, f):
            self.depth[i] = s16(md + depth)
            self.level[i] = s16(height + HEIGHT_BIAS - mh)
            self.screen[i] = s

    def draw(self, x, y, f, depth, height, overlay=False):
        for i, s, md, mh in self._each(x, y, f):
            d = s16(md + depth)
            if d < self.depth[i]:
                continue
            if not overlay:
                self.level[i] = min(s16(height + HEIGHT_BIAS - mh), self.level[i])
                self.depth[i] = d
            self.screen[i] = s

    def cast_shadow(self, x, y, depth, height, shadow):
        w, h, words = shadow
        if x >= W or x + w <= 0 or y >= H:
            return set()
        t = s16(height + HEIGHT_BIAS)
        darkened = set()
        for i in range(h):
            for j in range(max(-x, 0), min(w, W - x)):
                if words[i * w + j] == MASK32:
                    continue
                r = y + i
                if r >= H:
                    continue
                r = max(r, 0)
                flag = False
                while r < H:
                    k = r * W + x + j
                    if self.depth[k] == s16(depth + i):
                        if self.level[k] >= t:
                            p = self.screen[k]
                            self.screen[k] = (p >> 1) & 0x7F7F7F
                            darkened.add(k)
                            flag = True
                    elif flag:
                        break
                    r += 1
        return darkened

    def put_masked(self, x, y, words, size):
        w, h = size
        for row in range(h):
            ty = y + row
            if not 0 <= ty < H:
                continue
            for col in range(w):
                tx = x + col
                s = words[row * w + col]
                if 0 <= tx < W and (s & 0xFFFFFF) != 0xFF00FF:
                    self.screen[ty * W + tx] = s & 0xFFFFFF

    def plot(self, x, y, depth, colour):
        if 0 <= x < W and 0 <= y < H and depth >= (self.depth[y * W + x] & 0xFFFF):
            self.screen[y * W + x] = colour

    def image(self):
        img = Image.new("RGB", (W, H))
        img.putdata([rgb(p) for p in self.screen])
        return img


def blend(d, s):
    a = s >> 24
    out = d & 0xFF000000
    for shift in (0, 8, 16):
        sc, dc = (s >> shift) & 255, (d >> shift) & 255
        out |= (dc + (((sc - dc) * a) >> 8)) << shift
    return out


def draw_text(words, size, x, y, text, font):
    """The game's text drawing onto a word list of the given size."""
    fw_words, (fw, fh) = font
    tw, th = size
    header = b"".join(struct.pack("<I", w) for w in fw_words[:fw])
    first, last = header[1], header[2]
    widths = {c: header[3 + c - first] for c in range(first, last + 1)}
    starts, col = {}, 0
    for c in range(first, last + 1):
        starts[c] = col
        col += widths[c]
    rows = fh - 1
    pen = x
    for ch in text.encode("latin-1"):
        if pen >= tw:
            break
        if ch not in widths:
            pen += rows
            continue
        for gy in range(rows):
            ty = y + gy
            if not 0 <= ty < th:
                continue
            for gx in range(widths[ch]):
                tx = pen + gx
                if 0 <= tx < tw:
                    words[ty * tw + tx] = blend(words[ty * tw + tx], fw_words[(1 + gy) * fw + starts[ch] + gx])
        pen += widths[ch]
    return pen


def project(a, h, b):
    return 12 * (a + b) + 60, 6 * (b - a) + h + 320, 6 * (b - a) + 336


def compose_board(sprites, folder):
    """Start-up composition: ramp, ring and floor stamped back to front, then
    the background art over everything that is not mask."""
    scene = Scene()
    scene.fill_ramp(5)
    for b in range(-1, 22):
        for a in range(21, -2, -1):
            f = tile(sprites, ring_code(a, b))
            x, y, d = project(a, 6, b)
            scene.stamp(x, y, f, d, 6)
    bg, size = png_pixels(os.path.join(folder, "background.png"))
    scene.put_masked(0, 0, bg, size)
    return scene


def ring_code(a, b):
    """Board code of a cell as the game writes the ring: 0 inside, 100..107 on the ring."""
    corners = {(-1, -1): 100, (21, -1): 102, (21, 21): 104, (-1, 21): 106}
    if (a, b) in corners:
        return corners[(a, b)]
    if b == -1:
        return 101
    if b == 21:
        return 105
    if a == -1:
        return 107
    if a == 21:
        return 103
    return 0


def tile(sprites, code):
    if code == 0:
        return sprites["bottom"][0]
    if 1 <= code <= 5:
        return sprites["block"][code - 1]
    return sprites["border"][BORDER_CODES[code]]


def load_all(folder):
    return {n: load_sprite(folder, n) for n in ("bottom", "block", "border", "glow", "glow2")}


# ---------------------------------------------------------------------------
# Background and panels.

BOARD_ORIGIN = (60, 326)


def board_mask(sprites):
    """Screen pixels covered by the floor and the ring: where the board shows."""
    cover = set()
    for b in range(-1, 22):
        for a in range(-1, 22):
            f = tile(sprites, ring_code(a, b))
            x, y, _ = project(a, 6, b)
            for row in range(f.h):
                for col in range(f.w):
                    if f.pixels[row * f.w + col] != MASK32 and 0 <= x + col < W and 0 <= y + row < H:
                        cover.add((x + col, y + row))
    return cover


def make_background(out, cover):
    """A night-blue backdrop in bands, faint stars, and a stepped glow around the board."""
    img = Image.new("RGB", (W, H))
    px = img.load()
    top, bottom = (10, 14, 30), (46, 30, 62)
    bands = 40
    for y in range(H):
        colour = mix(top, bottom, (y * bands // H) / (bands - 1))
        for x in range(W):
            px[x, y] = colour
    # Stars on a fixed pseudo-random pattern.
    seed = 12345
    for _ in range(140):
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        x = seed % W
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        y = seed % 300
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        bright = 90 + seed % 120
        px[x, y] = (bright, bright, min(255, bright + 30))
    # Glow rings: the board's diamond outline grown outwards in steps.
    cx, cy = 300, 338
    for ring, colour in ((22, (40, 44, 78)), (14, (54, 52, 96)), (7, (70, 62, 118))):
        for y in range(150, H):
            for x in range(0, W):
                d = abs(x - cx) / 2 + abs(y - cy)
                if d <= 132 + ring and d > 132 + ring - 3:
                    px[x, y] = colour
    for (x, y) in cover:
        px[x, y] = MASK
    save_png(img, os.path.join(out, "data", "sprites", "background.png"))


def rounded_panel(w, h, fill, title_fill, edge, radius=6, title_rows=18):
    img = Image.new("RGB", (w, h), MASK)
    px = img.load()
    for y in range(h):
        for x in range(w):
            dx = max(radius - x, x - (w - 1 - radius), 0)
            dy = max(radius - y, y - (h - 1 - radius), 0)
            dist2 = dx * dx + dy * dy
            if dist2 > radius * radius:
                continue
            inner = (radius - 2) ** 2
            on_edge = x < 2 or y < 2 or x >= w - 2 or y >= h - 2 or (dx and dy and dist2 > inner)
            if on_edge:
                px[x, y] = edge
            elif y < title_rows:
                px[x, y] = mix(title_fill, fill, y / (title_rows * 1.6))
            elif y == title_rows:
                px[x, y] = edge
            else:
                px[x, y] = fill
    return img


def make_panels(out):
    folder = os.path.join(out, "data", "sprites")
    nb = rounded_panel(160, 120, (20, 24, 42), (58, 66, 104), (150, 160, 196))
    save_png(nb, os.path.join(folder, "nextblock.png"))
    for name, edge, title in (("highscore.png", (150, 160, 196), (58, 66, 104)),
                              ("highscore2.png", (236, 190, 70), (112, 82, 30))):
        hs = rounded_panel(150, 160, (20, 24, 42), title, edge)
        px = hs.load()
        # Row stripes behind the five table rows (rows start at panel y 25, 18 apart).
        for i in range(5):
            if i % 2 == 0:
                for y in range(24 + 18 * i, 24 + 18 * i + 17):
                    for x in range(3, 147):
                        px[x, y] = (26, 31, 54)
        if name == "highscore2.png":
            # A gold star in the title bar: the player has entered the table.
            cx, cy = 134, 9
            for y in range(2, 17):
                for x in range(124, 145):
                    if star(x - cx, y - cy):
                        px[x, y] = (255, 220, 96)
        save_png(hs, os.path.join(folder, name))


def star(dx, dy):
    """A five-pointed star of radius ~7 around the origin (pixel-centre test)."""
    import math
    r = math.hypot(dx, dy)
    if r > 7.2:
        return False
    ang = math.atan2(dx, -dy)
    sector = (ang % (2 * math.pi / 5)) / (2 * math.pi / 5)
    limit = 3.0 + 4.2 * abs(sector - 0.5) * 2
    return r <= limit


# ---------------------------------------------------------------------------
# Checks of the geometry, on the model of the engine.


class CheckFailed(Exception):
    pass


def expect(condition, text):
    if not condition:
        raise CheckFailed(text)


def cell_screen_pixels(a, b, f, h=6):
    x, y, _ = project(a, h, b)
    return {(y + row) * W + x + col for row in range(f.h) for col in range(f.w)
            if f.pixels[row * f.w + col] != MASK32}


def floor_screen_pixels(a, b, sprites):
    return cell_screen_pixels(a, b, sprites["bottom"][0])


def check_geometry(sprites, folder):
    base = compose_board(sprites, folder)
    block = sprites["block"][0]

    # The floor of a cell: its footprint. A lone falling block's shadow covers
    # exactly the footprint pixels the block itself does not hide.
    for h in (-250, -60, -12, -6, 0, 5):
        scene = Scene()
        scene.screen, scene.depth, scene.level = list(base.screen), list(base.depth), list(base.level)
        x, y, d = project(8, h, 9)
        drawn = cell_screen_pixels(8, 9, block, h)
        scene.draw(x, y, block, d, h)
        dark = scene.cast_shadow(x, y, d, h + 1, block.shadow)
        expect(dark == floor_screen_pixels(8, 9, sprites) - drawn,
               "shadow at height %d misses its floor tile" % h)

    # Over a settled block the shadow falls on its top and runs down its sides:
    # the whole cube lies in the shade of the block above it.
    scene = Scene()
    scene.screen, scene.depth, scene.level = list(base.screen), list(base.depth), list(base.level)
    x, y, d = project(8, 6, 9)
    scene.draw(x, y, block, d, 6)
    xf, yf, df = project(8, -40, 9)
    scene.draw(xf, yf, block, df, -40)
    dark = scene.cast_shadow(xf, yf, df, -39, block.shadow)
    expect(dark == cell_screen_pixels(8, 9, block) - cell_screen_pixels(8, 9, block, -40),
           "shadow over a settled block misses it")

    # The outline, drawn 11 rows lower and one pixel up and left, lies on the floor tile.
    floor = floor_screen_pixels(8, 9, sprites)
    edges = set()
    x, y, d = project(8, 17, 9)
    for i in range(4):
        f = sprites["glow2"][i]
        scene = Scene()
        scene.screen, scene.depth, scene.level = list(base.screen), list(base.depth), list(base.level)
        before = list(scene.screen)
        scene.draw(x - 1, y - 1, f, d - 1, 6)
        changed = {k for k in range(W * H) if scene.screen[k] != before[k]}
        expect(changed and changed <= floor, "outline edge %d leaves its floor tile" % i)
        edges |= changed
    ring = {k for k in floor if any(n not in floor for n in (k - 1, k + 1, k - W, k + W))}
    expect(ring <= edges, "outline edges leave gaps around the floor tile")

    # Settled cubes: a full 3 x 3 patch drawn in the game's order shows every
    # cube where it is nearest: the front cube whole, each other cube hidden only
    # where a nearer neighbour stands.
    scene = Scene()
    scene.screen, scene.depth, scene.level = list(base.screen), list(base.depth), list(base.level)
    owner = {}
    for b in range(11, 8, -1):
        for a in range(8, 11):
            f = sprites["block"][(a + b) % 5]
            x, y, d = project(a, 6, b)
            before = list(scene.screen)
            scene.draw(x, y, f, d, 6)
            for k in cell_screen_pixels(a, b, f):
                owner[k] = owner.get(k, []) + [(a, b)]
    for k, cells in owner.items():
        nearest = max(cells, key=lambda c: (c[1] - c[0], -c[1]))
        want = [c for c in cells if c[1] - c[0] == nearest[1] - nearest[0]]
        expect(any(scene.screen[k] == pixel_of(sprites, c, k) for c in want),
               "a cube covers a nearer neighbour at pixel %d" % k)
    return base


def pixel_of(sprites, cell, k):
    a, b = cell
    f = sprites["block"][(a + b) % 5]
    x, y, _ = project(a, 6, b)
    col, row = k % W - x, k // W - y
    return f.pixels[row * f.w + col]


# ---------------------------------------------------------------------------
# Pictures for the docs.


def render_scene(sprites, folder, base, font_words):
    scene = Scene()
    scene.screen, scene.depth, scene.level = list(base.screen), list(base.depth), list(base.level)
    settled = {}
    # A few settled cells: an L of yellow, a bar of blue, scattered others.
    for a in range(0, 6):
        settled[(a, 20)] = 1
    for b in range(14, 20):
        settled[(0, b)] = 2
    for a, b, c in ((5, 19, 3), (6, 19, 3), (6, 18, 3), (10, 20, 4), (11, 20, 4), (12, 20, 5),
                    (12, 19, 5), (20, 20, 1), (20, 19, 4), (19, 20, 2), (9, 12, 5), (9, 11, 5)):
        settled[(a, b)] = c
    for b in range(20, -1, -1):
        for a in range(0, 21):
            c = settled.get((a, b), 0)
            if c:
                x, y, d = project(a, 6, b)
                scene.draw(x, y, sprites["block"][c - 1], d, 6)
    # Falling blocks: the controlled T at height -40 over (8..10, 10..11), another
    # at -170 further back.
    falling = [((7, 3), -170, 4, [(0, 0), (1, 0), (1, 1), (2, 1)], False),
               ((8, 10), -40, 3, [(0, 0), (1, 0), (2, 0), (1, 1)], True)]
    glow = sprites["glow"][0]
    for (bx, by), h, colour, cells, controlled in falling:
        if controlled:
            cellset = set(cells)
            for (r, rr) in sorted(cells, key=lambda c: (c[1], c[0])):
                x, y, d = project(bx + r, 17, by + rr)
                sides = [(r, rr - 1), (r + 1, rr), (r - 1, rr), (r, rr + 1)]
                for i, n in ((2, sides[2]), (1, sides[1]), (0, sides[0]), (3, sides[3])):
                    if n not in cellset:
                        f = sprites["glow2"][i]
                        grey = 0xFFDCDCDC
                        recoloured = Frame(f.w, f.h, [p if p == MASK32 else grey for p in f.pixels],
                                           f.depth, f.height, None)
                        scene.draw(x - 1, y - 1, recoloured, d - 1, 6)
        for (r, rr) in sorted(cells, key=lambda c: (-c[1], -c[0])):
            x, y, d = project(bx + r, h, by + rr)
            if controlled:
                scene.draw(x - 2, y - 2, glow, d - 3, 0, overlay=True)
            scene.draw(x, y, sprites["block"][colour - 1], d, h)
    for (bx, by), h, colour, cells, controlled in falling:
        for (r, rr) in cells:
            x, y, d = project(bx + r, h, by + rr)
            scene.cast_shadow(x, y, d, h + 1, sprites["block"][colour - 1].shadow)
    # A few sparks of a cleared cell.
    import math
    for n in range(30):
        ang = n * 37 % 360
        x, y, d = project(3, 6, 12)
        px = x + 12 + math.cos(math.radians(ang)) * (n % 7)
        z = y + 17 - math.sin(math.radians(ang)) * (n % 7)
        lift = -(n % 11) * 2
        scene.plot(int(round(px)), int(round(lift + z)), int(round(z)), 0xFF000000 | CELL_COLOURS[n % 5])
    # Displays.
    panels = {}
    for name in ("nextblock.png", "highscore.png", "highscore2.png"):
        panels[name] = png_pixels(os.path.join(folder, name))
    for name, caption in (("nextblock.png", "Next block"), ("highscore.png", "HighScore")):
        words, size = panels[name]
        draw_text(words, size, 20, 1, caption, font_words)
    scene.put_masked(10, 10, *panels["nextblock.png"])
    preview = [(3, 1), (3, 2), (3, 3), (2, 3), (3, 4)]
    for rr in range(7):
        for r in range(6, -1, -1):
            if (r, rr) in preview:
                f = sprites["block"][1]
                scene.put_masked(12 * (r + rr) - 10, 6 * (rr - r) + 55, f.pixels, (f.w, f.h))
    scene.put_masked(480, 10, *panels["highscore.png"])
    rows = [("Name1", 25000), ("Name2", 15000), ("Name3", 10000), ("Name4", 5000), ("Name5", 1000)]
    for i, (name, score) in enumerate(rows):
        draw_text(scene.screen, (W, H), 485, 35 + 18 * i, name, font_words)
        draw_text(scene.screen, (W, H), 570, 35 + 18 * i, str(score), font_words)
    draw_text(scene.screen, (W, H), 485, 125, "........", font_words)
    draw_text(scene.screen, (W, H), 485, 143, "You", font_words)
    draw_text(scene.screen, (W, H), 570, 143, "700", font_words)
    draw_text(scene.screen, (W, H), 10, 400, "FPS: 412", font_words)
    draw_text(scene.screen, (W, H), 10, 420, "Fallspeed: 30", font_words)
    draw_text(scene.screen, (W, H), 10, 440, "NextBlockSpeed: 4", font_words)
    return scene.image()


def frame_image(f, back=((60, 60, 60), (80, 80, 80))):
    img = Image.new("RGB", (f.w, f.h))
    px = img.load()
    for y in range(f.h):
        for x in range(f.w):
            p = f.pixels[y * f.w + x]
            px[x, y] = back[((x // 2) + (y // 2)) % 2] if p == MASK32 else rgb(p)
    return img


def map_image(f, half):
    values = f.depth if half == "depth" else f.height
    img = Image.new("RGB", (f.w, f.h))
    px = img.load()
    for y in range(f.h):
        for x in range(f.w):
            if f.pixels[y * f.w + x] == MASK32:
                px[x, y] = (0, 0, 40)
            else:
                v = max(0, min(255, values[y * f.w + x] * 16 + 40))
                px[x, y] = (v, v, v)
    return img


def text_width(font_words, text):
    """Pen advance of a text, measured by drawing it onto a scratch row."""
    return draw_text([0] * (4000 * 16), (4000, 16), 0, 0, text, font_words)


def contact_sheet(sprites, folder, font_words, scene_img):
    """Every frame enlarged four times with its sprite name and frame number,
    the depth and height images of the cell sprites, the panels with their
    captions, the font over three grounds and the composed scene."""
    width = 1000
    items = []  # (label, picture) in reading order, wrapped into rows below
    for name in ("bottom", "block", "border", "glow", "glow2"):
        for n in sorted(sprites[name]):
            f = sprites[name][n]
            items.append(("%s %d" % (name, n), frame_image(f).resize((f.w * 4, f.h * 4), Image.NEAREST)))
    items.append(None)  # row break
    for name, n in (("bottom", 0), ("block", 0), ("border", 50), ("border", 26), ("glow", 0)):
        f = sprites[name][n]
        for half in ("depth", "height"):
            if name == "glow" and half == "height":
                continue
            items.append(("%s %d %s" % (name, n, half), map_image(f, half).resize((f.w * 3, f.h * 3), Image.NEAREST)))
    items.append(None)
    for pname, caption in (("nextblock.png", "Next block"), ("highscore.png", "HighScore"),
                           ("highscore2.png", "HighScore")):
        words, size = png_pixels(os.path.join(folder, pname))
        draw_text(words, size, 20, 1, caption, font_words)
        img = Image.new("RGB", size)
        img.putdata([(40, 40, 60) if (w & 0xFFFFFF) == 0xFF00FF else rgb(w) for w in words])
        items.append((pname, img))
    sample = ["ABCDEFGHIJKLMNOPQRSTUVWXYZ [](){}<>", "abcdefghijklmnopqrstuvwxyz 0123456789",
              ".,:;!?+-*/=#%&@$'\"_|\\^`~  GAME OVER.. Press ESC"]
    font_img = Image.new("RGB", (max(text_width(font_words, t) for t in sample) + 12, 3 * 54))
    for i, ground in enumerate(((20, 24, 42), (120, 130, 170), (230, 230, 230))):
        font_img.paste(Image.new("RGB", (font_img.width, 54), ground), (0, i * 54))
    font_words_img = [0xFF000000 | (r << 16) | (g << 8) | b for (r, g, b) in font_img.getdata()]
    for i in range(3):
        for k, t in enumerate(sample):
            draw_text(font_words_img, font_img.size, 6, i * 54 + 3 + 16 * k, t, font_words)
    font_img.putdata([rgb(w) for w in font_words_img])
    items.append(("chemrea_15.png", font_img))
    items.append(None)
    items.append(("composed scene (docs/scene-preview.png)", scene_img.resize((480, 360), Image.LANCZOS)))
    bg_words, size = png_pixels(os.path.join(folder, "background.png"))
    bg = Image.new("RGB", size)
    bg.putdata([rgb(w) for w in bg_words])
    items.append(("background.png (magenta: the board shows through)", bg.resize((480, 360), Image.NEAREST)))

    # Lay out rows: each item is a label line of 18 pixels over its picture.
    placed, x, y, row_h = [], 10, 10, 0
    for item in items:
        if item is None:
            x, y, row_h = 10, y + row_h + 14, 0
            continue
        text, img = item
        w = max(img.width, text_width(font_words, text))
        if x + w > width - 10 and x > 10:
            x, y, row_h = 10, y + row_h + 14, 0
        placed.append((x, y, text, img))
        x += w + 16
        row_h = max(row_h, img.height + 18)
    sheet = Image.new("RGB", (width, y + row_h + 10), (24, 26, 36))
    for x, y, _, img in placed:
        sheet.paste(img, (x, y + 18))
    words = [0xFF000000 | (r << 16) | (g << 8) | b for (r, g, b) in sheet.getdata()]
    for x, y, text, _ in placed:
        draw_text(words, sheet.size, x, y, text, font_words)
    sheet.putdata([rgb(w) for w in words])
    return sheet


def main():
    here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--out", default=here, help="folder that receives data/ and docs/")
    parser.add_argument("--no-docs", action="store_true", help="make data/ only, skip checks and docs/")
    args = parser.parse_args()
    if not os.path.exists(FONT_FILE):
        sys.stderr.write("make-art.py needs the DejaVu fonts (Debian package fonts-dejavu-core)\n")
        return 2

    make_sprites(args.out)
    folder = os.path.join(args.out, "data", "sprites")
    sprites = load_all(folder)
    make_background(args.out, board_mask(sprites))
    make_panels(args.out)
    make_font(args.out)
    if args.no_docs:
        return 0

    font_words = png_pixels(os.path.join(args.out, "data", "fonts", "chemrea_15.png"))
    try:
        base = check_geometry(sprites, folder)
    except CheckFailed as failure:
        sys.stderr.write("make-art.py: geometry check failed: %s\n" % failure)
        return 1
    docs = os.path.join(args.out, "docs")
    os.makedirs(docs, exist_ok=True)
    scene_img = render_scene(sprites, folder, base, font_words)
    zoomed = scene_img.crop((150, 150, 363, 310)).resize((639, 480), Image.NEAREST)
    preview = Image.new("RGB", (1280, 480))
    preview.paste(scene_img, (0, 0))
    preview.paste(zoomed, (641, 0))
    save_png(preview, os.path.join(docs, "scene-preview.png"))
    save_png(contact_sheet(sprites, folder, font_words, scene_img), os.path.join(docs, "art.png"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
