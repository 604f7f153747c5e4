#!/usr/bin/env python3
"""Draws the pictures of the loading screen (sky, floating island, turning wheels, the five gems that fly in, the
title ribbon, hills and ground, the two start buttons, the loading gauge and the download bar) and its background
music loop, with the standard library only; and the devserver's replacement of the title background.

Run from the repository root: tools/assets/make_loading_pictures.py; it rewrites those files at the top of game/
and game/server/res6/home_bg.png.
"""
import math
import random
import struct
import sys
import wave
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from pngfile import png  # noqa: E402
from shapes import clamp, rounded_box, stroke_icon  # noqa: E402


def mix(a, b, t):
    return tuple(int(x + (y - x) * t) for x, y in zip(a, b))


def over(top, bottom):
    """top over bottom, both (r, g, b, a) with a in 0..255."""
    ta, ba = top[3] / 255, bottom[3] / 255
    a = ta + ba * (1 - ta)
    if a <= 0:
        return (0, 0, 0, 0)
    rgb = [int((t * ta + b * ba * (1 - ta)) / a) for t, b in zip(top[:3], bottom[:3])]
    return (*rgb, int(255 * a))


def sky(width, height):
    rng = random.Random(7)
    stars = [(rng.uniform(0, width), rng.uniform(0, height * 0.45), rng.uniform(0.8, 2.2)) for _ in range(70)]
    top, middle, bottom = (40, 28, 96), (120, 70, 150), (250, 176, 140)

    def pixel(x, y):
        t = y / (height - 1)
        colour = mix(top, middle, t / 0.5) if t < 0.5 else mix(middle, bottom, (t - 0.5) / 0.5)
        glow = 0.0
        for sx, sy, r in stars:
            d = math.hypot(x - sx, y - sy)
            if d < r + 1:
                glow = max(glow, clamp(r - d + 0.5))
        return (*mix(colour, (255, 250, 230), glow * (1 - t)), 255)
    return pixel


def island(width, height):
    cx, top_y, rx, ry = (width - 1) / 2, height * 0.3, width * 0.47, height * 0.16
    grass, grass_dark, rock, rock_dark = (124, 200, 92), (70, 150, 64), (160, 110, 76), (96, 62, 44)

    def pixel(x, y):
        dx = (x - cx) / rx
        # the grass cap: an ellipse
        e = dx * dx + ((y - top_y) / ry) ** 2
        cap = clamp((1 - e) * ry * 0.5 + 0.5)
        # the rock below: narrowing down to a point
        depth = (y - top_y) / (height * 0.66)
        half = rx * max(0.0, 1 - depth) ** 1.4
        rock_a = clamp(half - abs(x - cx) + 0.5) if y >= top_y else 0.0
        rock_colour = mix(rock, rock_dark, clamp(depth + (x - cx) / (rx * 3)))
        out = (*rock_colour, int(255 * rock_a))
        if cap > 0:
            shade = clamp((y - (top_y - ry)) / (2 * ry))
            out = over((*mix(grass, grass_dark, shade), int(255 * cap)), out)
        return out
    return pixel


def gear(size, colour, teeth=8):
    c = (size - 1) / 2
    outer, inner, hole = size * 0.46, size * 0.36, size * 0.12

    def pixel(x, y):
        r = math.hypot(x - c, y - c)
        angle = math.atan2(y - c, x - c)
        tooth = 0.5 + 0.5 * math.cos(angle * teeth)
        edge = inner + (outer - inner) * clamp((tooth - 0.35) * 4)
        a = clamp(edge - r + 0.5) * clamp(r - hole + 0.5)
        light = clamp(1 - (y / size) * 0.6)
        return (*mix(tuple(int(v * 0.7) for v in colour), colour, light), int(255 * a))
    return pixel


def tree(width, height):
    cx = (width - 1) / 2
    crowns = [(cx, height * 0.32, width * 0.38), (cx - width * 0.2, height * 0.48, width * 0.26),
              (cx + width * 0.2, height * 0.48, width * 0.26)]

    def pixel(x, y):
        trunk = clamp(width * 0.07 - abs(x - cx) + 0.5) if y > height * 0.5 else 0.0
        out = (120, 80, 50, int(255 * trunk))
        for kx, ky, r in crowns:
            d = math.hypot(x - kx, y - ky)
            a = clamp(r - d + 0.5)
            if a > 0:
                out = over((*mix((140, 214, 100), (60, 140, 60), clamp((y - ky + r) / (2 * r))), int(255 * a)), out)
        return out
    return pixel


def gem(size, colour):
    c = (size - 1) / 2

    def pixel(x, y):
        # a rounded diamond with a light facet on its upper left
        d = (abs(x - c) + abs(y - c)) / (size * 0.46)
        a = clamp((1 - d) * size * 0.3 + 0.5)
        facet = clamp(1 - math.hypot(x - c * 0.7, y - c * 0.6) / (size * 0.35))
        base = mix(tuple(int(v * 0.6) for v in colour), colour, clamp(1 - (x + y) / (2 * size) + 0.3))
        return (*mix(base, (255, 255, 255), facet * 0.6), int(255 * a))
    return pixel


def cloud(width, height):
    puffs = [(width * 0.3, height * 0.6, height * 0.32), (width * 0.55, height * 0.42, height * 0.4),
             (width * 0.75, height * 0.62, height * 0.3)]

    def pixel(x, y):
        a = max(clamp(r - math.hypot(x - px, y - py) + 0.5) for px, py, r in puffs)
        return (*mix((255, 255, 255), (220, 214, 240), clamp(y / height)), int(255 * a * 0.92))
    return pixel


def letters_tova(width, height):
    """The word "tova" as thick strokes, for the ribbon."""
    h = height
    u = h * 0.5  # letter height

    def ring(px, py, cx, cy, r):
        return abs(math.hypot(px - cx, py - cy) - r)

    def segment(px, py, ax, ay, bx, by):
        dx, dy = bx - ax, by - ay
        t = clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy))
        return math.hypot(px - ax - t * dx, py - ay - t * dy)

    left = width / 2 - u * 2.1
    base = h * 0.76

    def distance(px, py):
        x0 = left
        d = min(segment(px, py, x0 + u * 0.3, base - u, x0 + u * 0.3, base),
                segment(px, py, x0, base - u * 0.62, x0 + u * 0.62, base - u * 0.62))
        x0 += u * 1.0
        d = min(d, ring(px, py, x0 + u * 0.38, base - u * 0.36, u * 0.32))
        x0 += u * 1.0
        d = min(d, segment(px, py, x0, base - u * 0.7, x0 + u * 0.36, base),
                segment(px, py, x0 + u * 0.36, base, x0 + u * 0.72, base - u * 0.7))
        x0 += u * 1.05
        d = min(d, ring(px, py, x0 + u * 0.34, base - u * 0.36, u * 0.32),
                segment(px, py, x0 + u * 0.68, base - u * 0.7, x0 + u * 0.68, base))
        return d
    return distance


def ribbon(width, height):
    body = rounded_box(width, height, height * 0.4, (222, 70, 86), (150, 30, 50), 5, shine=0.35, shadow=6)
    word = letters_tova(width, height)

    def pixel(x, y):
        out = body(x, y)
        if out[3] == 0:
            return out
        d = word(x, y)
        stroke = clamp(height * 0.07 - d + 0.5)
        outline = clamp(height * 0.07 + 2.5 - d + 0.5)
        if outline > 0:
            out = over((120, 20, 40, int(255 * outline)), out)
        if stroke > 0:
            out = over((255, 244, 220, int(255 * stroke)), out)
        return out
    return pixel


def hills(width, height, colour, dark, waves, top):
    def pixel(x, y):
        edge = top + sum(a * math.sin(x / width * math.pi * 2 * f + p) for f, a, p in waves)
        a = clamp(y - edge + 0.5)
        return (*mix(colour, dark, clamp((y - edge) / (height - edge + 1))), int(255 * a))
    return pixel


def button(width, height, fill, border, icon_segments, pressed):
    box = rounded_box(width, height, height * 0.42, tuple(int(c * (0.82 if pressed else 1)) for c in fill), border, 5,
                      shine=0.2 if pressed else 0.45, shadow=7)
    icon_size = int(height * 0.56)
    icon = stroke_icon(icon_size, icon_segments, 8, (255, 255, 255))
    ox, oy = (width - icon_size) / 2, (height - 7 - icon_size) / 2

    def pixel(x, y):
        out = box(x, y)
        ix, iy = int(x - ox), int(y - oy)
        if 0 <= ix < icon_size and 0 <= iy < icon_size:
            out = over(tuple(icon(ix, iy)), out)
        return out
    return pixel


def gauge_plate(width, height):
    plate = rounded_box(width, height, height * 0.45, (255, 246, 222), (170, 120, 60), 4, shine=0.3)
    cx, cy, r = width * 0.108 + 12, height * (1 - 0.42), height * 0.36

    def pixel(x, y):
        out = plate(x, y)
        d = math.hypot(x - cx, y - cy)
        ring = clamp(r - d + 0.5) * (1 - clamp(r - 4 - d + 0.5))
        if ring > 0:
            out = over((200, 120, 50, int(255 * ring)), out)
        for i in range(3):  # three dots of "loading"
            dd = math.hypot(x - (width * 0.45 + i * width * 0.16), y - height * 0.52)
            a = clamp(height * 0.09 - dd + 0.5)
            if a > 0:
                out = over((200, 120, 50, int(255 * a)), out)
        return out
    return pixel


def needle(width, height):
    def pixel(x, y):
        t = x / width
        half = height / 2 * (1 - t * 0.7)
        a = clamp(half - abs(y - (height - 1) / 2) + 0.5)
        return (220, 60, 50, int(255 * a))
    return pixel


def bar(width, height, fill, dark):
    box = rounded_box(width, height, height / 2, fill, dark, 2, shine=0.5)
    return box


def dawn(width, height):
    """The server's replacement of the title background: the same frame as the packaged one, in morning colours,
    so a finished update shows at a glance."""
    rng = random.Random(11)
    glows = [(rng.uniform(0, width), rng.uniform(0, height), rng.uniform(40, 110)) for _ in range(6)]
    top, bottom = (30, 120, 140), (250, 214, 120)

    def pixel(x, y):
        colour = mix(top, bottom, y / (height - 1))
        glow = max(clamp(1 - math.hypot(x - gx, y - gy) / r) for gx, gy, r in glows)
        return (*mix(colour, (255, 255, 240), glow * 0.35), 255)
    return pixel


def music(path, seconds=6.0, rate=11025):
    """A soft arpeggio over a held chord that loops without a click (whole cycles of the bar)."""
    notes = [261.63, 329.63, 392.0, 523.25, 392.0, 329.63, 293.66, 349.23, 440.0, 587.33, 440.0, 349.23]
    step = seconds / (len(notes) * 2)
    frames = bytearray()
    for i in range(int(seconds * rate)):
        t = i / rate
        k = int(t / step)
        local = t - k * step
        f = notes[k % len(notes)]
        env = math.exp(-local * 5) * clamp(local * 200)
        v = 0.22 * env * math.sin(2 * math.pi * f * t) + 0.06 * math.sin(2 * math.pi * 130.81 * t)
        frames += struct.pack("<h", int(v * 32767))
    with wave.open(str(path), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(bytes(frames))


def main():
    out = Path("game")
    png(out / "bk_default.png", 640, 1136, sky(640, 1136))
    png(out / "bk_home_1.png", 560, 420, island(560, 420))
    png(out / "bk_home_3.png", 110, 110, gear(110, (250, 196, 80)))
    png(out / "bk_home_4.png", 130, 150, tree(130, 150))
    for name, colour in [("bk_home_5", (236, 70, 80)), ("bk_home_6", (70, 140, 240)), ("bk_home_8", (250, 210, 60)),
                         ("bk_home_9", (170, 90, 230)), ("bk_home_10", (80, 210, 120))]:
        png(out / f"{name}.png", 84, 84, gem(84, colour))
    png(out / "bk_home_7.png", 130, 80, cloud(130, 80))
    png(out / "bk_home_12.png", 460, 120, ribbon(460, 120))
    png(out / "bk_home_13.png", 640, 220,
        hills(640, 220, (150, 214, 110), (96, 170, 80), [(1, 22, 0.3), (2.5, 12, 1.7), (5, 5, 0.2)], 60))
    png(out / "bk_home_14.png", 640, 360,
        hills(640, 360, (92, 160, 70), (48, 100, 44), [(1.5, 10, 2.0), (4, 6, 0.5), (9, 3, 1.1)], 24))
    png(out / "bk_home_11.png", 640, 90,
        hills(640, 90, (60, 130, 60), (40, 96, 44), [(12, 14, 0.0), (5, 6, 1.3)], 30))
    play = [((0.3, 0.18), (0.3, 0.82)), ((0.3, 0.18), (0.8, 0.5)), ((0.3, 0.82), (0.8, 0.5))]
    grid = [((0.2, 0.2), (0.42, 0.2)), ((0.58, 0.2), (0.8, 0.2)), ((0.2, 0.42), (0.42, 0.42)),
            ((0.58, 0.42), (0.8, 0.42)), ((0.2, 0.58), (0.42, 0.58)), ((0.58, 0.58), (0.8, 0.58)),
            ((0.2, 0.8), (0.42, 0.8)), ((0.58, 0.8), (0.8, 0.8))]
    for name, fill, border, icon in [("tv_weixin_bt", (96, 190, 70), (40, 110, 30), play),
                                     ("tv_weixin_bt2", (246, 160, 50), (170, 90, 20), grid)]:
        png(out / f"{name}.png", 300, 96, button(300, 96, fill, border, icon, False))
        png(out / f"{name}_down.png", 300, 96, button(300, 96, fill, border, icon, True))
    png(out / "loading_2back.png", 240, 64, gauge_plate(240, 64))
    png(out / "loading_1biaozhen.png", 22, 6, needle(22, 6))
    png(out / "resource_loading.png", 420, 26, bar(420, 26, (255, 190, 60), (200, 120, 30)))
    png(out / "resource_loading_bg.png", 420, 26, bar(420, 26, (90, 60, 40), (60, 40, 30)))
    music(out / "background.wav")
    png(out / "server" / "res6" / "home_bg.png", 640, 1136, dawn(640, 1136))


main()
