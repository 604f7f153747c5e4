#!/usr/bin/env python3
"""Writes docs/lua-api.md, the reference of everything the game's scripts can call.

It reads the .pkg files the bindings are generated from (the engine's and the module `tova` with its $pfile parts),
the functions the engine sets from C in LuaExtensions.cpp (each announced by a "// Lua: ..." comment), and the
hand-written introduction docs/lua-api-intro.md, which comes first. A declaration's description is the `//`
comment on its line, or the comment lines right above it; a declaration without one is listed all the same.

    python3 tools/lua-api/make_lua_api.py            # rewrite docs/lua-api.md
    python3 tools/lua-api/make_lua_api.py --check    # exit 1 when docs/lua-api.md is not what it would write

Only the Python standard library is used.
"""

import argparse
import os
import re
import sys

REGENERATE = "python3 tools/lua-api/make_lua_api.py"

# What the reference covers, in its order: a title, the package file, and C files with "// Lua:" extensions.
SOURCES = [
    ("Engine", "engine/script/engine.pkg", ["engine/script/LuaExtensions.cpp"]),
    ("Module tova", "host/binding/tova.pkg", []),
]
INTRO = "docs/lua-api-intro.md"
OUTPUT = "docs/lua-api.md"

# C++ types as a script sees them.
NUMBER_TYPES = {
    "int", "unsigned", "unsigned int", "short", "unsigned short", "long", "unsigned long", "long long",
    "unsigned long long", "float", "double", "char", "unsigned char", "size_t", "script_int", "script_int64",
    "lua_Number",
}
STRING_TYPES = {"std::string", "string", "char*", "const char*"}
LUA_TYPES = {"bool": "boolean", "LUA_FUNCTION": "function", "lua_Object": "any", "lua_State*": None}

OPERATORS = {"+": "a + b", "-": "a - b", "*": "a * b", "/": "a / b", "==": "a == b", "<": "a < b",
             "<=": "a <= b", "[]": "a[i]", "&[]": "a[i] = v", "()": "a(...)"}


class Function:
    def __init__(self, kind, cname, lname, args, result, static, description, origin):
        self.kind = kind  # "method", "static", "constructor", "operator", "function", "extension"
        self.cname = cname
        self.lname = lname
        self.args = args  # [(lua type, name, default or None)]
        self.result = result  # lua type or None
        self.static = static
        self.description = description
        self.origin = origin  # "file:line"
        self.overload = None


class Field:
    def __init__(self, name, ltype, description):
        self.name = name
        self.ltype = ltype
        self.description = description


class Scope:
    """A class, struct, module or enum of a package."""

    def __init__(self, kind, cname, lname, bases, description):
        self.kind = kind
        self.cname = cname
        self.lname = lname
        self.bases = bases
        self.description = description
        self.functions = []
        self.fields = []
        self.values = []  # enum values


class ParseError(Exception):
    pass


def strip_block_comments(text):
    # keeps the line count, so that origins stay right
    return re.sub(r"/\*.*?\*/", lambda m: "\n" * m.group(0).count("\n"), text, flags=re.S)


def split_comment(line):
    """The code and the `//` comment of a line (a `//` inside a string literal is code)."""
    quote = None
    for i, ch in enumerate(line):
        if quote:
            if ch == quote:
                quote = None
        elif ch in "\"'":
            quote = ch
        elif line.startswith("//", i):
            return line[:i].strip(), line[i + 2:].strip()
    return line.strip(), None


def read_package(path, seen=None):
    """The lines of a package with its $pfile parts in place: [(file, line number, text)]."""
    seen = seen or set()
    real = os.path.realpath(path)
    if real in seen:
        raise ParseError(f"{path}: $pfile includes itself")
    seen = seen | {real}
    try:
        with open(path, encoding="utf-8") as f:
            text = strip_block_comments(f.read())
    except OSError as e:
        raise ParseError(f"{path}: {e.strerror}")
    lines = []
    embedded = False
    for number, line in enumerate(text.split("\n"), 1):
        stripped = line.strip()
        if embedded:
            embedded = not stripped.startswith("$]")
            lines.append((path, number, ""))
            continue
        if stripped.startswith("$["):
            embedded = True
            lines.append((path, number, ""))
            continue
        m = re.match(r'\$[pc]?file\s+"([^"]+)"', stripped)
        if m:
            lines.append((path, number, ""))  # a comment above the $pfile line belongs to neither side
            lines.extend(read_package(os.path.join(os.path.dirname(path), m.group(1)), seen))
            continue
        lines.append((path, number, "" if stripped.startswith("$") else line))
    return lines


def lua_type(ctype):
    t = re.sub(r"\b(const|tolua_outside|struct|class|enum)\b", "", ctype)
    t = re.sub(r"\s+", " ", t).strip()
    pointer = t.endswith("*")
    bare = t.rstrip("*& ").strip()
    if bare in ("void", ""):
        return "userdata" if pointer else None
    if bare == "char" and pointer:
        return "string"
    if bare in NUMBER_TYPES or re.fullmatch(r"u?int\d+_t", bare):
        return "number"
    if bare in STRING_TYPES:
        return "string"
    if bare in LUA_TYPES:
        return LUA_TYPES[bare]
    return bare.split("::")[-1]


def split_arguments(text):
    args, depth, current = [], 0, ""
    for ch in text:
        if ch in "<([":
            depth += 1
        elif ch in ">)]":
            depth -= 1
        if ch == "," and depth == 0:
            args.append(current.strip())
            current = ""
        else:
            current += ch
    if current.strip():
        args.append(current.strip())
    return args


def parse_arguments(text, where):
    text = text.strip()
    if text in ("", "void"):
        return []
    result = []
    for arg in split_arguments(text):
        if arg == "...":
            result.append((None, "...", None))
            continue
        default = None
        if "=" in arg:
            arg, default = (part.strip() for part in arg.split("=", 1))
            default = {"NULL": "nil", "nullptr": "nil", "0L": "0"}.get(default, default)
        m = re.fullmatch(r"(.*?[\w*&>\s])\s*(\w+)(\[\w*\])?", arg)
        if not m or not re.search(r"\w", m.group(1)) or m.group(1).strip() in ("const", "unsigned"):
            ctype, name = arg, ""  # a type without a name
        else:
            ctype, name = m.group(1), m.group(2)
        ltype = lua_type(ctype)
        if ltype == "function" and default == "0":
            default = "nil"  # no handler
        if ltype is None and ctype.strip() != "lua_State*":
            raise ParseError(f"{where}: cannot read the argument '{arg}'")
        if ctype.strip() == "lua_State*":
            continue  # the state itself is not a script argument
        result.append((ltype, name or f"arg{len(result) + 1}", default))
    return result


FUNCTION = re.compile(
    r"(?P<prefix>.*?)\b(?P<name>operator\s*(?:\(\)|\[\]|[^\s(]+)|~?[\w:]+)\s*(?:@\s*(?P<lname>[\w]+)\s*)?"
    r"\((?P<args>.*)\)\s*(?:const)?\s*;$")


def parse_function(code, scope, description, where):
    m = FUNCTION.match(code)
    if not m:
        raise ParseError(f"{where}: cannot read the declaration '{code}'")
    prefix = m.group("prefix").split()
    name = m.group("name")
    static = "static" in prefix
    outside = "tolua_outside" in prefix
    ret = " ".join(w for w in prefix if w not in ("static", "tolua_outside", "virtual", "inline", "extern",
                                                  "explicit", "tolua_readonly"))
    ret = re.sub(r"\s*([*&])", r"\1", ret)
    args = parse_arguments(m.group("args"), where)
    if name.startswith("~"):
        return None
    if scope is not None and scope.kind in ("class", "struct") and name == scope.cname and not ret:
        return Function("constructor", name, scope.lname, args, scope.lname, True, description, where)
    if name.startswith("operator"):
        op = name[len("operator"):].strip()
        if op not in OPERATORS:
            raise ParseError(f"{where}: the operator '{op}' has no Lua form")
        return Function("operator", name, OPERATORS[op], args, lua_type(ret), False, description, where)
    lname = m.group("lname") or name.split("::")[-1]
    if scope is None:
        kind = "function"
    elif scope.kind == "module":
        kind = "function"
    else:
        kind = "static" if static else "method"
    if outside and not static and args and kind == "method":
        pass  # a tolua_outside method takes the object as its first C argument; the script passes it with ':'
    return Function(kind, name, lname, args, lua_type(ret), static, description, where)


def parse_field(code, description, where):
    m = re.fullmatch(r"(?:tolua_readonly\s+|tolua_property\w*\s+)?(.*?[\w*&>])\s+(\w+)(\[\w*\])?\s*(?:@\s*(\w+))?;",
                     code)
    if not m:
        raise ParseError(f"{where}: cannot read the declaration '{code}'")
    ltype = lua_type(m.group(1))
    if m.group(3):
        ltype = f"{ltype}[]"
    return Field(m.group(4) or m.group(2), ltype, description)


SCOPE = re.compile(r"(?P<kind>class|struct|module|namespace)\s+(?P<name>[\w:]+)(?:\s*@\s*(?P<lname>\w+))?"
                   r"\s*(?::\s*(?P<bases>[^{]*))?\{(?P<rest>.*)$")
ENUM = re.compile(r"enum\s*(?:class\s+)?(?P<name>\w*)\s*\{(?P<rest>.*)$")


def enum_values(code):
    """The names an enum's line lists, without their values and the closing brace."""
    names = (part.split("=")[0].strip() for part in code.replace("};", "").replace("}", "").split(","))
    return [name for name in names if name]


def parse_package(path):
    """The scopes of a package in their order; top-level functions go to a scope named ''."""
    scopes = []
    stack = []
    top = Scope("globals", "", "", [], None)
    pending = []  # comment lines right above the next declaration
    for file, number, line in read_package(path):
        where = f"{file}:{number}"
        code, comment = split_comment(line)
        if not code:
            if comment is not None and stack and stack[-1].kind == "enum":
                continue
            pending = pending + [comment] if comment else []
            continue
        description = comment if comment else (" ".join(pending) if pending else None)
        pending = []
        current = stack[-1] if stack else None
        if current is not None and current.kind == "enum":
            current.values.extend((value, comment) for value in enum_values(code))
            if "}" in code:
                stack.pop()
            continue
        m = SCOPE.match(code)
        if m:
            bases = []
            if m.group("bases"):
                for base in m.group("bases").split(","):
                    base = re.sub(r"\b(public|protected|private|virtual)\b", "", base).strip()
                    if base:
                        bases.append(base.split("::")[-1])
            cname = m.group("name").split("::")[-1]
            kind = "class" if m.group("kind") in ("class", "struct") else "module"
            scope = Scope(kind, cname, m.group("lname") or cname, bases, description)
            if m.group("kind") == "struct":
                scope.kind = "struct"
            if m.group("kind") == "namespace":
                scope.kind = "namespace"
            scopes.append(scope)
            stack.append(scope)
            if m.group("rest").strip().startswith("}"):
                stack.pop()
            continue
        m = ENUM.match(code)
        if m:
            scope = Scope("enum", m.group("name"), m.group("name"), [], description)
            if current is not None and current.kind in ("class", "struct"):
                scope.lname = f"{current.lname}.{m.group('name')}" if m.group("name") else current.lname
            scopes.append(scope)
            stack.append(scope)
            rest = m.group("rest")
            scope.values.extend((value, None) for value in enum_values(rest))
            if "}" in rest:
                stack.pop()
            continue
        if code.startswith("}"):
            if not stack:
                raise ParseError(f"{where}: '}}' without a class or module")
            stack.pop()
            continue
        if re.fullmatch(r"(class|struct)\s+\w+\s*;", code) or code.startswith(("typedef ", "#", "using ")):
            continue
        if not code.endswith(";"):
            raise ParseError(f"{where}: cannot read '{code}' (one declaration per line, ending with ';')")
        scope = current
        while scope is not None and scope.kind == "namespace":
            scope = stack[stack.index(scope) - 1] if stack.index(scope) > 0 else None
        if "(" in code:
            function = parse_function(code, scope, description, where)
            if function is None:
                continue
            (scope or top).functions.append(function)
        else:
            (scope or top).fields.append(parse_field(code, description, where))
    if stack:
        raise ParseError(f"{path}: '{stack[-1].cname}' is not closed")
    if top.functions or top.fields:
        scopes.insert(0, top)
    return [s for s in scopes if s.kind != "namespace" or s.functions or s.fields]


EXTENSION = re.compile(r"//\s*Lua:\s*(?P<cls>\w+)(?P<form>[.:])(?P<name>\w+)\((?P<args>[^)]*)\)"
                       r"(?:\s*->\s*(?P<result>[\w:*&]+))?\s*:\s*(?P<description>.*)$")


def parse_extensions(path):
    """The "// Lua: Class:name(Type arg, ...) -> Result: description" comments of a C++ file."""
    found = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            m = EXTENSION.search(line)
            if not m:
                continue
            where = f"{path}:{number}"
            args = parse_arguments(m.group("args"), where)
            result = lua_type(m.group("result")) if m.group("result") else None
            function = Function("static" if m.group("form") == ":" and m.group("name").startswith("create")
                                else "method", m.group("name"), m.group("name"), args, result,
                                m.group("name").startswith("create"), m.group("description").strip() or None,
                                where)
            function.kind = "extension-static" if function.static else "extension-method"
            found.append((m.group("cls"), function))
    return found


def number_overloads(scope):
    groups = {}
    for function in scope.functions:
        if function.kind in ("method", "static", "function"):
            groups.setdefault(function.lname, []).append(function)
    for functions in groups.values():
        if len(functions) > 1:
            for index, function in enumerate(functions):
                function.overload = f"{function.lname}{index:02d}"


def anchor(name):
    return re.sub(r"[^a-z0-9 -]", "", name.lower()).replace(" ", "-")


def object_name(class_name):
    """The name an example object of the class goes by: Sprite → sprite, SDKInterface → sdkInterface."""
    m = re.match(r"[A-Z]+(?=[A-Z][a-z])|[A-Z]+", class_name)
    head = m.group(0) if m else ""
    return head.lower() + class_name[len(head):]


def call_form(scope, function):
    names = ", ".join(
        "..." if name == "..." else (f"{name}: {ltype}" + (f" = {default}" if default is not None else ""))
        for ltype, name, default in function.args)
    if function.kind == "constructor":
        return f"{scope.lname}({names})"
    if function.kind == "operator":
        other = function.args[0][1] if function.args else ""
        form = function.lname.replace("b", other or "b").replace("a", scope.lname.lower(), 1) if other else \
            function.lname
        return form
    if scope is None or scope.kind == "globals":
        return f"{function.lname}({names})"
    if scope.kind == "module" or function.kind == "function":
        return f"{scope.lname}.{function.lname}({names})"
    if function.kind in ("static", "extension-static"):
        return f"{scope.lname}:{function.lname}({names})"
    return f"{object_name(scope.lname)}:{function.lname}({names})"


def render_function(scope, function):
    line = f"- `{call_form(scope, function)}`"
    if function.result and function.kind != "constructor":
        line += f" → `{function.result}`"
    notes = []
    if function.overload:
        notes.append(f"overload `{function.overload}`")
    if function.kind.startswith("extension"):
        notes.append("set by the engine in Lua")
    if notes:
        line += " (" + ", ".join(notes) + ")"
    if function.description:
        line += f" — {function.description}"
    return line


def render(intro, sections):
    out = [intro.rstrip("\n"), ""]
    names = {}
    for _, scopes in sections:
        for scope in scopes:
            if scope.kind in ("class", "struct"):
                names[scope.cname] = scope.lname
    out += ["## Index", "", "| Class | Base | Section | Description |", "|---|---|---|---|"]
    for title, scopes in sections:
        for scope in scopes:
            if scope.kind in ("enum", "globals"):
                continue
            bases = ", ".join(f"[{names.get(b, b)}](#{anchor(names.get(b, b))})" if b in names else b
                              for b in scope.bases) or "—"
            if scope.kind == "module":
                bases = "(table)"
            out.append(f"| [{scope.lname}](#{anchor(scope.lname)}) | {bases} | {title} | "
                       f"{scope.description or ''} |")
    out.append("")
    for title, scopes in sections:
        out += [f"## {title}", ""]
        for scope in scopes:
            if scope.kind == "globals":
                out += ["### Global functions", ""]
            elif scope.kind == "enum":
                out += [f"### {scope.lname}", "", "*enum: a number*" +
                        (f" — {scope.description}" if scope.description else ""), ""]
            else:
                out += [f"### {scope.lname}", ""]
                head = {"class": "class", "struct": "value type", "module": "table of functions"}[scope.kind]
                if scope.lname != scope.cname:
                    head += f" (C++ `{scope.cname}`)"
                if scope.bases:
                    head += " : " + ", ".join(names.get(b, b) for b in scope.bases)
                out.append(f"*{head}*" + (f" — {scope.description}" if scope.description else ""))
                out.append("")
            for value, description in scope.values:
                out.append(f"- `{scope.lname}.{value}`" + (f" — {description}" if description else ""))
            for field in scope.fields:
                out.append(f"- `.{field.name}`: `{field.ltype}` (field)" +
                           (f" — {field.description}" if field.description else ""))
            for function in scope.functions:
                out.append(render_function(scope, function))
            if scope.values or scope.fields or scope.functions:
                out.append("")
            elif scope.kind not in ("globals", "enum"):
                out += ["(no functions of its own)", ""]
    return "\n".join(out).rstrip("\n") + "\n"


def generate(root):
    sections = []
    for title, pkg, extensions in SOURCES:
        scopes = parse_package(os.path.join(root, pkg))
        by_name = {s.lname: s for s in scopes if s.kind in ("class", "struct")}
        for source in extensions:
            for cls, function in parse_extensions(os.path.join(root, source)):
                scope = by_name.get(cls)
                if scope is None:
                    raise ParseError(f"{function.origin}: the class '{cls}' is not in {pkg}")
                # set over the generated entry: the extension is the function scripts get, listed in its place
                names = [f.lname for f in scope.functions]
                if function.lname in names:
                    first = names.index(function.lname)
                    rest = [f for f in scope.functions[first:] if f.lname != function.lname]
                    scope.functions = scope.functions[:first] + [function] + rest
                else:
                    scope.functions.append(function)
        # a module sharing a class's Lua name fills the same table: its functions are listed with the class
        classes = {}
        for scope in list(scopes):
            if scope.kind in ("class", "struct"):
                classes.setdefault(scope.lname, scope)
            elif scope.kind == "module" and scope.lname in classes:
                classes[scope.lname].functions += scope.functions
                classes[scope.lname].fields += scope.fields
                scopes.remove(scope)
        for scope in scopes:
            number_overloads(scope)
        sections.append((title, scopes))
    with open(os.path.join(root, INTRO), encoding="utf-8") as f:
        intro = f.read()
    return render(intro, sections)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    default_root = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    parser.add_argument("--root", default=default_root, help="the repository (default: this tool's)")
    parser.add_argument("--output", help=f"where to write (default: ROOT/{OUTPUT}); '-' for stdout")
    parser.add_argument("--check", action="store_true", help="compare with the file instead of writing it")
    options = parser.parse_args()
    output = options.output or os.path.join(options.root, OUTPUT)
    try:
        text = generate(options.root)
    except ParseError as e:
        print(f"make_lua_api: {e}", file=sys.stderr)
        return 2
    if options.check:
        try:
            with open(output, encoding="utf-8") as f:
                current = f.read()
        except OSError:
            current = None
        if current != text:
            print(f"{OUTPUT} is stale: regenerate it with `{REGENERATE}` and commit it", file=sys.stderr)
            return 1
        return 0
    if output == "-":
        sys.stdout.write(text)
    else:
        with open(output, "w", encoding="utf-8") as f:
            f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
