#!/usr/bin/env python3
"""Draws the sample game's frame-effect pictures (a burst ring and a sparkle) as PNGs, with the standard library only.

Run from the repository root: tools/assets/make_effect_frames.py; it rewrites game/images/fx_*.png.
"""
import math
import struct
import zlib
from pathlib import Path


def png(path, width, height, pixel):
    rows = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    Path(path).write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9))
                           + chunk(b"IEND", b""))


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
