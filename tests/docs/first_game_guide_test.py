#!/usr/bin/env python3
"""The guide shows the example game as it is in examples/first-game, which a player test runs: a listing that
drifted from the file would teach code nobody runs."""

import os
import sys

root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
with open(os.path.join(root, "docs", "first-game.md"), encoding="utf-8") as f:
    guide = f.read()
with open(os.path.join(root, "examples", "first-game", "Home.lua"), encoding="utf-8") as f:
    example = f.read()
start = guide.find("```lua\n")
end = guide.find("```", start + 7)
if start < 0 or end < 0:
    sys.exit("docs/first-game.md has no ```lua listing")
if guide[start + 7:end] != example:
    sys.exit("the listing in docs/first-game.md differs from examples/first-game/Home.lua: copy the file into it")
