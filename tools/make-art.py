#!/usr/bin/python3
"""Makes every file under data/ and the pictures under docs/ from code.

    tools/make-art.py [--out FOLDER] [--no-docs]

Writes FOLDER/data/sprites/*, FOLDER/data/fonts/chemrea_15.png,
FOLDER/data/sounds/*.wav (the sound effects, see art/sounds.py),
FOLDER/data/icons/hicolor/*/apps/isoblocks.{png,svg} (the application icon,
installed for the desktop, not read by the game), FOLDER/data/icons/web/*.png
(the web page's icons: its manifest's and the home-screen icon) and, unless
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
import sys

sys.dont_write_bytecode = True  # keep the checkout free of caches

try:
    from PIL import Image
except ImportError:  # reported to the user
    sys.stderr.write("make-art.py needs Pillow (Debian package python3-pil)\n")
    sys.exit(2)

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from art.checks import CheckFailed, check_geometry  # noqa: E402
from art.docs import contact_sheet, render_scene  # noqa: E402
from art.files import save_png  # noqa: E402
from art.font import make_font  # noqa: E402
from art.icon import make_icons, make_web_icons  # noqa: E402
from art.model import load_all, png_pixels  # noqa: E402
from art.scenery import board_mask, make_background, make_panels  # noqa: E402
from art.shapes import FONT_FILE  # noqa: E402
from art.sounds import make_sounds  # noqa: E402
from art.sprites import make_sprites  # noqa: E402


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
    make_sounds(args.out)
    make_icons(args.out, sprites)
    make_web_icons(args.out, sprites)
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
    zoomed = scene_img.crop((190, 250, 403, 410)).resize((639, 480), Image.NEAREST)
    preview = Image.new("RGB", (1280, 480))
    preview.paste(scene_img, (0, 0))
    preview.paste(zoomed, (641, 0))
    save_png(preview, os.path.join(docs, "scene-preview.png"))
    save_png(contact_sheet(sprites, folder, font_words, scene_img), os.path.join(docs, "art.png"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
