"""A small model of the game's sprite loading and drawing: the registry's
reading of information files, sheets, depth bitmaps and shadows; the depth
buffer operations; text drawing; and the board's start-up composition. Used
for the geometry checks and the pictures under docs/."""
import os
import struct

from PIL import Image

from .shapes import BORDER_CODES, MASK32, rgb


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
            if all(word == MASK32 for word in cell):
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
                    map_w, map_h = (bw, bh) if kw == "SINGLEIMAGE" else (fw, fh)
                    for y in range(min(map_h, fh)):
                        for x in range(min(map_w, fw)):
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
                pixel = f.pixels[row * f.w + col]
                if pixel != MASK32:
                    yield (y + row) * W + x + col, pixel, f.depth[row * f.w + col], f.height[row * f.w + col]

    def stamp(self, x, y, f, depth, height):
        depth = max(depth, 0)
        for i, pixel, pixel_depth, pixel_height in self._each(x, y, f):
            self.depth[i] = s16(pixel_depth + depth)
            self.level[i] = s16(height + HEIGHT_BIAS - pixel_height)
            self.screen[i] = pixel

    def draw(self, x, y, f, depth, height, overlay=False):
        for i, pixel, pixel_depth, pixel_height in self._each(x, y, f):
            d = s16(pixel_depth + depth)
            if d < self.depth[i]:
                continue
            if not overlay:
                self.level[i] = min(s16(height + HEIGHT_BIAS - pixel_height), self.level[i])
                self.depth[i] = d
            self.screen[i] = pixel

    def cast_shadow(self, x, y, depth, height, shadow):
        w, h, words = shadow
        if x >= W or x + w <= 0 or y >= H:
            return set()
        lowest_level = s16(height + HEIGHT_BIAS)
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
                        if self.level[k] >= lowest_level:
                            below = self.screen[k]
                            self.screen[k] = (below >> 1) & 0x7F7F7F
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
                pixel = words[row * w + col]
                if 0 <= tx < W and (pixel & 0xFFFFFF) != 0xFF00FF:
                    self.screen[ty * W + tx] = pixel & 0xFFFFFF

    def plot(self, x, y, depth, colour):
        if 0 <= x < W and 0 <= y < H and depth >= (self.depth[y * W + x] & 0xFFFF):
            self.screen[y * W + x] = colour

    def image(self):
        img = Image.new("RGB", (W, H))
        img.putdata([rgb(pixel) for pixel in self.screen])
        return img


def blend(dest, source):
    a = source >> 24
    out = dest & 0xFF000000
    for shift in (0, 8, 16):
        sc, dc = (source >> shift) & 255, (dest >> shift) & 255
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
