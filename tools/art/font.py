"""The bitmap font: glyphs 32..126 rendered from a DejaVu face, light with a
dark rim, stored in the font image layout (header bytes in row 0)."""
import os

from PIL import Image, ImageDraw, ImageFilter, ImageFont

from .files import save_png
from .shapes import FONT_FILE, mix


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
