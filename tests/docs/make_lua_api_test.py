#!/usr/bin/env python3
"""The reference generator on a small tree of packages in the layout of the repository."""

import os
import subprocess
import sys
import tempfile
import unittest

TOOL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "lua-api", "make_lua_api.py")

ENGINE_PKG = """$#include "engine/script/ToluaSupport.h"
$using namespace engine;

struct Point { // A position.
float x; // Horizontal.
Point(float x, float y); // The point (x, y).
Point operator+ (const Point& other); // The sum.
};

class Node : public Object { // A thing on screen.
static Node* create(); // An empty node.
void setPosition(const Point& position); // Moves it.
void setPosition(float x, float y);
void removeChild(Node* child, bool cleanup = true); // Removes a child.
void end @ endGame(); // Renamed.
};

enum TextHAlignment { // 0 left.
};

// The comment above a declaration describes it
// when the line has none of its own.
class Menu : public Node {
static Menu* create();
void registerScriptTapHandler(LUA_FUNCTION handler, const char* name = NULL);
};
"""

EXTENSIONS = """// Lua: Menu:create(MenuItem item, ...) -> Menu: a menu of the given items.
int menuCreate(lua_State* L) { return 0; }
"""

TOVA_PKG = """$#include "engine/script/ToluaSupport.h"
// a screen yet to come: this comment belongs to nothing
$pfile "Part.pkg"
"""

PART_PKG = """class PartScript @ Part : public Node { // A host class under another name.
static tolua_outside Part* Part_create01 @ create01(script_int priority); // Spelt with its suffix.
tolua_outside void Part_setIds @ setIds(script_int64 a, std::string b); // A method from outside the class.
};
module Part {
void partStart @ start(script_int level); // A plain function.
}
"""


def write(root, path, text):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        f.write(text)


def run(root, *arguments):
    return subprocess.run([sys.executable, TOOL, "--root", root, *arguments], capture_output=True, text=True)


class GeneratorTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.root = self.folder.name
        write(self.root, "engine/script/engine.pkg", ENGINE_PKG)
        write(self.root, "engine/script/LuaExtensions.cpp", EXTENSIONS)
        write(self.root, "host/binding/tova.pkg", TOVA_PKG)
        write(self.root, "host/binding/Part.pkg", PART_PKG)
        write(self.root, "docs/lua-api-intro.md", "# The intro\n\nHand-written.\n")

    def tearDown(self):
        self.folder.cleanup()

    def generated(self):
        result = run(self.root, "--output", "-")
        self.assertEqual(result.returncode, 0, result.stderr)
        return result.stdout

    def test_lists_each_declaration_in_its_call_form(self):
        text = self.generated()
        self.assertTrue(text.startswith("# The intro\n\nHand-written.\n"))
        for line in [
            "- `.x`: `number` (field) — Horizontal.",
            "- `Point(x: number, y: number)` — The point (x, y).",
            "- `point + other` → `Point` — The sum.",
            "- `Node:create()` → `Node` — An empty node.",
            "- `node:setPosition(position: Point)` (overload `setPosition00`) — Moves it.",
            "- `node:setPosition(x: number, y: number)` (overload `setPosition01`)",
            "- `node:removeChild(child: Node, cleanup: boolean = true)` — Removes a child.",
            "- `node:endGame()` — Renamed.",
            "*enum: a number* — 0 left.",
            "*class : Node* — The comment above a declaration describes it when the line has none of its own.",
            "- `menu:registerScriptTapHandler(handler: function, name: string = nil)`",
            "- `Part:create01(priority: number)` → `Part` — Spelt with its suffix.",
            "- `part:setIds(a: number, b: string)` — A method from outside the class.",
            "- `Part.start(level: number)` — A plain function.",
            "*class (C++ `PartScript`) : Node* — A host class under another name.",
            "| [Part](#part) | [Node](#node) | Module tova | A host class under another name. |",
        ]:
            self.assertIn(line + "\n", text)
        self.assertNotIn("belongs to nothing", text)

    def test_an_extension_replaces_the_declared_function_of_its_name(self):
        text = self.generated()
        menu = text.split("### Menu\n")[1].split("###")[0]
        # in the place of the declaration it replaces
        self.assertEqual(menu.split("\n- ")[1], "`Menu:create(item: MenuItem, ...)` → `Menu` (set by the engine in Lua) "
                                                "— a menu of the given items.")
        self.assertNotIn("- `Menu:create()`", menu)

    def test_check_tells_how_to_regenerate_a_stale_page(self):
        self.assertEqual(run(self.root).returncode, 0)
        self.assertEqual(run(self.root, "--check").returncode, 0)
        write(self.root, "host/binding/Part.pkg", PART_PKG.replace("};", "void added();\n};", 1))
        result = run(self.root, "--check")
        self.assertEqual(result.returncode, 1)
        self.assertIn("python3 tools/lua-api/make_lua_api.py", result.stderr)

    def test_an_unreadable_declaration_names_its_file_and_line(self):
        write(self.root, "host/binding/Part.pkg", PART_PKG.replace("};", "void broken(;\nint (;\n};", 1))
        result = run(self.root, "--output", "-")
        self.assertEqual(result.returncode, 2)
        self.assertIn("Part.pkg:4", result.stderr)


if __name__ == "__main__":
    unittest.main()
