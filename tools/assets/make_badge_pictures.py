#!/usr/bin/env python3
"""Draws the badge panel's pictures: 25 medals numbered 1 to 25 (huizhang_N.png), the panel and its backdrop, the
return button, and one half of the stage curtain, with the standard library only.

Run from the repository root: tools/assets/make_badge_pictures.py; it rewrites those files at the top of game/.
"""
import colorsys
import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from pngfile import png  # noqa: E402

GAME = Path(__file__).resolve().parents[2] / "game"


def clamp(v):
    return max(0.0, min(1.0, v))


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


# Seven-segment digits: which of the segments a (top), b, c (right, top to bottom), d (bottom), e, f (left,
# bottom to top) and g (middle) are lit. Readable at any size, and needs no font.
DIGITS = {"0": "abcdef", "1": "bc", "2": "abged", "3": "abgcd", "4": "fgbc", "5": "afgcd", "6": "afgedc",
          "7": "abc", "8": "abcdefg", "9": "abcdfg"}
SEGMENTS = {"a": (0, 0, 1, 0), "b": (1, 0, 1, 1), "c": (1, 1, 1, 2), "d": (0, 2, 1, 2), "e": (0, 1, 0, 2),
            "f": (0, 0, 0, 1), "g": (0, 1, 1, 1)}


def number_strokes(text, cx, cy, height):
    """Segments (pixel coordinates) of text in seven-segment digits centred on (cx, cy)."""
    w, gap = height * 0.5, height * 0.25
    total = len(text) * w + (len(text) - 1) * gap
    strokes = []
    for i, ch in enumerate(text):
        left = cx - total / 2 + i * (w + gap)
        top = cy - height / 2
        for s in DIGITS[ch]:
            x0, y0, x1, y1 = SEGMENTS[s]
            strokes.append((left + x0 * w, top + y0 * height / 2, left + x1 * w, top + y1 * height / 2))
    return strokes


def star_strokes(cx, cy, radius):
    """The outline of a five-pointed star as segments."""
    points = []
    for k in range(10):
        r = radius if k % 2 == 0 else radius * 0.45
        a = -math.pi / 2 + k * math.pi / 5
        points.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return [(*points[k], *points[(k + 1) % 10]) for k in range(10)]


def medal(number, size=120, hue=None):
    """A medal on a ribbon with its number on it; without a number, a star (the seed catalogue's pictures)."""
    hue = (number * 0.137) % 1.0 if hue is None else hue
    base = [int(255 * c) for c in colorsys.hsv_to_rgb(hue, 0.55, 0.95)]
    dark = [int(c * 0.55) for c in base]
    if number is None:
        strokes = star_strokes(size / 2, size * 0.47, size * 0.22)
    else:
        strokes = number_strokes(str(number), size / 2, size * 0.47, size * 0.34)
    stroke_w = size * 0.055
    r_out, r_in = size * 0.40, size * 0.32

    def pixel(x, y):
        cx, cy = size / 2, size * 0.47
        d = math.hypot(x - cx, y - cy)
        # ribbon tails under the medal
        ribbon = 0.0
        for side in (-1, 1):
            rd = segment_distance(x, y, cx + side * size * 0.12, cy, cx + side * size * 0.25, size * 0.97)
            ribbon = max(ribbon, clamp(size * 0.09 - rd))
        if d > r_out + 1:
            return (200, 40, 50, int(255 * ribbon)) if ribbon else (0, 0, 0, 0)
        a = clamp(r_out + 0.5 - d)
        if d > r_in:
            t = (d - r_in) / (r_out - r_in)
            shade = 1.0 - 0.4 * t
            colour = [int(c * shade) for c in dark]
        else:
            light = clamp(1 - (y - (cy - r_in)) / (2 * r_in))
            colour = [int(c + (255 - c) * 0.45 * light) for c in base]
        digit = max((clamp(stroke_w - segment_distance(x, y, *s) + 0.5) for s in strokes), default=0)
        outline = max((clamp(stroke_w * 1.7 - segment_distance(x, y, *s) + 0.5) for s in strokes), default=0)
        colour = [int(c * (1 - outline) + 60 * outline) for c in colour]
        colour = [int(c * (1 - digit) + 255 * digit) for c in colour]
        if a < 1 and ribbon:
            return (200, 40, 50, 255)
        return (*colour, int(255 * a))
    return pixel


def rounded_panel(width, height, radius, fill, border, border_width, header):
    def distance(x, y):
        qx = abs(x - (width - 1) / 2) - (width / 2 - radius)
        qy = abs(y - (height - 1) / 2) - (height / 2 - radius)
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - radius

    def pixel(x, y):
        d = distance(x, y)
        if d > 0.5:
            return (0, 0, 0, 0)
        edge = clamp(-d - border_width + 0.5)
        # the header reaches down past the panel's count (held / total, yellow with an orange border, at 0.74 of
        # the screen's height: 0.2 of the panel down on a 1136-high screen, 0.24 on a 960-high one), and is dark
        # enough for that yellow to read on it
        colour = list(header if y < height * 0.28 else fill)
        # a soft stripe pattern so the panel reads as a board, not a flat box
        if y >= height * 0.28 and (y // 24) % 2:
            colour = [int(c * 0.96) for c in colour]
        colour = [int(f * edge + b * (1 - edge)) for f, b in zip(colour, border)]
        return (*colour, int(255 * clamp(0.5 - d)))
    return pixel


def backdrop(x, y):
    return (10, 8, 20, 170)


def return_button(size=80):
    arrow = [(0.62, 0.28, 0.36, 0.5), (0.36, 0.5, 0.62, 0.72)]

    def pixel(x, y):
        c = size / 2
        d = math.hypot(x - c, y - c)
        if d > c:
            return (0, 0, 0, 0)
        a = clamp(c - d)
        ring = clamp(d - (c - 6))
        colour = [int(70 * (1 - ring) + 30 * ring), int(140 * (1 - ring) + 60 * ring), int(220 * (1 - ring) + 110 * ring)]
        s = max(clamp(size * 0.07 - segment_distance(x / size, y / size, *seg) * size + 0.5) for seg in arrow)
        colour = [int(v * (1 - s) + 255 * s) for v in colour]
        return (*colour, int(255 * a))
    return pixel


def curtain_half(width=352, height=1136):
    def pixel(x, y):
        fold = 0.5 + 0.5 * math.cos(x / width * math.pi * 9)
        shade = 0.55 + 0.45 * fold
        hem = y > height - 40
        trim = (x > width - 14) or hem
        if trim:
            return (230, 180, 60, 255)
        return (int(170 * shade), int(20 * shade), int(35 * shade), 255)
    return pixel


def main():
    for n in range(1, 26):
        png(GAME / f"huizhang_{n}.png", 120, 120, medal(n))
    png(GAME / "huizhang_big_1.png", 120, 120, medal(None, hue=0.12))
    png(GAME / "huizhang_big_2.png", 120, 120, medal(None, hue=0.58))
    png(GAME / "bk_huizhang.png", 600, 900,
        rounded_panel(600, 900, 36, (250, 236, 200), (150, 90, 40), 8, (125, 62, 30)))
    png(GAME / "bk_huizhang_bg.png", 640, 1136, backdrop)
    png(GAME / "btn_return.png", 80, 80, return_button())
    png(GAME / "bk_curtain.png", 352, 1136, curtain_half())


if __name__ == "__main__":
    main()
