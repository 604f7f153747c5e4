"""Antialiased shapes as pixel functions for pngfile.png: clamp, rounded boxes, stroked icons."""
import math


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
