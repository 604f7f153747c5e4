#!/usr/bin/env python3
"""Draws the world map's pictures and writes its node positions, with the standard library only: the page (a
meadow with a sandy path winding up it, the same path on every page so that one page joins the next), the strip's
end, the level nodes (open and locked), the star, the figure's frame, and the friends' pictures the devserver
hands out. The ten nodes of a page sit on the path; map.config gets them for each of the ten pages.

Run from the repository root: tools/assets/make_map_pictures.py; it rewrites those files in game/ and
game/server/pics/.
"""
import json
import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from pngfile import png  # noqa: E402

PAGE_W, PAGE_H = 640, 1540
PAGES = 10
NODES = 10
PATH_HALF_WIDTH = 34


def clamp(v):
    return max(0.0, min(1.0, v))


def mix(a, b, t):
    return tuple(int(x + (y - x) * t) for x, y in zip(a, b))


def path_x(y):
    """The path's centre at height y (0 at the page's bottom): one and a half turns, the same x at both ends."""
    return PAGE_W / 2 + 200 * math.sin(3 * math.pi * y / PAGE_H)


def path_slope(y):
    return 200 * 3 * math.pi / PAGE_H * math.cos(3 * math.pi * y / PAGE_H)


def node_positions():
    return [(round(path_x(110 + 150 * i)), 110 + 150 * i) for i in range(NODES)]


def noise(x, y):
    """Cheap repeatable texture in 0..1."""
    v = math.sin(x * 12.9898 + y * 78.233) * 43758.5453
    return v - math.floor(v)


def page_pixel(x, top_y):
    y = PAGE_H - 1 - top_y  # up from the bottom, as the map counts
    # the meadow: lighter towards the top of the page, with soft bands and specks
    t = y / PAGE_H
    grass = mix((86, 160, 72), (120, 190, 90), t)
    band = 0.06 * math.sin(x / 37.0 + y / 53.0) + 0.04 * math.sin(y / 17.0)
    grass = tuple(int(c * (1 + band)) for c in grass)
    if noise(x // 3, y // 3) > 0.985:
        grass = (230, 230, 120) if noise(x, y) > 0.5 else (240, 150, 170)  # flowers
    # trees along the edges: dark discs on a grid, away from the path
    for cx, cy in ((40 + 560 * ((y // 220) % 2), (y // 220) * 220 + 110),):
        d = math.hypot(x - cx, y - cy)
        if d < 30:
            grass = mix((40, 110, 50), (70, 140, 60), clamp(1 - d / 30))
    # the path with a darker rim
    d = abs(x - path_x(y)) / math.sqrt(1 + path_slope(y) ** 2)
    if d < PATH_HALF_WIDTH + 4:
        sand = mix((236, 206, 140), (214, 178, 110), noise(x // 2, y // 2) * 0.6)
        rim = (150, 110, 60)
        if d < PATH_HALF_WIDTH:
            return (*sand, 255)
        return (*mix(sand, rim, clamp((d - PATH_HALF_WIDTH) / 4)), 255)
    return (*grass, 255)


def end_pixel(x, top_y):
    """The top of the strip: the path fades into clouds."""
    h = 420
    y = h - 1 - top_y
    sky = mix((120, 190, 90), (190, 225, 250), clamp(y / 160))
    cloud = 0
    for cx, cy, r in ((110, 260, 90), (300, 300, 120), (520, 250, 100), (420, 360, 80), (200, 370, 70)):
        cloud = max(cloud, clamp((r - math.hypot(x - cx, (y - cy) * 1.4)) / 12))
    d = abs(x - PAGE_W / 2) - PATH_HALF_WIDTH * clamp(1 - y / 140)
    if d < 0 and y < 140:
        sky = mix((236, 206, 140), sky, y / 140)
    return (*mix(sky, (255, 255, 255), cloud), 255)


def disc(size, fill, rim, shine):
    c = (size - 1) / 2
    r = size / 2 - 2

    def pixel(x, y):
        d = math.hypot(x - c, y - c)
        if d > r + 1:
            return (0, 0, 0, 0)
        a = int(255 * clamp(r + 1 - d))
        if d > r - 6:
            return (*rim, a)
        lift = shine * clamp(1 - math.hypot(x - c * 0.7, y - c * 0.6) / r)
        return (*mix(fill, (255, 255, 255), lift), a)
    return pixel


def star(size):
    c = (size - 1) / 2

    def inside(x, y):
        angle = math.atan2(x - c, c - y)
        radius = math.hypot(x - c, y - c)
        k = (angle % (2 * math.pi / 5)) / (2 * math.pi / 5)
        edge = size * 0.48 * (0.5 + 0.5 * abs(math.cos(math.pi * k))) ** 1.6
        return radius - edge

    def pixel(x, y):
        d = inside(x, y)
        if d > 1:
            return (0, 0, 0, 0)
        colour = (255, 214, 40) if d < -2 else (180, 110, 10)
        return (*colour, int(255 * clamp(1 - d)))
    return pixel


def figure_frame(width, height):
    """A pin: a round frame whose centre is at (0.41, 0.645) of the picture, where the friend's picture goes; a
    drawn face fills it, so that a pin whose picture is not there (the player's own, before any picture is
    known) still shows someone."""
    cx, cy = width * 0.41, height * (1 - 0.645)
    r = 46
    inner = r - 5
    face = avatar(2 * inner, (255, 220, 190), (90, 60, 40), (240, 130, 60))

    def pixel(x, y):
        d = math.hypot(x - cx, y - cy)
        # the pointer below the frame
        if y > cy and abs(x - cx) < (height - y) * 0.5 and y < height - 2 and d >= r:
            return (250, 250, 250, 255)
        if d < r:
            if d > inner:
                return (250, 250, 250, 255)
            fr, fg, fb, fa = face(x - (cx - inner), y - (cy - inner))
            return (fr, fg, fb, 255) if fa else (200, 200, 200, 255)
        if d < r + 2:
            return (120, 120, 120, int(255 * clamp(r + 2 - d)))
        return (0, 0, 0, 0)
    return pixel


def avatar(size, skin, hair, shirt):
    """A round portrait, so that it fits the figure's round frame."""
    c = (size - 1) / 2

    def pixel(x, y):
        r, g, b, a = portrait(x, y)
        return (r, g, b, int(a * clamp(size / 2 - 0.5 - math.hypot(x - c, y - c))))

    def portrait(x, y):
        bg = mix((240, 240, 250), (200, 215, 240), y / size)
        if math.hypot(x - c, y - size * 1.1) < size * 0.5:
            return (*shirt, 255)
        head = math.hypot(x - c, y - size * 0.45)
        if head < size * 0.28:
            if y < size * 0.33 or (head > size * 0.24 and y < size * 0.45):
                return (*hair, 255)
            if math.hypot(x - (c - size * 0.1), y - size * 0.45) < size * 0.03 or \
               math.hypot(x - (c + size * 0.1), y - size * 0.45) < size * 0.03:
                return (40, 30, 30, 255)
            if abs(math.hypot(x - c, y - size * 0.5) - size * 0.12) < size * 0.015 and y > size * 0.53:
                return (160, 60, 60, 255)
            return (*skin, 255)
        return (*bg, 255)
    return pixel


def main():
    game = Path("game")
    png(game / "map_1.png", PAGE_W, PAGE_H, page_pixel)
    png(game / "map_end.png", PAGE_W, 420, end_pixel)
    png(game / "icon_level.png", 96, 96, disc(96, (150, 150, 160), (90, 90, 100), 0.3))
    png(game / "icon_level_pass.png", 96, 96, disc(96, (250, 170, 40), (170, 90, 20), 0.6))
    png(game / "icon_star.png", 36, 36, star(36))
    png(game / "map_touxiang.png", 110, 130, figure_frame(110, 130))
    people = [((240, 200, 170), (90, 50, 30), (220, 80, 80)), ((220, 180, 140), (30, 30, 30), (60, 120, 220)),
              ((250, 210, 180), (200, 150, 60), (80, 180, 100)), ((200, 150, 110), (40, 25, 20), (240, 180, 40)),
              ((245, 205, 175), (150, 60, 40), (150, 80, 200)), ((230, 190, 150), (60, 60, 60), (40, 170, 180)),
              ((250, 220, 190), (230, 200, 120), (240, 120, 60)), ((210, 165, 125), (20, 20, 20), (120, 120, 130))]
    for i, (skin, hair, shirt) in enumerate(people, start=1):
        png(game / "server" / "pics" / f"friend_{i}.png", 120, 120, avatar(120, skin, hair, shirt))
    positions = [{"x": x, "y": y} for x, y in node_positions()]
    config = {f"map{p}": positions for p in range(PAGES)}
    text = "{\n" + ",\n".join(f'  "{key}": {json.dumps(value)}' for key, value in config.items()) + "\n}\n"
    (game / "map.config").write_text(text)


if __name__ == "__main__":
    main()
