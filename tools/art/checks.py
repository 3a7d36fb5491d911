"""Checks of the scene geometry on the model of the engine: shadows fall on
the floor and on blocks below, the outline lies on the floor tile, and
neighbouring cubes cover each other by depth."""
from .model import MASK32, H, Scene, W, compose_board, project


class CheckFailed(Exception):
    pass


def expect(condition, text):
    if not condition:
        raise CheckFailed(text)


def cell_screen_pixels(a, b, f, h=6):
    x, y, _ = project(a, h, b)
    return {(y + row) * W + x + col for row in range(f.h) for col in range(f.w)
            if f.pixels[row * f.w + col] != MASK32}


def floor_screen_pixels(a, b, sprites):
    return cell_screen_pixels(a, b, sprites["bottom"][0])


def check_geometry(sprites, folder):
    base = compose_board(sprites, folder)
    block = sprites["block"][0]

    # The floor of a cell: its footprint. A lone falling block's shadow covers
    # exactly the footprint pixels the block itself does not hide.
    for h in (-250, -60, -12, -6, 0, 5):
        scene = Scene()
        scene.screen, scene.depth, scene.level = list(base.screen), list(base.depth), list(base.level)
        x, y, d = project(8, h, 9)
        drawn = cell_screen_pixels(8, 9, block, h)
        scene.draw(x, y, block, d, h)
        dark = scene.cast_shadow(x, y, d, h + 1, block.shadow)
        expect(dark == floor_screen_pixels(8, 9, sprites) - drawn,
               "shadow at height %d misses its floor tile" % h)

    # Over a settled block the shadow falls on its top and runs down its sides:
    # the whole cube lies in the shade of the block above it.
    scene = Scene()
    scene.screen, scene.depth, scene.level = list(base.screen), list(base.depth), list(base.level)
    x, y, d = project(8, 6, 9)
    scene.draw(x, y, block, d, 6)
    xf, yf, df = project(8, -40, 9)
    scene.draw(xf, yf, block, df, -40)
    dark = scene.cast_shadow(xf, yf, df, -39, block.shadow)
    expect(dark == cell_screen_pixels(8, 9, block) - cell_screen_pixels(8, 9, block, -40),
           "shadow over a settled block misses it")

    # The outline, drawn 11 rows lower and one pixel up and left, lies on the floor tile.
    floor = floor_screen_pixels(8, 9, sprites)
    edges = set()
    x, y, d = project(8, 17, 9)
    for i in range(4):
        f = sprites["glow2"][i]
        scene = Scene()
        scene.screen, scene.depth, scene.level = list(base.screen), list(base.depth), list(base.level)
        before = list(scene.screen)
        scene.draw(x - 1, y - 1, f, d - 1, 6)
        changed = {k for k in range(W * H) if scene.screen[k] != before[k]}
        expect(changed and changed <= floor, "outline edge %d leaves its floor tile" % i)
        edges |= changed
    ring = {k for k in floor if any(n not in floor for n in (k - 1, k + 1, k - W, k + W))}
    expect(ring <= edges, "outline edges leave gaps around the floor tile")

    # Settled cubes: a full 3 x 3 patch drawn in the game's order shows every
    # cube where it is nearest: the front cube whole, each other cube hidden only
    # where a nearer neighbour stands.
    scene = Scene()
    scene.screen, scene.depth, scene.level = list(base.screen), list(base.depth), list(base.level)
    owner = {}
    for b in range(11, 8, -1):
        for a in range(8, 11):
            f = sprites["block"][(a + b) % 5]
            x, y, d = project(a, 6, b)
            before = list(scene.screen)
            scene.draw(x, y, f, d, 6)
            for k in cell_screen_pixels(a, b, f):
                owner[k] = owner.get(k, []) + [(a, b)]
    for k, cells in owner.items():
        nearest = max(cells, key=lambda c: (c[1] - c[0], -c[1]))
        want = [c for c in cells if c[1] - c[0] == nearest[1] - nearest[0]]
        expect(any(scene.screen[k] == pixel_of(sprites, c, k) for c in want),
               "a cube covers a nearer neighbour at pixel %d" % k)
    return base


def pixel_of(sprites, cell, k):
    a, b = cell
    f = sprites["block"][(a + b) % 5]
    x, y, _ = project(a, 6, b)
    col, row = k % W - x, k // W - y
    return f.pixels[row * f.w + col]
