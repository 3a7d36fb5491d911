"""Pictures for docs/: a composed frame of the game and a contact sheet of the art."""
import math
import os

from PIL import Image

from .model import (MASK32, H, W, Frame, Scene, draw_text, png_pixels, project)
from .shapes import CELL_COLOURS, rgb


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
