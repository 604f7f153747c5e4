#!/usr/bin/env python3
"""Synthesises the sample game's sounds as 16-bit mono WAV, with the standard library only: a chime for gems that
clear, a rising run of notes for a won level and a falling one for a lost level, a soft tick for a gem touched
and a short note for each gem a chain links.

Run from the repository root: tools/assets/make_game_sounds.py; it rewrites game/clear.wav, game/win.wav and
game/lose.wav, game/touch.wav and game/link.wav.
"""
import math
import struct
import wave
from pathlib import Path

RATE = 22050


def note(frequency, seconds, volume=0.35):
    count = int(RATE * seconds)
    return [volume * math.exp(-3.0 * i / count) * (math.sin(2 * math.pi * frequency * i / RATE) +
                                                    0.3 * math.sin(4 * math.pi * frequency * i / RATE))
            for i in range(count)]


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
