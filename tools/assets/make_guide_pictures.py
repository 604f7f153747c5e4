#!/usr/bin/env python3
"""Draws the tutorial's pictures (the speech panel with its host, the pointing finger, the arrow, the examples of
viruses, iron blocks and the cage, the first badge) and the sample board's cell, gem and selection ring, with the
standard library only.

Run from the repository root: tools/assets/make_guide_pictures.py; it rewrites the tutorial's files at the top of
game/ and the board's under game/images/.
"""
import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from pngfile import png  # noqa: E402


def clamp(v):
    return max(0.0, min(1.0, v))


def box_distance(x, y, cx, cy, half_w, half_h, radius):
    """Signed distance to a rounded rectangle centred at (cx, cy) (negative inside)."""
    qx = abs(x - cx) - (half_w - radius)
    qy = abs(y - cy) - (half_h - radius)
    return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - radius


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def convex_distance(x, y, corners):
    """Signed distance (exact inside, near enough outside) to a convex polygon, corners clockwise on screen."""
    d = -math.inf
    for (ax, ay), (bx, by) in zip(corners, corners[1:] + corners[:1]):
        nx, ny = by - ay, ax - bx
        length = math.hypot(nx, ny)
        d = max(d, ((x - ax) * nx + (y - ay) * ny) / length)
    return d


def over(top, bottom):
    """top drawn over bottom, both (r, g, b, a) with a in 0..1."""
    ta, ba = top[3], bottom[3]
    out = ta + ba * (1 - ta)
    if out <= 0:
        return (0, 0, 0, 0.0)
    rgb = tuple((t * ta + b * ba * (1 - ta)) / out for t, b in zip(top[:3], bottom[:3]))
    return (*rgb, out)


def shape(distance, fill, outline, outline_width):
    """A filled shape with an outline from its signed distance, as (r, g, b, a in 0..1)."""
    inner = clamp(-distance - outline_width + 0.5)
    colour = tuple(f * inner + o * (1 - inner) for f, o in zip(fill, outline))
    return (*colour, clamp(0.5 - distance))


def layers(*parts):
    """Pixel function from layers listed bottom first, each a function (x, y) -> (r, g, b, a in 0..1)."""
    def pixel(x, y):
        colour = (0, 0, 0, 0.0)
        for part in parts:
            colour = over(part(x + 0.5, y + 0.5), colour)
        return (*[int(round(c)) for c in colour[:3]], int(round(255 * colour[3])))
    return pixel


def shaded(fill, x, y, top, bottom, light=0.35):
    """fill made lighter toward the top of the band top..bottom."""
    t = clamp((y - top) / max(1, bottom - top))
    lift = light * (1 - t)
    return tuple(c + (255 - c) * lift for c in fill)


# The speech panel: a cream bubble along the bottom and its host, a round pink creature, peeking over the top left.
def panel():
    w, h = 480, 240
    top = 62
    bubble_fill, bubble_edge = (255, 248, 236), (214, 120, 150)

    def bubble(x, y):
        d = box_distance(x, y, w / 2, (top + h - 6) / 2, w / 2 - 3, (h - 6 - top) / 2, 34)
        return shape(d, shaded(bubble_fill, x, y, top, h, 0.2), bubble_edge, 5)

    def shadow(x, y):
        d = box_distance(x, y, w / 2, (top + h) / 2 + 3, w / 2 - 3, (h - top) / 2 - 3, 34)
        return (90, 40, 60, clamp(0.5 - d) * 0.25)

    hx, hy, hr = 86, 64, 54

    def head(x, y):
        d = math.hypot(x - hx, y - hy) - hr
        return shape(d, shaded((240, 130, 170), x, y, hy - hr, hy + hr, 0.45), (150, 60, 100), 4)

    def ears(x, y):
        d = min(segment_distance(x, y, hx - 30, hy - 40, hx - 44, hy - 58),
                segment_distance(x, y, hx + 30, hy - 40, hx + 44, hy - 58)) - 10
        return shape(d, (240, 130, 170), (150, 60, 100), 4)

    def face(x, y):
        colour = (0, 0, 0, 0.0)
        for ex in (hx - 19, hx + 19):
            white = math.hypot(x - ex, y - (hy - 4)) - 12
            colour = over(shape(white, (255, 255, 255), (120, 50, 80), 2), colour)
            pupil = math.hypot(x - ex - 3, y - (hy - 2)) - 6
            colour = over((40, 20, 30, clamp(0.5 - pupil)), colour)
            shine = math.hypot(x - ex - 5, y - (hy - 6)) - 2
            colour = over((255, 255, 255, clamp(0.5 - shine)), colour)
        smile = abs(math.hypot(x - hx, y - (hy + 6)) - 16) - 2.2
        if y > hy + 14:
            colour = over((120, 40, 70, clamp(0.5 - smile)), colour)
        for cx in (hx - 34, hx + 34):
            blush = math.hypot(x - cx, y - (hy + 14)) - 8
            colour = over((255, 110, 140, clamp(0.5 - blush) * 0.6), colour)
        return colour

    return w, h, layers(shadow, bubble, ears, head, face)


# The finger: a hand whose index finger points up and left, its tip at the picture's top-left corner.
def finger():
    w, h = 72, 96
    skin, edge = (255, 222, 190), (150, 90, 60)

    def index(x, y):
        return shape(segment_distance(x, y, 12, 12, 32, 44) - 10.5, shaded(skin, x, y, 0, 50), edge, 3)

    def fist(x, y):
        d = box_distance(x, y, 44, 62, 22, 24, 14)
        return shape(d, shaded(skin, x, y, 38, 86, 0.25), edge, 3)

    def knuckles(x, y):
        d = min(abs(segment_distance(x, y, 40, 56, 62, 56)), abs(segment_distance(x, y, 40, 68, 62, 68))) - 1.2
        return (150, 90, 60, clamp(0.5 - d) * 0.8 if 38 < x < 64 else 0)

    def cuff(x, y):
        d = box_distance(x, y, 48, 89, 20, 6, 3)
        return shape(d, (90, 150, 230), (40, 80, 150), 2)

    def nail(x, y):
        d = math.hypot(x - 13, y - 14) - 5
        return shape(d, (255, 240, 230), (200, 150, 130), 1)

    return w, h, layers(cuff, fist, knuckles, index, nail)


# The arrow, pointing right: a shaft and a head, orange with a white rim.
def arrow():
    w, h = 120, 60

    def body(x, y):
        shaft = box_distance(x, y, 38, h / 2, 32, 11, 6)
        head = convex_distance(x, y, [(62, 4), (116, h / 2), (62, h - 4)])
        d = min(shaft, head)
        return shape(d - 2, shaded((255, 140, 40), x, y, 4, h - 4, 0.4), (255, 255, 255), 4)

    def shadow(x, y):
        return (80, 40, 10, body(x - 2, y - 3)[3] * 0.3)

    return w, h, layers(shadow, body)


# A virus at strength 1 to 3: a spiky green ball with one ring per strength.
def virus(strength):
    size = 64
    c = size / 2
    tones = {1: (150, 220, 90), 2: (90, 190, 70), 3: (50, 140, 60)}

    def body(x, y):
        angle = math.atan2(y - c, x - c)
        radius = 20 + 3.5 * max(0, math.cos(8 * angle)) ** 3
        d = math.hypot(x - c, y - c) - radius
        colour = shape(d, shaded(tones[strength], x, y, c - 24, c + 24, 0.4), (30, 80, 30), 2.5)
        for ring in range(1, strength):
            r = math.hypot(x - c, y - c)
            band = abs(r - (16 - 5 * ring)) - 1.5
            colour = over((30, 80, 30, clamp(0.5 - band) * 0.8), colour)
        for ex in (c - 7, c + 7):
            eye = math.hypot(x - ex, y - (c - 2)) - 3.5
            colour = over((20, 40, 20, clamp(0.5 - eye)), colour)
        return colour

    return size, size, layers(body)


# An iron block; a second layer of plating shows as a darker cross of straps.
def iron(layers_count):
    size = 64

    def block(x, y):
        d = box_distance(x, y, 32, 32, 28, 28, 7)
        colour = shape(d, shaded((160, 166, 176), x, y, 4, 60, 0.35), (70, 74, 84), 3)
        for rx, ry in ((14, 14), (50, 14), (14, 50), (50, 50)):
            rivet = math.hypot(x - rx, y - ry) - 3.5
            colour = over(shape(rivet, (220, 224, 230), (80, 84, 94), 1.5), colour)
        if layers_count > 1:
            strap = min(abs(x - 32), abs(y - 32)) - 5
            colour = over((90, 96, 108, clamp(0.5 - strap) * (colour[3])), colour)
        return colour

    return size, size, layers(block)


# A gem behind the bars of a cage.
def cage():
    size = 64
    c = size / 2

    def gem(x, y):
        d = abs(x - c) + abs(y - c) - 22
        return shape(d, shaded((240, 100, 160), x, y, 10, 54, 0.5), (140, 40, 90), 2.5)

    def bars(x, y):
        d = min(min(abs(x - bx) for bx in (12, 25, 39, 52)) - 2.5,
                box_distance(x, y, c, 6, 28, 4, 2), box_distance(x, y, c, 58, 28, 4, 2))
        if not (4 <= y <= 60):
            d = max(d, 1)
        return shape(d, (170, 176, 186), (60, 64, 74), 1.5)

    return size, size, layers(gem, bars)


# The first badge: a gold medal with a star on a ribbon.
def badge():
    size = 96
    c = size / 2

    def ribbon(x, y):
        d = min(segment_distance(x, y, c - 10, 8, c - 18, 40), segment_distance(x, y, c + 10, 8, c + 18, 40)) - 8
        return shape(d, (220, 60, 80), (130, 30, 50), 2)

    def medal(x, y):
        d = math.hypot(x - c, y - (c + 10)) - 34
        return shape(d, shaded((255, 200, 60), x, y, c - 24, c + 44, 0.5), (170, 110, 20), 4)

    def star(x, y):
        px, py = x - c, y - (c + 10)
        angle = math.atan2(py, px) + math.pi / 2
        sector = (angle % (2 * math.pi / 5)) - math.pi / 5
        radius = 9 + 13 * (1 - abs(sector) / (math.pi / 5)) ** 1.6
        d = math.hypot(px, py) - radius
        return shape(d, (255, 250, 220), (200, 130, 30), 1.5)

    return size, size, layers(ribbon, medal, star)


# The board: a cell's well, a light gem the board tints per colour, and the ring around a chosen gem.
def board_cell():
    size = 74

    def well(x, y):
        d = box_distance(x, y, 37, 37, 37, 37, 10)
        return (40, 30, 80, clamp(0.5 - d) * 0.45)

    return size, size, layers(well)


def board_gem():
    size = 64
    c = size / 2

    def gem(x, y):
        px, py = x - c, y - c
        d = max(abs(px) * 0.92 + abs(py) * 0.4, abs(py)) - 26
        facet = 0.75 + 0.25 * (1 if py < 0 else 0) * (1 if abs(px) < 14 else 0.6)
        fill = tuple(min(255, v * facet) for v in shaded((235, 235, 240), x, y, 6, 58, 0.5))
        return shape(d, fill, (90, 90, 100), 2.5)

    def shine(x, y):
        d = math.hypot(x - (c - 9), y - (c - 11)) - 5
        return (255, 255, 255, clamp(0.5 - d) * 0.9)

    return size, size, layers(gem, shine)


# The bars alone, laid over a gem of the board that is locked in a prison.
def board_bars():
    size = 74
    c = size / 2

    def bars(x, y):
        d = min(min(abs(x - bx) for bx in (14, 29, 45, 60)) - 2.5,
                box_distance(x, y, c, 6, 33, 4, 2), box_distance(x, y, c, 68, 33, 4, 2))
        if not (4 <= y <= 70):
            d = max(d, 1)
        return shape(d, (170, 176, 186), (60, 64, 74), 1.5)

    return size, size, layers(bars)


# One piece of the line a chain draws: a light bar with round ends, 76 long (a cell's pitch) and 16 high; the
# board stretches and turns it from one gem's centre to the next.
def board_link():
    width, height = 76, 16

    def bar(x, y):
        d = segment_distance(x, y, 8, 8, width - 8, 8) - 6
        return shape(d, (255, 255, 255), (200, 200, 210), 1.5)

    return width, height, layers(bar)


def board_select():
    size = 74

    def ring(x, y):
        d = abs(box_distance(x, y, 37, 37, 35, 35, 10)) - 3
        return (255, 250, 200, clamp(0.5 - d))

    return size, size, layers(ring)


def write(path, picture):
    width, height, pixel = picture
    png(path, width, height, pixel)


game = Path("game")
write(game / "tv_mirel_bg.png", panel())
write(game / "guide_finger.png", finger())
write(game / "guide_arrow.png", arrow())
for strength in (1, 2, 3):
    write(game / f"bingdu_{strength}.png", virus(strength))
write(game / "tiekuai_1.png", iron(1))
write(game / "tiekuai_2.png", iron(2))
write(game / "jianyu.png", cage())
write(game / "badge_1.png", badge())
write(game / "images" / "board_cell.png", board_cell())
write(game / "images" / "board_gem.png", board_gem())
write(game / "images" / "board_select.png", board_select())
write(game / "images" / "board_bars.png", board_bars())
write(game / "images" / "board_link.png", board_link())
