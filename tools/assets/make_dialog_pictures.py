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
from shapes import clamp, rounded_box, stroke_icon  # noqa: E402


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
