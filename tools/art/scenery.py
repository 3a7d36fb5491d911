"""The background picture and the panels of the on-screen displays."""
import math
import os

from PIL import Image

from .files import save_png
from .model import MASK32, H, W, project, ring_code, tile
from .shapes import MASK, mix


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
    r = math.hypot(dx, dy)
    if r > 7.2:
        return False
    ang = math.atan2(dx, -dy)
    sector = (ang % (2 * math.pi / 5)) / (2 * math.pi / 5)
    limit = 3.0 + 4.2 * abs(sector - 0.5) * 2
    return r <= limit
