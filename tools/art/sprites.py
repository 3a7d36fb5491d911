"""The five sprites of the game: sheets, information files, depth bitmaps and shadows."""
import os

from .files import save_bmp8, save_png, sheet_image, spr_lines, write_text
from .shapes import (BLOCK_RISE, BORDER_FRAMES, CELL_COLOURS, CELL_H, CELL_W, OUTLINE_H,
                     OUTLINE_SIDES, OUTLINE_W, border_frame, cube_frame, floor_frame,
                     floor_pixels, glow_frame, outline_frame, rgb)
from .symbols import marked_frame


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

    # The same cubes with a colour symbol on each top face, in a sheet of the
    # same layout: the block's depth, height and shadow files serve them as they are.
    marked = {i: marked_frame(i) for i in blocks}
    save_png(sheet_image({i: f[0] for i, f in marked.items()}, CELL_W, CELL_H, 5, 1),
             os.path.join(sprites, "marked.png"))
    write_text(os.path.join(sprites, "marked.spr"),
               spr_lines("marked", CELL_W, CELL_H, 0, ("SINGLEIMAGE", "block_height"),
                         ("SINGLEIMAGE", "block_depth"), ("IMAGESHEET", "block_shadow")))
    made["marked"] = marked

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
