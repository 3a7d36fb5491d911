"""Writers of the data files: palette or RGBA PNGs, 8-bit BMP depth bitmaps,
sheets in the sprite sheet layout and sprite information files."""
import os
import struct

from PIL import Image

from .shapes import MASK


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
