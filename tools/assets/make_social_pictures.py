#!/usr/bin/env python3
"""Draws the pictures the social panel, the message indicator and the ranking panel name: the panel and its rows,
check boxes, the message button and its badge, the default player picture, and the captions, in Chinese as the
game's texts are, drawn with the CJK font scripts/setup installs (fonts-droid-fallback) through Pillow (Debian's
python3-pil, also installed by scripts/setup).

Run from the repository root: tools/assets/make_social_pictures.py (with Debian's /usr/bin/python3, which finds
Pillow); it rewrites those files at the top of game/.
"""
import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from pngfile import png  # noqa: E402

GAME = Path(__file__).resolve().parents[2] / "game"
CJK_FONT = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"


def clamp(v):
    return max(0.0, min(1.0, v))


def text_cover(text, width, height, cell, middle=0.5):
    """How much of each pixel the text covers (0..1), the text centred across width and on the line at middle of
    height (a fraction from the top), about 7.5 cell pixels high (shrunk to fit the width)."""
    if not text:
        return lambda x, y: 0.0
    from PIL import Image, ImageDraw, ImageFont
    size = int(cell * 7.5)
    while True:
        font = ImageFont.truetype(CJK_FONT, size)
        left, top, right, bottom = font.getbbox(text)
        if right - left <= width - 8 or size <= 10:
            break
        size -= 1
    mask = Image.new("L", (width, height), 0)
    draw = ImageDraw.Draw(mask)
    x = (width - (right - left)) / 2 - left
    y = height * middle - (bottom - top) / 2 - top
    # a touch of stroke makes the thin strokes of the font read at button sizes
    draw.text((x, y), text, font=font, fill=255, stroke_width=1 if size >= 20 else 0, stroke_fill=255)
    pixels = mask.load()

    def cover(px, py):
        if 0 <= px < width and 0 <= py < height:
            return pixels[int(px), int(py)] / 255
        return 0.0
    return cover


def rounded(width, height, radius):
    """Signed distance to a rounded rectangle filling width x height (negative inside)."""
    def distance(x, y):
        qx = abs(x - (width - 1) / 2) - (width / 2 - radius)
        qy = abs(y - (height - 1) / 2) - (height / 2 - radius)
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - radius
    return distance


def box(width, height, radius, fill, border, border_width=4, text="", ink=(255, 255, 255), cell=4, middle=0.5):
    distance = rounded(width, height, radius)
    cover = text_cover(text, width, height, cell, middle)

    def pixel(x, y):
        d = distance(x, y)
        if d > 0.5:
            return (0, 0, 0, 0)
        edge = clamp(-d - border_width + 0.5)
        colour = [int(f * edge + b * (1 - edge)) for f, b in zip(fill, border)]
        t = cover(x, y)
        colour = [int(c * (1 - t) + i * t) for c, i in zip(colour, ink)]
        return (*colour, int(255 * clamp(0.5 - d)))
    return pixel


def caption(width, height, text, ink, cell=4, outline=(70, 40, 20)):
    """Text alone on a transparent picture, with a dark outline so it reads on any button."""
    cover = text_cover(text, width, height, cell)

    def pixel(x, y):
        t = cover(x, y)
        near = max(cover(x + dx, y + dy) for dx in (-2, 0, 2) for dy in (-2, 0, 2))
        if not near:
            return (0, 0, 0, 0)
        colour = [int(o * (1 - t) + i * t) for o, i in zip(outline, ink)]
        return (*colour, int(255 * near))
    return pixel


def disc(size, fill, border, border_width=3):
    def pixel(x, y):
        c = (size - 1) / 2
        d = math.hypot(x - c, y - c) - size / 2
        if d > 0.5:
            return (0, 0, 0, 0)
        edge = clamp(-d - border_width + 0.5)
        colour = [int(f * edge + b * (1 - edge)) for f, b in zip(fill, border)]
        return (*colour, int(255 * clamp(0.5 - d)))
    return pixel


def heart(width, height, fill):
    def pixel(x, y):
        u = (x - width / 2) / (width / 2) * 1.2
        v = (height / 2 - y) / (height / 2) * 1.2 + 0.25
        f = (u * u + v * v - 1) ** 3 - u * u * v ** 3
        return (*fill, 255) if f <= 0 else (0, 0, 0, 0)
    return pixel


def envelope(size, paper, flap):
    inner = box(size, size, 18, (250, 160, 60), (160, 80, 20), 4)

    def pixel(x, y):
        left, right, top, bottom = size * 0.2, size * 0.8, size * 0.3, size * 0.72
        if left <= x <= right and top <= y <= bottom:
            # the flap: a V from the top corners to the middle
            mid = (x - left) / (right - left)
            line = top + (bottom - top) * 0.55 * (1 - abs(mid - 0.5) * 2)
            return (*flap, 255) if abs(y - line) < 2.5 else (*paper, 255)
        return inner(x, y)
    return pixel


def avatar(size):
    ring = disc(size, (210, 225, 240), (90, 110, 150), 4)

    def pixel(x, y):
        c = size / 2
        head = math.hypot(x - c, y - size * 0.4) < size * 0.17
        body = math.hypot((x - c) / 1.3, y - size * 0.95) < size * 0.33
        r, g, b, a = ring(x, y)
        if a and (head or body):
            return (120, 140, 180, a)
        return (r, g, b, a)
    return pixel


def check_mark(size):
    segments = [(0.2, 0.55, 0.42, 0.78), (0.42, 0.78, 0.82, 0.25)]

    def pixel(x, y):
        d = min(
            math.hypot(*nearest(x / size, y / size, *s)) * size for s in segments)
        a = clamp(size * 0.09 - d + 0.5)
        return (40, 170, 60, int(255 * a))
    return pixel


def nearest(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy))
    return (px - ax - t * dx, py - ay - t * dy)


def main():
    orange, brown, cream = (250, 170, 60), (150, 90, 40), (252, 240, 210)
    green, dark_green = (90, 180, 80), (40, 110, 40)
    png(GAME / "bk_op.png", 640, 1136, lambda x, y: (10, 8, 20, 150))
    png(GAME / "bk_social.png", 585, 760, box(585, 760, 36, cream, brown, 8))
    for name, text in (("lbl_friend.png", "好友"), ("lbl_hep_friends.png", "帮助好友"),
                       ("lbl_get_gift.png", "收到的礼物"), ("tv_prop_world_top_title.png", "排行榜"),
                       ("tv_loser_top_title.png", "前三名")):
        png(GAME / name, 320, 48, caption(320, 48, text, orange, 4))
    png(GAME / "tv_friend_top_bar_notice.png", 520, 64, box(520, 64, 14, (255, 226, 160), (200, 150, 70), 3))
    png(GAME / "tv_store_xin.png", 100, 90, heart(100, 90, (230, 50, 70)))
    png(GAME / "bk_social_bar.png", 520, 80, box(520, 80, 16, (255, 250, 235), (200, 170, 120), 3))
    png(GAME / "btn_sound.png", 50, 50, box(50, 50, 8, (255, 255, 255), (120, 100, 70), 4))
    png(GAME / "sound_effective.png", 44, 44, check_mark(44))
    png(GAME / "lbl_select_all.png", 80, 36, caption(80, 36, "全选", orange, 4))
    png(GAME / "lbl_get_gifts.png", 140, 56, box(140, 56, 14, green, dark_green, 4, "领取"))
    png(GAME / "lbl_help.png", 140, 56, box(140, 56, 14, green, dark_green, 4, "求助"))
    png(GAME / "lbl_close.png", 150, 40, caption(150, 40, "关闭", (255, 255, 255)))
    png(GAME / "lbl_close_gray.png", 150, 40, caption(150, 40, "关闭", (200, 200, 200), outline=(90, 90, 90)))
    png(GAME / "lbl_get.png", 150, 40, caption(150, 40, "索要", (255, 255, 255)))
    png(GAME / "lbl_send.png", 150, 40, caption(150, 40, "赠送", (255, 255, 255)))
    png(GAME / "lbl_clear.png", 170, 40, caption(170, 40, "接受", (255, 255, 255)))
    png(GAME / "morentouxiang.png", 70, 70, avatar(70))
    png(GAME / "icon_coin.png", 48, 48, box(48, 48, 24, (255, 205, 70), (170, 110, 20), 4, "¥", (170, 110, 20), 3))
    png(GAME / "xiaoxiicon.png", 90, 90, envelope(90, (255, 255, 255), (200, 120, 60)))
    png(GAME / "xiaoxiicon2.png", 90, 90, envelope(90, (225, 225, 225), (170, 100, 50)))
    png(GAME / "xiaoxiicon_shuzibeijing.png", 36, 36, disc(36, (230, 40, 50), (255, 255, 255), 3))
    png(GAME / "tv_prop_play_bt_bg.png", 540, 72, box(540, 72, 16, (255, 248, 225), (210, 160, 90), 3))
    png(GAME / "bangdingguanggao.png", 520, 220, box(520, 220, 24, (255, 236, 190), brown, 5, "绑定后查看好友", brown, 5, 0.3))
    png(GAME / "tv_qq_bt.png", 200, 64, box(200, 64, 16, (70, 150, 230), (30, 80, 150), 4, "登录"))
    png(GAME / "yaoqinggengduohaoyou.png", 300, 64, box(300, 64, 16, green, dark_green, 4, "邀请好友"))


if __name__ == "__main__":
    main()
