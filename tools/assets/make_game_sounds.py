#!/usr/bin/env python3
"""Synthesises the sample game's sounds as 16-bit mono WAV, with the standard library only: a chime for gems that
clear, a rising run of notes for a won level and a falling one for a lost level, a soft tick for a gem touched and
a short note for each gem a chain links, and the host's screen sounds: two soft notes up as the social panel opens,
two down as it closes, and the marker's footsteps on the world map.

Run from the repository root: tools/assets/make_game_sounds.py; it rewrites game/clear.wav, game/win.wav,
game/lose.wav, game/touch.wav, game/link.wav, game/open_notify_dlg.mp3, game/close_notify_dlg.mp3 and
game/map_foot.mp3. The host asks for the last three under those names; SDL_mixer tells a sound's format from its
bytes, so they hold WAV data as the others.
"""
import math
import struct
import wave
from pathlib import Path

# The mixer's own rate: a sound at another rate is resampled as it is first played, a few milliseconds of the
# frame that plays it on a slow phone.
RATE = 44100


def note(frequency, seconds, volume=0.35):
    count = int(RATE * seconds)
    return [volume * math.exp(-3.0 * i / count) * (math.sin(2 * math.pi * frequency * i / RATE) +
                                                    0.3 * math.sin(4 * math.pi * frequency * i / RATE))
            for i in range(count)]


def step(seconds=0.5, volume=0.5):
    """A footstep: a short low thump whose pitch drops, then quiet until the next one."""
    count, thump = int(RATE * seconds), int(RATE * 0.09)
    return [volume * math.exp(-6.0 * i / thump) * math.sin(2 * math.pi * (150 - 400 * i / RATE) * i / RATE)
            if i < thump else 0.0 for i in range(count)]


def write(path, samples):
    with wave.open(str(path), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(struct.pack(f"<{len(samples)}h", *(int(max(-1, min(1, s)) * 32000) for s in samples)))


game = Path(__file__).resolve().parents[2] / "game"
write(game / "clear.wav", note(1320, 0.12) + note(1760, 0.18))
write(game / "win.wav", sum((note(f, 0.16) for f in (523, 659, 784, 1047)), []) + note(1047, 0.4))
write(game / "lose.wav", sum((note(f, 0.2) for f in (392, 330, 262)), []) + note(196, 0.5))
write(game / "touch.wav", note(880, 0.07, 0.25))
write(game / "link.wav", note(1175, 0.09, 0.3))
write(game / "open_notify_dlg.mp3", note(784, 0.08, 0.25) + note(1175, 0.16, 0.25))
write(game / "close_notify_dlg.mp3", note(1175, 0.08, 0.25) + note(784, 0.16, 0.25))
write(game / "map_foot.mp3", sum((step() for _ in range(6)), []))  # six steps over the marker's 3 s walk
