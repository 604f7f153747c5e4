#!/usr/bin/env python3
"""Draws the sample game's effect pictures, particle descriptions, widget pictures and click sound, with the
standard library only.

Run from the repository root: tools/assets/make_effect_frames.py; it rewrites the files it names under game/.
"""
import math
import struct
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from pngfile import png  # noqa: E402


def ring(radius, thickness, colour, fade):
    def pixel(x, y):
        d = math.hypot(x - 63.5, y - 63.5)
        a = max(0.0, 1 - abs(d - radius) / thickness) * fade
        return (*colour, int(255 * a))
    return pixel


def sparkle(arms, length, colour, angle):
    def pixel(x, y):
        dx, dy = x - 31.5, y - 31.5
        r = math.hypot(dx, dy)
        theta = math.atan2(dy, dx) + angle
        spoke = abs(math.cos(theta * arms / 2)) ** 16
        a = max(0.0, 1 - r / length) * spoke + max(0.0, 1 - r / 6)
        return (*colour, int(255 * min(1.0, a)))
    return pixel


out = Path("game/images")
for i, (radius, fade) in enumerate([(12, 1.0), (26, 0.9), (40, 0.7), (54, 0.4)], 1):
    png(out / f"fx_burst_{i}.png", 128, 128, ring(radius, 7, (255, 200, 60), fade))
for i, angle in enumerate([0.0, 0.4, 0.8], 1):
    png(out / f"fx_sparkle_{i}.png", 64, 64, sparkle(4, 30 - 6 * i, (200, 240, 255), angle))


# The toolkit's pictures, particle descriptions, frame effects and click sound (the names the host asks for sit at
# the top of game/, their helpers under game/images/).
def soft_dot(size, colour, hardness=2.0):
    c = (size - 1) / 2
    def pixel(x, y):
        r = math.hypot(x - c, y - c) / c
        return (*colour, int(255 * max(0.0, 1 - r) ** hardness))
    return pixel


def beam(width, height, length, colour):
    # a bright core along the middle, from the left edge out to length, fading toward its tip
    def pixel(x, y):
        if x >= length:
            return (0, 0, 0, 0)
        across = 1 - abs(y - (height - 1) / 2) / (height / 2)
        along = 1 - (x / length) ** 3
        a = max(0.0, across) ** 1.5 * along
        white = max(0.0, across - 0.6) * 2.5
        return (min(255, int(colour[0] + (255 - colour[0]) * white)), min(255, int(colour[1] + (255 - colour[1]) * white)),
                min(255, int(colour[2] + (255 - colour[2]) * white)), int(255 * min(1.0, a)))
    return pixel


def star_shape(size, colour, points=5, inner=0.45):
    c = (size - 1) / 2
    def pixel(x, y):
        dx, dy = x - c, c - y
        r = math.hypot(dx, dy) / c
        theta = math.atan2(dx, dy) % (2 * math.pi / points) - math.pi / points
        edge = inner + (1 - inner) * (1 - abs(theta) / (math.pi / points)) ** 2
        a = 1.0 if r < edge * 0.92 else max(0.0, (edge - r) / (edge * 0.08))
        return (*colour, int(255 * max(0.0, min(1.0, a))))
    return pixel


def wand(x, y):
    # a violet stick with a gold star at its top; the picture stands on its bottom centre
    if y < 40:
        return star_shape(40, (255, 220, 80))(x - 4, y) if 4 <= x < 44 else (0, 0, 0, 0)
    if 20 <= x < 28:
        shade = 1 - abs(x - 23.5) / 6
        return (int(150 * shade + 60), int(60 * shade + 30), int(220 * shade + 30), 255)
    return (0, 0, 0, 0)


def feather(x, y):
    # a feather duster: a soft pink plume on a short brown handle
    if y >= 100:
        return (120, 70, 40, 255) if 28 <= x < 36 else (0, 0, 0, 0)
    nx, ny = (x - 31.5) / 30, (y - 50) / 50
    r = nx * nx + ny * ny
    barbs = 0.75 + 0.25 * math.cos(y * 0.9 + x * 0.3)
    return (255, int(170 + 60 * barbs), int(200 + 40 * barbs), int(255 * max(0.0, 1 - r) ** 0.5))


def body(x, y):
    # the character: a blue blob with a lighter top left
    c = 63.5
    r = math.hypot(x - c, y - c - 4) / 58
    if r > 1:
        return (0, 0, 0, max(0, int(255 * (1.04 - r) / 0.04)) if r < 1.04 else 0)
    light = max(0.0, 1 - math.hypot(x - 40, y - 36) / 60)
    return (int(60 + 120 * light), int(140 + 90 * light), int(230 + 25 * light), 255)


def eyes(x, y):
    for cx in (16, 48):
        d = math.hypot(x - cx, y - 16)
        if d < 5:
            return (20, 20, 40, 255)
        if d < 13:
            return (255, 255, 255, 255)
        if d < 14:
            return (20, 20, 40, 255)
    return (0, 0, 0, 0)


def rounded_bar(width, height, colour, radius, border=None):
    def pixel(x, y):
        dx = max(radius - x, 0, x - (width - 1 - radius))
        dy = max(radius - y, 0, y - (height - 1 - radius))
        d = math.hypot(dx, dy)
        if d > radius:
            return (0, 0, 0, 0)
        if border and d > radius - 3:
            return (*border, 255)
        shine = 1 + 0.25 * (1 - y / height)
        return (*(min(255, int(v * shine)) for v in colour[:3]), colour[3])
    return pixel


def particle_plist(path, texture, values):
    entries = {"textureFileName": texture, "blendFuncSource": 770, "blendFuncDestination": 1, **values}
    body_text = "".join(f"\t<key>{k}</key>\n\t" + (f"<string>{v}</string>" if isinstance(v, str) else f"<real>{v}</real>")
                        + "\n" for k, v in entries.items())
    Path(path).write_text('<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0">\n<dict>\n' + body_text
                          + "</dict>\n</plist>\n")


def effect(path, pictures, interval, scale=None):
    frames = ",\n".join(f'    {{"name": "{p}", "interval": {interval}}}' for p in pictures)
    scale_line = f'  "scale": {scale:.1f},\n' if scale is not None else ""
    Path(path).write_text(f'{{\n  "interval": {interval},\n{scale_line}  "frames": [\n{frames}\n  ]\n}}\n')


def click_wav(path):
    import wave
    rate = 22050
    samples = [int(12000 * math.exp(-i / 120) * math.sin(i * 2 * math.pi * 1800 / rate)) for i in range(rate // 25)]
    with wave.open(str(path), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(struct.pack(f"<{len(samples)}h", *samples))


game = Path("game")
png(out / "fx_particle.png", 32, 32, soft_dot(32, (255, 255, 255)))
png(game / "streak.png", 16, 16, soft_dot(16, (255, 255, 255), 1.0))
png(game / "empty_0.png", 2, 2, lambda x, y: (0, 0, 0, 0))
png(game / "tv_prop_magic.png", 48, 120, wand)
png(game / "fengmaozi.png", 64, 128, feather)
png(out / "oo_body.png", 128, 128, body)
png(out / "oo_eye.png", 64, 32, eyes)
png(out / "oo_shake.png", 150, 150,
    lambda x, y: (255, 90, 90, int(255 * max(0.0, 1 - abs(math.hypot(x - 74.5, y - 74.5) - 66) / 6))))
png(out / "bar_bg.png", 420, 40, rounded_bar(420, 40, (40, 30, 70, 255), 19, border=(250, 230, 255)))
png(out / "bar_fill.png", 404, 26, rounded_bar(404, 26, (90, 220, 120, 255), 12))
png(out / "bar_quick.png", 404, 26, rounded_bar(404, 26, (255, 200, 80, 150), 12))
png(out / "toast_star.png", 160, 160, star_shape(160, (255, 255, 255)))
# the frame's pieces assume a picture of the screen's size: one for each design height
png(out / "clip_mask.png", 640, 960, lambda x, y: (10, 0, 30, 170))
png(out / "clip_mask_tall.png", 640, 1136, lambda x, y: (10, 0, 30, 170))
for i, length in enumerate([200, 400, 600, 640], 1):
    png(out / f"fx_beam_{i}.png", 640, 40, beam(640, 40, length, (120, 220, 255)))
for i, length in enumerate([250, 500, 800], 1):
    png(out / f"fx_ray_{i}.png", 800, 24, beam(800, 24, length, (255, 150, 240)))
for i, shift in enumerate([0, 16, 32, 48], 1):
    png(out / f"fx_flow_{i}.png", 128, 24,
        lambda x, y, s=shift: (255, 240, 120, int(200 * max(0.0, math.cos(((x + s) % 32 - 16) / 16 * math.pi / 2)) *
                                                      max(0.0, 1 - abs(y - 11.5) / 12))))
effect(game / "Frame_3.json", [f"images/fx_beam_{i}.png" for i in range(1, 5)], 0.06)
effect(game / "Frame_4.json", [f"images/fx_ray_{i}.png" for i in range(1, 4)], 0.08)
effect(game / "Frame_5.json", [f"images/fx_flow_{i}.png" for i in range(1, 5)], 0.05)

particle_plist(game / "star.plist", "images/fx_particle.png", {
    "maxParticles": 40, "duration": 0.25, "particleLifespan": 0.9, "particleLifespanVariance": 0.3,
    "angle": 90, "angleVariance": 180, "speed": 170, "speedVariance": 70, "gravityx": 0, "gravityy": -220,
    "startParticleSize": 26, "startParticleSizeVariance": 10, "finishParticleSize": 4,
    "startColorRed": 1, "startColorGreen": 0.9, "startColorBlue": 0.3, "startColorAlpha": 1,
    "finishColorRed": 1, "finishColorGreen": 0.4, "finishColorBlue": 0.1, "finishColorAlpha": 0})
particle_plist(game / "fireflies.plist", "images/fx_particle.png", {
    "maxParticles": 24, "duration": -1, "particleLifespan": 3, "particleLifespanVariance": 1,
    "angle": 90, "angleVariance": 180, "speed": 18, "speedVariance": 10, "tangentialAcceleration": 12,
    "tangentialAccelVariance": 20, "sourcePositionVariancex": 110, "sourcePositionVariancey": 60,
    "startParticleSize": 18, "startParticleSizeVariance": 8, "finishParticleSize": 10,
    "startColorRed": 0.7, "startColorGreen": 1, "startColorBlue": 0.4, "startColorAlpha": 0.9,
    "startColorVarianceAlpha": 0.1, "finishColorRed": 0.5, "finishColorGreen": 1, "finishColorBlue": 0.3,
    "finishColorAlpha": 0})
for name, colour in (("green_line", (0.3, 1, 0.4)), ("red_line", (1, 0.3, 0.3))):
    particle_plist(game / f"{name}.plist", "images/fx_particle.png", {
        "maxParticles": 80, "duration": 2.5, "particleLifespan": 0.7, "particleLifespanVariance": 0.1,
        "angle": 90, "angleVariance": 0, "speed": 420, "speedVariance": 20, "sourcePositionVariancex": 6,
        "startParticleSize": 40, "finishParticleSize": 20,
        "startColorRed": colour[0], "startColorGreen": colour[1], "startColorBlue": colour[2], "startColorAlpha": 1,
        "finishColorRed": colour[0], "finishColorGreen": colour[1], "finishColorBlue": colour[2],
        "finishColorAlpha": 0})
click_wav(game / "click.wav")


def small_gem(x, y):
    # a 64 x 64 pink diamond with a lighter upper left facet
    d = abs(x - 31.5) + abs(y - 31.5)
    if d > 30:
        return (0, 0, 0, 0)
    if d > 27:
        return (150, 20, 90, 255)
    light = x + y < 60 and x > 14 and y > 14
    return (255, 150, 210, 255) if light else (230, 60, 150, 255)


png(out / "gem_small.png", 64, 64, small_gem)
