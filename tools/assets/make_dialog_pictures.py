#!/usr/bin/env python3
"""Draws the pictures the message dialog and the exit question name: panels, buttons, their icons, the question's
frame and the turning wait, with the standard library only.

Run from the repository root: tools/assets/make_dialog_pictures.py; it rewrites those files at the top of game/.
"""
import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from pngfile import png  # noqa: E402


def clamp(v):
    return max(0.0, min(1.0, v))


def rounded_box(width, height, radius, fill, border, border_width, shine=0.0, shadow=0):
    """A rounded rectangle with an outline, a lighter top half (shine) and a soft shadow band at the bottom."""
    def distance(x, y, w, h):
        # signed distance to the rounded rectangle of size w x h (negative inside)
        qx = abs(x - (w - 1) / 2) - (w / 2 - radius)
        qy = abs(y - (h - 1) / 2) - (h / 2 - radius)
        outside = math.hypot(max(qx, 0), max(qy, 0))
        return outside + min(max(qx, qy), 0) - radius

    body_h = height - shadow

    def pixel(x, y):
        d = distance(x, y, width, body_h)
        if d > 0:
            s = distance(x, y - shadow, width, body_h) if shadow else 1
            a = clamp(0.5 - s) * 0.35
            return (40, 25, 10, int(255 * a))
        edge = clamp(-d - border_width + 0.5)
        lift = shine * clamp(1 - y / (body_h * 0.55)) if y < body_h * 0.55 else 0
        colour = [int(c + (255 - c) * lift) for c in fill]
        colour = [int(f * edge + b * (1 - edge)) for f, b in zip(colour, border)]
        return (*colour, int(255 * clamp(0.5 - d)))
    return pixel


def stroke_icon(size, segments, width, colour):
    """Thick antialiased strokes (pairs of points in 0..1 of the icon) with a dark outline."""
    def segment_distance(px, py, ax, ay, bx, by):
        dx, dy = bx - ax, by - ay
        t = clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy))
        return math.hypot(px - ax - t * dx, py - ay - t * dy)

    def pixel(x, y):
        d = min(segment_distance(x, y, a[0] * size, a[1] * size, b[0] * size, b[1] * size) for a, b in segments)
        inner = clamp(width / 2 - d + 0.5)
        outer = clamp(width / 2 + 2.5 - d + 0.5)
        c = [int(v * inner + 60 * (1 - inner)) for v in colour]
        return (*c, int(255 * outer))
    return pixel


def spinner(size, colour, dots=10):
    """A ring of dots that fade around the circle, on a dark disc, so that turning it reads as waiting."""
    c = (size - 1) / 2
    radius, dot = size * 0.32, size * 0.075

    def pixel(x, y):
        r = math.hypot(x - c, y - c)
        disc = clamp(size * 0.48 - r + 0.5) * 0.55
        angle = math.atan2(y - c, x - c) % (2 * math.pi)
        step = 2 * math.pi / dots
        nearest = round(angle / step) * step
        d = math.hypot(x - c - radius * math.cos(nearest), y - c - radius * math.sin(nearest))
        a = clamp(dot - d + 0.5) * (0.25 + 0.75 * (nearest % (2 * math.pi)) / (2 * math.pi))
        out = a + disc * (1 - a)
        if out <= 0:
            return (0, 0, 0, 0)
        return (*[int((v * a + 30 * disc * (1 - a)) / out) for v in colour], int(255 * out))
    return pixel


out = Path("game")
cream, brown = (252, 236, 200), (140, 92, 44)
png(out / "tv_min_bg.png", 520, 340, rounded_box(520, 340, 36, cream, brown, 6, shine=0.35, shadow=8))
png(out / "bk_callback.png", 460, 150, rounded_box(460, 150, 30, (255, 246, 222), (196, 150, 80), 4, shine=0.3))
png(out / "setting_input_bg.png", 420, 130, rounded_box(420, 130, 22, (255, 250, 238), (214, 186, 140), 3))
buttons = {
    "btn_green": ((96, 190, 70), (40, 110, 30)),
    "btn_gray": ((176, 172, 166), (100, 96, 92)),
    "btn_setting": ((246, 160, 50), (170, 90, 20)),
}
for name, (fill, border) in buttons.items():
    png(out / f"{name}.png", 200, 76, rounded_box(200, 76, 30, fill, border, 4, shine=0.45, shadow=6))
    darker = tuple(int(c * 0.82) for c in fill)
    pressed = "btn_green" if name == "btn_green" else f"{name}2"
    if pressed != name:
        png(out / f"{pressed}.png", 200, 76, rounded_box(200, 76, 30, darker, border, 4, shine=0.2, shadow=6))
png(out / "lbl_cancel.png", 56, 56, stroke_icon(56, [((0.25, 0.25), (0.75, 0.75)), ((0.75, 0.25), (0.25, 0.75))],
                                                 9, (255, 255, 255)))
png(out / "lbl_sure.png", 56, 56, stroke_icon(56, [((0.2, 0.52), (0.42, 0.74)), ((0.42, 0.74), (0.8, 0.28))],
                                               9, (255, 255, 255)))
png(out / "anim_loading.png", 120, 120, spinner(120, (255, 214, 96)))
