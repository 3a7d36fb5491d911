#!/usr/bin/python3
"""Makes gfx/platform/console_font.inc: the 8 x 8 console font of PrintLine.

Each printable ASCII character (32..126) is drawn with DejaVu Sans Mono Bold
into an 8 x 8 cell and thresholded to one bit per pixel; a glyph is eight
bytes, one per row, the leftmost pixel in the highest bit. Running the script
again gives the same file.
"""
import sys
from PIL import Image, ImageDraw, ImageFont

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf"

def main(out_path):
    font = ImageFont.truetype(FONT, 9)
    lines = ["// Made by tools/make-console-font.py: 8 x 8 glyphs of codes 32..126,",
             "// one byte per row, leftmost pixel in the highest bit.",
             "static const unsigned char ConsoleGlyphs[95][8] = {"]
    for code in range(32, 127):
        cell = Image.new("L", (8, 8), 0)
        draw = ImageDraw.Draw(cell)
        left, top, right, bottom = font.getbbox(chr(code))
        width = right - left
        x = (8 - width) // 2 - left
        draw.text((x, -2), chr(code), font=font, fill=255)
        rows = []
        for y in range(8):
            bits = 0
            for px in range(8):
                if cell.getpixel((px, y)) >= 110:
                    bits |= 0x80 >> px
            rows.append("0x%02X" % bits)
        lines.append("    {%s},  // %r" % (", ".join(rows), chr(code)))
    lines.append("};")
    with open(out_path, "w") as f:
        f.write("\n".join(lines) + "\n")

if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "gfx/platform/console_font.inc")
