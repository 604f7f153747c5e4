#!/usr/bin/env python3
"""Writes the sample game's level files game/lvl1 ... game/lvl95: each level's board as JSON (see game/BoardRules.lua
for the fields). Levels from ENCRYPTED_FROM on are stored encrypted, as the host's data files are (read with
readCryptFile), which needs tova-crypt of a build with the default data-file key:

    tools/assets/make_level_files.py build/tools/tova-crypt/tova-crypt

The levels with a lesson get a board laid out for it. Each lesson move is the finger's path on the overlay (its
start and the moves after it, as the overlay shows them); the cells the path enters, the way the board senses a
finger, are the chain, and this script plays the lesson on a board of unknown colours, gem by gem, to find which
gems (those on the board at first and those that enter from the top later) must share a colour and which must
not. The colours it then picks are written as the level's cells and the first gems of each column ("drops"), and
the chains themselves as the level's "lesson", so that the game holds the player to them.
"""
import json
import math
import random
import subprocess
import sys
import tempfile
from pathlib import Path

LEVELS = 95
ENCRYPTED_FROM = 50
COLUMNS, ROWS = 8, 9
GAME = Path(__file__).resolve().parents[2] / "game"

# The board's geometry on a 1136-high screen (others are lower by the same amount everywhere): the cell of column
# c and row r has its centre at (89 + 76 c, 894 - 76 r); the finger's tip points at (71 + 76 c, 901 - 76 r).
# The board senses a finger in a cell within REACH of the cell's centre (game/Board.lua uses the same).
REACH = 44


def centre(c, r):
    return 89 + 76 * c, 894 - 76 * r


def finger(c, r):
    return 71 + 76 * c, 901 - 76 * r


def sensed(x, y):
    c, r = round((x - 89) / 76), round((894 - y) / 76)
    if not (0 <= c < COLUMNS and 0 <= r < ROWS):
        return None
    cx, cy = centre(c, r)
    return (c, r) if math.hypot(x - cx, y - cy) <= REACH else None


def neighbours(a, b):
    return max(abs(a[0] - b[0]), abs(a[1] - b[1])) == 1


def path_cells(start, moves):
    """The cells a finger enters on its way from the start (a cell) by the moves (dx, dy), in order, and how close
    it comes to the centre of every cell near its way."""
    points = [finger(*start)]
    for dx, dy in moves:
        x, y = points[-1]
        points.append((x + dx, y + dy))
    visited, closest = [], {}
    for (ax, ay), (bx, by) in zip(points, points[1:]):
        steps = max(1, int(math.hypot(bx - ax, by - ay) * 4))
        for i in range(steps + 1):
            x, y = ax + (bx - ax) * i / steps, ay + (by - ay) * i / steps
            for c in range(COLUMNS):
                for r in range(ROWS):
                    cx, cy = centre(c, r)
                    closest[c, r] = min(closest.get((c, r), math.inf), math.hypot(x - cx, y - cy))
            cell = sensed(x, y)
            if cell and (not visited or visited[-1] != cell):
                visited.append(cell)
    return visited, closest


SURE = REACH - 6  # a finger this close to a centre is in the cell however the path is sampled


def chain_of(visited, closest):
    """The chain of a path: the cells the finger surely enters, less those it only crosses at the side on its
    way between two diagonal neighbours. Every other cell near the path must hold another colour than the
    chain's, so that the board passes it by whether the finger brushes it or not. Returns the chain and those
    other cells."""
    sure = [cell for cell in visited if closest[cell] <= SURE]
    chain = [sure[0]]
    for i in range(1, len(sure)):
        cell = sure[i]
        if i + 1 < len(sure) and closest[cell] > 30 and neighbours(chain[-1], sure[i + 1]):
            continue
        assert neighbours(chain[-1], cell), (visited, cell)
        chain.append(cell)
    others = [cell for cell, d in closest.items() if d < REACH + 6 and cell not in chain]
    return chain, others


def lesson(*moves):
    """A lesson's moves, each (start cell, [finger moves])."""
    return list(moves)


D = 76
LESSONS = {
    1: lesson(((0, 0), [(5 * D, 0)]), ((0, 1), [(D, -7 * D)]), ((0, 4), [(6 * D, 0)]), ((6, 0), [(-D, -8 * D)])),
    2: lesson(((1, 0), [(0, -6 * D), (D, 0)]), ((2, 2), [(0, -2 * D), (D, 0), (0, 4 * D)]),
              ((4, 2), [(3 * D, 0), (0, -2 * D), (-D, 0)])),
    3: lesson(((4, 0), [(D, 0)]), ((3, 1), [(D, 0)]), ((4, 1), [(D, D)]), ((0, 5), [(0, -D)]), ((1, 4), [(0, -D)]),
              ((1, 5), [(-D, -D)]), ((4, 3), [(0, -D)]), ((5, 6), [(-D, 0)]), ((4, 6), [(0, 2 * D)])),
    4: lesson(((2, 0), [(0, -2 * D), (-2 * D, 0)])),
    5: lesson(((2, 0), [(0, -2 * D), (-2 * D, 0)])),
    6: lesson(((0, 2), [(2 * D, 0)])),
    7: lesson(((2, 0), [(0, -D)])),
    8: lesson(((1, 0), [(0, -2 * D)])),
    15: lesson(((5, 1), [(-3 * D, -3 * D)]), ((0, 5), [(2 * D, 0)]), ((0, 2), [(2 * D, -D)]),
               ((2, 3), [(3 * D, -5 * D)]), ((0, 8), [(2 * D, D)])),
    16: lesson(((0, 4), [(2 * D, 0), (0, -D)])),
}

# Obstacles by level: (c, r) -> a cell character of game/BoardRules.lua; and what a level asks for.
OBSTACLES = {
    4: {(1, 1): "b", (5, 5): "b", (6, 7): "b", (2, 6): "b", (6, 2): "a", (4, 8): "a", (0, 8): "b"},
    5: {(1, 1): "c", (5, 4): "c", (6, 7): "b", (1, 7): "c", (6, 1): "b", (3, 6): "b", (4, 2): "a"},
    7: {(1, 1): "prison", (3, 1): "i", (5, 4): "prison", (6, 7): "prison", (2, 6): "prison", (4, 7): "i",
        (0, 8): "prison", (7, 0): "prison", (7, 4): "prison", (3, 4): "i", (1, 4): "prison"},
    8: {(0, 1): "I", (2, 2): "I", (5, 5): "I", (6, 5): "I", (3, 7): "I", (6, 1): "I", (1, 6): "I", (4, 3): "I"},
    11: {(2, 4): "a", (5, 4): "a"},
    12: {(3, 3): "I", (4, 3): "I", (3, 5): "I", (4, 5): "I"},
    13: {(1, 2): "prison", (6, 2): "prison", (1, 6): "prison", (6, 6): "prison"},
}
GOALS = {4: "viruses", 5: "viruses", 7: "prisons", 8: "iron", 11: "viruses", 12: "iron", 13: "prisons"}


class Gem:
    """A gem of a colour still to be picked."""
    count = 0

    def __init__(self):
        Gem.count += 1
        self.id = Gem.count
        self.caged = False


def design(level, colours, rng):
    moves = LESSONS.get(level, [])
    obstacles = OBSTACLES.get(level, {})
    Gem.count = 0
    board = {}
    first = {}
    for c in range(COLUMNS):
        for r in range(ROWS):
            kind = obstacles.get((c, r))
            if kind is None or kind == "prison":
                gem = Gem()
                gem.caged = kind == "prison"
                board[c, r] = gem
                first[c, r] = gem
            else:
                board[c, r] = kind
    drops = {c: [] for c in range(COLUMNS)}
    parent = {}

    def find(g):
        parent.setdefault(g, g)
        while parent[g] != g:
            g = parent[g]
        return g

    apart = []  # pairs of gems that must differ
    linked = []  # the gems of the lesson's chains
    chains = []
    for start, path in moves:
        chain, passed = chain_of(*path_cells(start, path))
        gems = [board[cell] for cell in chain]
        linked.extend(gems)
        for cell, gem in zip(chain, gems):
            assert isinstance(gem, Gem) and not gem.caged, (level, cell, "not a free gem")
            parent[find(gem)] = find(gems[0])
        for cell in passed:
            if isinstance(board[cell], Gem):
                apart.append((board[cell], gems[0]))
        chains.append([list(cell) for cell in chain])
        # clear, hit what is next to the chain, let the column fall
        gone = set(chain)
        for cell in chain:
            board[cell] = None
        near = set()
        for c, r in chain:
            for dc in (-1, 0, 1):
                for dr in (-1, 0, 1):
                    n = (c + dc, r + dr)
                    if n in board and n not in gone:
                        near.add(n)
        for n in near:
            thing = board[n]
            if isinstance(thing, Gem) and thing.caged:
                thing.caged = False
            elif isinstance(thing, str) and thing not in ("prison",):
                stage = "abc".find(thing) + 1 if thing in "abc" else (1 if thing == "i" else 2)
                stage -= 1
                board[n] = None if stage == 0 else ("abc"[stage - 1] if thing in "abc" else "i")
        for c in range(COLUMNS):
            slots, movable = [], []
            for r in range(ROWS - 1, -1, -1):
                thing = board[c, r]
                if thing is None or isinstance(thing, Gem) and not thing.caged:
                    slots.append(r)
                    if thing is not None:
                        movable.append(thing)
            for i, r in enumerate(slots):
                if i < len(movable):
                    board[c, r] = movable[i]
                else:
                    gem = Gem()
                    drops[c].append(gem)
                    board[c, r] = gem
    # one colour per group, different from the groups it must differ from; the rest at random
    groups = sorted({find(g) for g in linked}, key=lambda g: g.id)
    colour_of = {}

    def banned(gem):
        """Colours already picked for the gems this one must differ from."""
        out = set()
        for a, b in apart:
            for mine, other in ((a, b), (b, a)):
                if find(mine) is find(gem) and find(other) in colour_of:
                    out.add(colour_of[find(other)])
        return out

    for g in groups:
        for a, b in apart:
            assert find(a) is not find(b), (level, "a passed gem must differ from its chain")
        colour_of[g] = rng.choice([k for k in range(1, colours + 1) if k not in banned(g)])

    def colour(gem):
        if find(gem) in colour_of:
            return colour_of[find(gem)]
        return rng.choice([k for k in range(1, colours + 1) if k not in banned(gem)])

    cells = []
    for r in range(ROWS):
        line = ""
        for c in range(COLUMNS):
            kind = obstacles.get((c, r))
            if kind is None or kind == "prison":
                k = colour(first[c, r])
                line += "ABCDEF"[k - 1] if kind == "prison" else str(k)
            else:
                line += kind
        cells.append(line)
    drop_text = ["".join(str(colour(g)) for g in drops[c]) for c in range(COLUMNS)]
    return cells, drop_text, chains


def board(level):
    # Five colours on the first levels, six (harder to link) from level 60 on.
    layout = {"colours": 6 if level >= 60 else 5, "seed": level * 7919 + 17}
    if level in LESSONS or level in OBSTACLES:
        cells, drops, chains = design(level, layout["colours"], random.Random(level))
        layout["cells"] = cells
        if any(drops):
            layout["drops"] = drops
        if chains:
            layout["lesson"] = chains
    if level in GOALS:
        layout["goal"] = GOALS[level]
    return layout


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
