#!/usr/bin/python3
"""Measurements on screenshots for the end-to-end tests.

  picture.py same A B X Y W H       exit 0 when the two pictures have the same
                                    colours in the rectangle, else print the
                                    number of differing pixels and exit 1
  picture.py difference A B X Y W H  print the mean absolute difference of the
                                    colour channels (0-255) in the rectangle
  picture.py mean A X Y W H         print the mean of the colour channels (0-255)
                                    in the rectangle
  picture.py blocks A X Y W H       print "COUNT CENTRE_X PROFILE" of the bright,
                                    saturated pixels (block colours) in the
                                    rectangle: how many, the mean x, and a
                                    signature of how they spread over x
  picture.py turn A X Y W H         print a signature of the shape the block
                                    colours make in the rectangle, measured from
                                    their top-left corner: moving leaves it
                                    unchanged, turning a block changes it
  picture.py light A X Y W H        print the number of light grey or white
                                    pixels (text) in the rectangle
"""
import sys
from PIL import Image, ImageStat


def load(path):
    return Image.open(path).convert("RGB")


def rectangle(args):
    x, y, w, h = (int(v) for v in args)
    return (x, y, x + w, y + h)


def same(a, b, box):
    pa = load(a).crop(box).tobytes()
    pb = load(b).crop(box).tobytes()
    differing = sum(1 for i in range(0, len(pa), 3) if pa[i:i + 3] != pb[i:i + 3])
    if differing:
        print(differing)
        return 1
    return 0


def difference(a, b, box):
    pa = load(a).crop(box).tobytes()
    pb = load(b).crop(box).tobytes()
    print("%.2f" % (sum(abs(x - y) for x, y in zip(pa, pb)) / len(pa)))
    return 0


def mean(a, box):
    print("%.2f" % (sum(ImageStat.Stat(load(a).crop(box)).mean) / 3))
    return 0


def block_pixels(a, box):
    """The (x, y) of the bright, saturated pixels (block colours) in the box."""
    picture = load(a).crop(box)
    width, height = picture.size
    pixels = picture.load()
    found = []
    for y in range(height):
        for x in range(width):
            r, g, b = pixels[x, y]
            high, low = max(r, g, b), min(r, g, b)
            if high >= 120 and high - low >= 90:
                found.append((x, y))
    return found, width


def profile(found, width):
    """Columns in groups of four, as present or absent: the outline along x."""
    columns = [0] * width
    for x, _ in found:
        columns[x] += 1
    return "".join("1" if sum(columns[i:i + 4]) else "0" for i in range(0, width, 4))


def blocks(a, box):
    found, width = block_pixels(a, box)
    centre = sum(x for x, _ in found) / len(found) if found else -1.0
    print(len(found), "%.2f" % centre, profile(found, width))
    return 0


def turn(a, box):
    found, _ = block_pixels(a, box)
    if not found:
        print("none")
        return 0
    left = min(x for x, _ in found)
    top = min(y for _, y in found)
    # Cells of six pixels, present when at least half their pixels are block
    # colours: a coarse mask that shading edges do not flip.
    cells = {}
    for x, y in found:
        key = ((x - left) // 6, (y - top) // 6)
        cells[key] = cells.get(key, 0) + 1
    print(" ".join("%d,%d" % key for key in sorted(k for k, n in cells.items() if n >= 18)))
    return 0


def light(a, box):
    picture = load(a).crop(box)
    count = sum(1 for r, g, b in picture.getdata() if min(r, g, b) >= 180 and max(r, g, b) - min(r, g, b) <= 40)
    print(count)
    return 0


def main(argv):
    if len(argv) >= 8 and argv[1] == "same":
        return same(argv[2], argv[3], rectangle(argv[4:8]))
    if len(argv) >= 8 and argv[1] == "difference":
        return difference(argv[2], argv[3], rectangle(argv[4:8]))
    if len(argv) >= 7 and argv[1] == "mean":
        return mean(argv[2], rectangle(argv[3:7]))
    if len(argv) >= 7 and argv[1] == "blocks":
        return blocks(argv[2], rectangle(argv[3:7]))
    if len(argv) >= 7 and argv[1] == "turn":
        return turn(argv[2], rectangle(argv[3:7]))
    if len(argv) >= 7 and argv[1] == "light":
        return light(argv[2], rectangle(argv[3:7]))
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
