#!/usr/bin/python3
"""Writes the seeds of the sprite fuzz targets from the game's art in data/.

Run from anywhere: python3 fuzz/make_seeds.py. Each seed joins its parts with
the separator line the targets split at (fuzz/input_parts.h). Decoded pixels
are stored as the engine holds them: 32-bit 0xAARRGGBB words, little-endian.
"""
import pathlib
import struct
import zlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
DATA = ROOT / "data"
SEEDS = ROOT / "fuzz" / "seeds"
SEPARATOR = b"\n--8<--\n"


def decode_png(path):
    """(width, height, BGRA bytes) of a non-interlaced palette or RGBA PNG."""
    data = path.read_bytes()
    at, idat, palette, alpha = 8, b"", [], b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert interlace == 0
        elif kind == b"PLTE":
            palette = [body[i:i + 3] for i in range(0, len(body), 3)]
        elif kind == b"tRNS":
            alpha = body
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    channels = {3: 1, 6: 4}[colour]
    row_bytes = (width * channels * depth + 7) // 8
    unit = max(1, channels * depth // 8)
    raw, rows, previous = zlib.decompress(idat), [], bytearray(row_bytes)
    for y in range(height):
        kind = raw[y * (row_bytes + 1)]
        line = bytearray(raw[y * (row_bytes + 1) + 1:(y + 1) * (row_bytes + 1)])
        for i in range(row_bytes):
            a = line[i - unit] if i >= unit else 0
            b, c = previous[i], previous[i - unit] if i >= unit else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        previous = line
    out = bytearray()
    for line in rows:
        for x in range(width):
            if colour == 6:
                r, g, b, a = line[x * 4:x * 4 + 4]
            else:
                bit = x * depth
                index = (line[bit // 8] >> (8 - depth - bit % 8)) & ((1 << depth) - 1)
                r, g, b = palette[index]
                a = alpha[index] if index < len(alpha) else 255
            out += bytes((b, g, r, a))
    return width, height, bytes(out)


def write(target, name, parts):
    folder = SEEDS / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(SEPARATOR.join(parts))


def info_text(sheet, width, height, offset, height_source, depth_source, shadow_source):
    lines = ["Sprite sheet", sheet, "Frame width", str(width), "Frame height", str(height),
             "Row offset", str(offset), "Height source"] + height_source
    lines += ["Depth source"] + depth_source + ["Shadow source"] + shadow_source
    return ("\r\n".join(lines) + "\r\n").encode()


def main():
    sprites = DATA / "sprites"
    for spr in sorted(sprites.glob("*.spr")):
        write("sprite_info", spr.stem + ".spr", [spr.read_bytes()])

    # Text: header (font width, height, depth 32, x, y), a text, the font.
    width, height, font = decode_png(DATA / "fonts" / "chemrea_15.png")
    for name, text, x, y in [("score", b"Score: 012345", 4, 2), ("edges", b"GAME OVER.. Press ESC", -20, -5),
                             ("screen-corner", b"FPS: 60", 600, 470)]:
        header = struct.pack("<HBBhh", width - 1, height - 1, 0, x, y)
        write("text", name, [header, text, font])

    # Sheets: header, sheet pixels, height and depth bitmaps, shadow pixels.
    # The pixels repeat to fill the sheet, so the border sheet's first row of
    # cells stands for all of it and the seed stays below the targets' length limit.
    block_w, block_h, block = decode_png(sprites / "block.png")
    border_w, border_h, border = decode_png(sprites / "border.png")
    shadow_w, shadow_h, shadow = decode_png(sprites / "block_shadow.png")

    def sheet_header(fw, fh, sw, sh, sources, offset, ww, wh):
        return struct.pack("<bbHHBbHH", fw, fh, sw - 1, sh - 1, sources, offset, ww - 1, wh - 1)

    write("sheet", "block", [sheet_header(24, 23, block_w, block_h, 0x2A, 0, shadow_w, shadow_h),
                             block, (sprites / "block_height.bmp").read_bytes(),
                             (sprites / "block_depth.bmp").read_bytes(), shadow])
    write("sheet", "border", [sheet_header(24, 23, border_w, border_h, 0x0F, 3, 24, 23),
                              border[:border_w * 24 * 4], (sprites / "border_height.bmp").read_bytes(),
                              (sprites / "border_depth.bmp").read_bytes(), shadow])
    write("sheet", "auto", [sheet_header(5, 4, 35, 19, 0x15, -2, 12, 12), block, b"", b"", shadow])

    # Folders: a.spr, sheet.png, height.bmp, depth.bmp, shadow.png, b.spr.
    single = ["SINGLEIMAGE"]
    write("sprite_folder", "block", [
        info_text("sheet", 24, 23, 0, single + ["height"], single + ["depth"], ["IMAGESHEET", "shadow"]),
        (sprites / "block.png").read_bytes(), (sprites / "block_height.bmp").read_bytes(),
        (sprites / "block_depth.bmp").read_bytes(), (sprites / "block_shadow.png").read_bytes(), b""])
    write("sprite_folder", "border-and-bottom", [
        info_text("sheet", 24, 23, 0, ["IMAGESHEET", "height"], ["IMAGESHEET", "depth"], ["NONE"]),
        (sprites / "border.png").read_bytes(), (sprites / "border_height.bmp").read_bytes(),
        (sprites / "border_depth.bmp").read_bytes(), (sprites / "bottom_shadow.png").read_bytes(),
        info_text("sheet", 12, 11, 10, ["NONE"], ["AUTO"], ["SINGLEIMAGE", "shadow"])])
    write("sprite_folder", "glow", [
        info_text("sheet", 26, 14, -2, ["AUTO"], ["AUTO"], ["NONE"]),
        (sprites / "glow2.png").read_bytes(), b"", b"", b"", b""])


if __name__ == "__main__":
    main()
