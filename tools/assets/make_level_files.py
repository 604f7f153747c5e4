#!/usr/bin/env python3
"""Writes the sample game's level files game/lvl1 ... game/lvl95: the board of each level as JSON, the number of
gem colours and the seed its gems are dealt from. The host copies them into the data directory on the first
launch; the game reads them there. Levels from ENCRYPTED_FROM on are stored encrypted, as the host's data files are
(read with readCryptFile), which needs tova-crypt of a build with the default data-file key:

    tools/assets/make_level_files.py build/tools/tova-crypt/tova-crypt

The seeds of the tutorial levels are the ones their lessons were drawn on; do not change them.
"""
import json
import subprocess
import sys
import tempfile
from pathlib import Path

LEVELS = 95
ENCRYPTED_FROM = 50
GAME = Path(__file__).resolve().parents[2] / "game"


def board(level):
    # Five colours on the first levels, six (harder to match) from level 60 on.
    return {"colours": 6 if level >= 60 else 5, "seed": level * 7919 + 17}


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_level_files.py TOVA_CRYPT")
    crypt = sys.argv[1]
    for level in range(1, LEVELS + 1):
        text = json.dumps(board(level), sort_keys=True) + "\n"
        target = GAME / f"lvl{level}"
        if level < ENCRYPTED_FROM:
            target.write_text(text)
            continue
        with tempfile.NamedTemporaryFile("w", suffix=".json", delete=False) as plain:
            plain.write(text)
        subprocess.run([crypt, "encrypt", plain.name, str(target)], check=True)
        Path(plain.name).unlink()


if __name__ == "__main__":
    main()
