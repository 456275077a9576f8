#!/usr/bin/env python3
"""Build-time generator of the guest image glue.

Scans translated sources for function bodies, PPC_FUNC_IMPL(__imp__sub_XXXXXXXX),
and hook sources for hooks, PPC_FUNC(sub_XXXXXXXX), and writes:

  pch    one velra_pch.h per consuming source file, in a folder of its own
         (out-dir/<source path>/velra_pch.h): declarations of sub_X and
         __imp__sub_X for each translated function that the source, or any
         shared header, names. A new routine therefore changes the
         declarations of the files that call it and of no other file, and
         the compiler cache keeps every other object. With --index it also
         writes the function index (address, file:line, the first line of the
         comment above the body) and prints "N guest bodies, M least forms".
  table  function_table.cpp: the guest function table, {address, host function}
         in strictly increasing address order, ended by a zero pair;
         forwarders.cpp: sub_X -> __imp__sub_X for every body no hook claims
  rows   one .cpp per data file (one CSV per family of data-driven routines):
         a literal body per row that calls the family's engine with the row's
         values, and the family's member list; game_rows.h (or the --header
         given) declares the lists. A family of the hook form writes a hook per
         row instead, PPC_FUNC(sub_X), whose engine also gets the translated
         body; those sources go with the hand-written hooks into the table
         step. A body or hook carries a #line of its row, so the index, the
         doubled-body and doubled-hook checks and the compiler all name the
         data file and line.

A doubled body (between hand bodies and rows alike), a doubled hook, a hook
without a body, a host-form mark of a hooked routine (its host loops would
bypass the hook), a body source that calls a translated body past its table
entry (__imp__sub_X outside its definition) or a malformed row is an error, so a
mistake fails the build instead of silently calling the wrong code. Output files
are rewritten only when their content changes, so an edit that adds no function
does not rebuild every translated file.
"""

import argparse
import os
import re
import sys

BODY_RE = re.compile(r"^\s*PPC_FUNC_IMPL\s*\(\s*__imp__sub_([0-9A-F]{8})\s*\)", re.M)
HOOK_RE = re.compile(r"^\s*PPC_FUNC\s*\(\s*sub_([0-9A-F]{8})\s*\)", re.M)
REF_RE = re.compile(r"\b(?:__imp__)?sub_([0-9A-F]{8})\b")
LEAST_RE = re.compile(r"\bunbuilt_routine(?:_result|_float)?\s*\(")
LOWER_RE = re.compile(r"^\s*PPC_FUNC(?:_IMPL)?\s*\(\s*(?:__imp__)?sub_([0-9A-Fa-f]{8})\s*\)", re.M)
INCLUDED_SOURCE_RE = re.compile(r'^#include "([^"]+\.cpp)"', re.M)
LINE_RE = re.compile(r'^#line\s+(\d+)\s+"([^"]*)"\s*$')
# VELRA_HOST_FORM(sub_X): the body of sub_X wraps a host form that host loops
# call in its place (game/ppc/hooked_calls.h).
HOST_FORM_RE = re.compile(r"^\s*VELRA_HOST_FORM\s*\(\s*sub_([0-9A-F]{8})\s*\)", re.M)
# A translated body named outside its own definition: a call that skips the
# routine's table entry.
BODY_NAME_RE = re.compile(r"\b__imp__sub_([0-9A-F]{8})\b")


def read_list(path):
    with open(path, encoding="utf-8") as f:
        return [line.strip() for line in f if line.strip()]


def locator(text, path):
    """Maps an offset in text to "file:line", following #line directives (a
    generated body names the data file and line of its row)."""
    marks = []  # (physical line of the directive, file, line it names for the next line)
    for i, line in enumerate(text.split("\n"), 1):
        m = LINE_RE.match(line)
        if m:
            marks.append((i, m.group(2), int(m.group(1))))

    def where(offset):
        # a match may start with the blank lines before the macro
        while offset < len(text) and text[offset].isspace():
            offset += 1
        line_no = text.count("\n", 0, offset) + 1
        for at, fname, named in reversed(marks):
            if at < line_no:
                return f"{fname}:{named + line_no - at - 1}"
        return f"{path}:{line_no}"
    return where


def scan(files, pattern, what):
    found = {}
    errors = []
    for path in files:
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        where = locator(text, path)
        for m in LOWER_RE.finditer(text):
            if m.group(1) != m.group(1).upper():
                errors.append(f"{where(m.start())}: sub_{m.group(1)} must use upper-case hex digits")
        for m in pattern.finditer(text):
            addr = int(m.group(1), 16)
            if addr in found:
                errors.append(f"{where(m.start())}: {what} sub_{m.group(1)} already defined in "
                              f"{found[addr]}")
            else:
                found[addr] = where(m.start())
    return found, errors


def write_if_changed(path, content):
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == content:
                return
    except FileNotFoundError:
        pass
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(content)
    os.replace(tmp, path)


def name(addr):
    return f"sub_{addr:08X}"


def gen_pch(addresses):
    lines = [
        "// Generated at build time from the translated sources; do not edit.",
        "#pragma once",
        "",
        '#include "ppc/ppc_context.h"',
        '#include "guest.h"',
        "",
    ]
    for addr in sorted(addresses):
        lines.append(f"PPC_EXTERN_FUNC({name(addr)});")
        lines.append(f"PPC_EXTERN_FUNC(__imp__{name(addr)});")
    return "\n".join(lines) + "\n"


def referenced(path):
    """The guest functions a source names, with those of the sources it
    includes (a unity batch includes its members)."""
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    found = {int(m.group(1), 16) for m in REF_RE.finditer(text)}
    for m in INCLUDED_SOURCE_RE.finditer(text):
        found |= referenced(os.path.join(os.path.dirname(path), m.group(1)))
    return found


def body_end(text, start):
    """Index just past the brace block that opens at or after start."""
    depth = 0
    i = text.find("{", start)
    if i < 0:
        return len(text)
    while i < len(text):
        c = text[i]
        if c == "{":
            depth += 1
        elif c == "}":
            depth -= 1
            if depth == 0:
                return i + 1
        i += 1
    return len(text)


def comment_above(lines, index):
    """The first line of the comment block right above line `index`."""
    j = index - 1
    first = ""
    while j >= 0 and (lines[j].strip().startswith("//") or LINE_RE.match(lines[j])):
        if not LINE_RE.match(lines[j]):
            first = lines[j].strip()[2:].strip()
        j -= 1
    return first


def describe_bodies(files, root):
    """One row per body: address, file:line, comment line, least form or not."""
    rows = []
    for path in files:
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        lines = text.split("\n")
        rel = os.path.relpath(path, root) if root else path
        where = locator(text, rel)
        for m in BODY_RE.finditer(text):
            line_no = text.count("\n", 0, m.start()) + 1
            # the match may start with the newline before the macro
            while lines[line_no - 1].strip() == "":
                line_no += 1
            body = text[m.end():body_end(text, m.end())]
            rows.append((int(m.group(1), 16), where(m.start()),
                         comment_above(lines, line_no - 1),
                         bool(LEAST_RE.search(body))))
    rows.sort()
    return rows


def gen_index(rows):
    out = ["# address\tfile:line\tleast form\tcomment"]
    for addr, where, comment, least in rows:
        out.append(f"{addr:08X}\t{where}\t{'least' if least else ''}\t{comment}")
    return "\n".join(out) + "\n"


def gen_table(bodies):
    lines = [
        "// Generated at build time from the translated sources; do not edit.",
        '#include "orun/image_info.h"',
        "",
    ]
    for addr in sorted(bodies):
        lines.append(f"PPC_EXTERN_FUNC({name(addr)});")
    lines += [
        "",
        "namespace velra {",
        "extern const orun::GuestFunctionEntry kGuestFunctionTable[];",
        "extern const size_t kGuestFunctionCount;",
        "const orun::GuestFunctionEntry kGuestFunctionTable[] = {",
    ]
    for addr in sorted(bodies):
        lines.append(f"    {{0x{addr:08X}ull, {name(addr)}}},")
    lines += [
        "    {0, nullptr},",
        "};",
        f"const size_t kGuestFunctionCount = {len(bodies)};",
        "}  // namespace velra",
    ]
    return "\n".join(lines) + "\n"


def gen_forwarders(bodies, hooks):
    lines = [
        "// Generated at build time: every guest function that no hook claims",
        "// forwards to its translated body; do not edit.",
        '#include "ppc/ppc_context.h"',
        "",
    ]
    for addr in sorted(bodies):
        if addr in hooks:
            continue
        lines.append(f"PPC_EXTERN_FUNC(__imp__{name(addr)});")
        lines.append(f"PPC_FUNC({name(addr)}) {{ __imp__{name(addr)}(ctx, base); }}")
    return "\n".join(lines) + "\n"


def consumer_folder(source, root):
    """The folder of a source's declarations, named after its path."""
    rel = os.path.relpath(source, root) if root else source.lstrip("/")
    return rel.replace("..", "_")


# ---- Data files of data-driven routines ----
#
# A data file is a CSV of one family of routines that share an engine:
#
#   # Comment lines (ignored).
#   @engine   ceiling_word          the engine each body calls (ctx, base, row)
#   @row      CeilingWordRow        the row type, an aggregate
#   @include  init/game_globals/initialiser_rows.h   (repeatable)
#   @namespace velra::game::init    where engine and row type live (optional)
#   @comment  Ceiling-derived word  first words of each body's comment
#   @self     routine               a row field (the first) that receives the
#                                   routine's own address (optional)
#   @name     site                  a row field (after @self's) that receives
#                                   the routine's name "sub_X", a string
#                                   literal: one static text per routine
#                                   (optional)
#   @form     hook                  each row is a hook over the routine's
#                                   translated body, PPC_FUNC(sub_X), whose
#                                   engine is called (ctx, base, row, body) with
#                                   the body __imp__sub_X; the default form,
#                                   body, writes PPC_FUNC_IMPL(__imp__sub_X)
#   routine,form:CeilingForm,target:address
#   sub_82A07918,A,0x8398A550
#
# The column line names the row's fields and their kinds; the first column is
# the routine. Kinds: address (0x and eight hex digits), word (a 32-bit value,
# decimal or 0x hex), int (signed decimal), float (a decimal float), call (a
# routine sub_X, passed as its host function), name (a C++ name), or an enum
# type (its value is a member name). An empty cell leaves the field at its
# default; the row is written with designated initialisers, field by field.

ROUTINE_RE = re.compile(r"^sub_([0-9A-F]{8})$")
IDENT_RE = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")
QUALIFIED_RE = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*(::[A-Za-z_][A-Za-z0-9_]*)*$")
FLOAT_RE = re.compile(r"^[-+]?(\d+\.\d*|\.\d+|\d+)([eE][-+]?\d+)?$")
DIRECTIVES = ("engine", "row", "include", "namespace", "comment", "self", "name", "form")
FORMS = ("body", "hook")


class RowError(Exception):
    pass


def cell_value(kind, text):
    """The C++ literal of one cell, or RowError."""
    if kind == "address":
        if not re.fullmatch(r"0x[0-9A-F]{8}", text):
            raise RowError(f"'{text}' is not an address (0x and eight upper-case hex digits)")
        return f"{text}u"
    if kind == "word":
        try:
            value = int(text, 16) if text.lower().startswith("0x") else int(text, 10)
        except ValueError:
            raise RowError(f"'{text}' is not a 32-bit word") from None
        if not 0 <= value <= 0xFFFFFFFF:
            raise RowError(f"'{text}' is not a 32-bit word")
        return f"0x{value:08X}u"
    if kind == "int":
        if not re.fullmatch(r"[-+]?\d+", text) or not -2**31 <= int(text) < 2**31:
            raise RowError(f"'{text}' is not a 32-bit signed integer")
        return f"int32_t{{{int(text)}}}"
    if kind == "float":
        if not FLOAT_RE.match(text):
            raise RowError(f"'{text}' is not a decimal float")
        return f"{text}{'' if '.' in text or 'e' in text.lower() else '.0'}f"
    if kind == "call":
        if not ROUTINE_RE.match(text):
            raise RowError(f"'{text}' is not a routine (sub_ and eight upper-case hex digits)")
        return text
    if kind == "name":
        if not QUALIFIED_RE.match(text):
            raise RowError(f"'{text}' is not a name")
        return text
    if not IDENT_RE.match(text):
        raise RowError(f"'{text}' is not a member of {kind}")
    return f"{kind}::{text}"


def parse_data_file(path, rel):
    """(settings, columns, rows): rows are (line, address, [(field, literal)], cells)."""
    settings = {"include": []}
    columns = None
    rows = []
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    for line_no, raw in enumerate(lines, 1):
        line = raw.strip()
        if not line or line.startswith("#"):
            continue

        def fail(message):
            raise RowError(f"{rel}:{line_no}: {message}")
        if line.startswith("@"):
            key, _, value = line[1:].partition(" ")
            value = value.strip()
            if key not in DIRECTIVES or not value:
                fail(f"unknown or empty directive '@{key}'")
            if columns is not None:
                fail(f"directive '@{key}' after the column line")
            if key == "form" and value not in FORMS:
                fail(f"'@form {value}' is not one of {', '.join(FORMS)}")
            if key == "include":
                settings["include"].append(value)
            elif key in settings:
                fail(f"directive '@{key}' given twice")
            else:
                settings[key] = value
            continue
        cells = [c.strip() for c in line.split(",")]
        if columns is None:
            columns = []
            for cell in cells:
                field, _, kind = cell.partition(":")
                if not IDENT_RE.match(field) or (kind and not IDENT_RE.match(kind)):
                    fail(f"column '{cell}' is not field:kind")
                columns.append((field, kind))
            if columns[0] != ("routine", ""):
                fail("the first column must be 'routine'")
            if len({c[0] for c in columns}) != len(columns):
                fail("a column is named twice")
            for key in ("engine", "row"):
                if key not in settings:
                    fail(f"directive '@{key}' missing before the column line")
            continue
        if len(cells) != len(columns):
            fail(f"{len(cells)} cells where the column line has {len(columns)}")
        m = ROUTINE_RE.match(cells[0])
        if not m:
            fail(f"'{cells[0]}' is not a routine (sub_ and eight upper-case hex digits)")
        values = []
        for (field, kind), cell in zip(columns[1:], cells[1:]):
            if cell == "":
                continue
            try:
                values.append((field, cell_value(kind, cell)))
            except RowError as e:
                fail(f"{field}: {e}")
        rows.append((line_no, int(m.group(1), 16), values, cells))
    if columns is None:
        raise RowError(f"{rel}:1: no column line")
    return settings, columns, rows


def gen_rows_source(rel, stem, settings, columns, rows, header):
    row_type = settings["row"]
    lines = [
        f"// Generated at build time from {rel}; do not edit.",
    ]
    for include in settings["include"]:
        lines.append(f'#include "{include}"')
    lines += [f'#include "{header}"', '#include "velra_pch.h"', ""]
    if "namespace" in settings:
        lines += [f"using namespace {settings['namespace']};", ""]
    literals = []
    for line_no, addr, values, cells in rows:
        if "name" in settings:
            values = [(settings["name"], f'"{name(addr)}"')] + values
        if "self" in settings:
            values = [(settings["self"], f"0x{addr:08X}u")] + values
        literal = f"{row_type}{{" + ", ".join(f".{f} = {v}" for f, v in values) + "}"
        literals.append((addr, literal))
        said = ", ".join(f"{field} {cell}" for (field, _), cell in zip(columns[1:], cells[1:])
                         if cell)
        title = settings.get("comment", settings["engine"])
        lines.append(f"// {title}: {said}." if said else f"// {title}.")
        lines.append(f'#line {line_no} "{rel}"')
        if form(settings) == "hook":
            lines.append(f"PPC_FUNC({name(addr)}) "
                         f"{{ {settings['engine']}(ctx, base, {literal}, __imp__{name(addr)}); }}")
        else:
            lines.append(f"PPC_FUNC_IMPL(__imp__{name(addr)}) "
                         f"{{ {settings['engine']}(ctx, base, {literal}); }}")
    lines += ["", f"namespace {ROWS_NAMESPACE} {{", "namespace {",
              f"constexpr Member<{qualified_row(settings)}> k_{stem}[] = {{"]
    for (line_no, *_), (addr, literal) in zip(rows, literals):
        lines.append(f'#line {line_no} "{rel}"')
        lines.append(f"    {{0x{addr:08X}u, {qualify(settings, literal)}}},")
    lines += ["};", "}  // namespace",
              f"const std::span<const Member<{qualified_row(settings)}>> {stem}{{k_{stem}}};",
              f"}}  // namespace {ROWS_NAMESPACE}"]
    return "\n".join(lines) + "\n"


ROWS_NAMESPACE = "velra::game::rows"


def form(settings):
    return settings.get("form", "body")


def qualified_row(settings):
    ns = settings.get("namespace")
    return f"::{ns}::{settings['row']}" if ns else settings["row"]


def qualify(settings, literal):
    # the member list sits in its own namespace; the row type is named in full
    return qualified_row(settings) + literal[len(settings["row"]):]


def gen_rows_header(families):
    lines = [
        "// Generated at build time from the data files of data-driven routines;",
        "// do not edit. One member list per data file: each routine's address",
        "// and the row its body passes to the family's engine.",
        "#pragma once",
        "",
        "#include <cstdint>",
        "#include <span>",
        "",
    ]
    includes = []
    for _, settings in families:
        for header in settings["include"]:
            if header not in includes:
                includes.append(header)
    lines += [f'#include "{h}"' for h in includes]
    lines += ["", f"namespace {ROWS_NAMESPACE} {{", "",
              "#ifndef VELRA_ROWS_MEMBER_DEFINED", "#define VELRA_ROWS_MEMBER_DEFINED",
              "template <typename Row>", "struct Member {", "  uint32_t routine;", "  Row row;",
              "};", "#endif", ""]
    for stem, settings in families:
        lines.append(f"extern const std::span<const Member<{qualified_row(settings)}>> {stem};")
    lines += ["", f"}}  // namespace {ROWS_NAMESPACE}"]
    return "\n".join(lines) + "\n"


def gen_rows(data_files, root, out_dir, header="game_rows.h"):
    """Writes the sources and the header; returns the list of errors."""
    errors = []
    seen = {}
    families = []
    outputs = []
    for path in data_files:
        rel = (os.path.relpath(path, root) if root else path).replace(os.sep, "/")
        stem = os.path.splitext(os.path.basename(path))[0]
        if not IDENT_RE.match(stem) or stem in dict(families):
            errors.append(f"{rel}:1: data file name '{stem}' is not a unique C++ name")
            continue
        try:
            settings, columns, rows = parse_data_file(path, rel)
        except RowError as e:
            errors.append(str(e))
            continue
        for line_no, addr, _, _ in rows:
            # a body row and a hook row of one routine are a body and its hook
            key = (form(settings), addr)
            if key in seen:
                kind = "hook row" if form(settings) == "hook" else "row"
                errors.append(f"{rel}:{line_no}: {kind} {name(addr)} already defined in "
                              f"{seen[key]}")
            else:
                seen[key] = f"{rel}:{line_no}"
        families.append((stem, settings))
        outputs.append((os.path.join(out_dir, f"{stem}.cpp"),
                        gen_rows_source(rel, stem, settings, columns, rows, header)))
    if errors:
        return errors
    for path, content in outputs:
        write_if_changed(path, content)
    write_if_changed(os.path.join(out_dir, header), gen_rows_header(families))
    return []


def check_bypasses(files, bodies, hooks):
    """Calls that would bypass a routine's table entry, and so a hook over it.
    A host form stands in for its routine only where no hook is in the way:
    calls of the host form never reach the routine's table entry, so a hook
    (or a hook row) over the routine would miss them. Refuses a mark of a
    hooked routine and a mark of a routine without a body. A body source
    naming a translated body (__imp__sub_X) anywhere but at its definition
    calls it past its table entry: every caller calls sub_X, so that is
    refused for every routine (line comments and the routine's one-line hook,
    a hook row's, aside)."""
    errors = []
    for path in files:
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        where = locator(text, path)
        for m in HOST_FORM_RE.finditer(text):
            addr = int(m.group(1), 16)
            if addr not in bodies:
                errors.append(f"{where(m.start())}: host form of {name(addr)}, which has no "
                              f"translated body")
            elif addr in hooks:
                errors.append(f"{where(m.start())}: {name(addr)} is hooked in {hooks[addr]}: "
                              f"its callers call {name(addr)}, not its host form")
        definitions = {m.start(0) + m.group(0).index("__imp__") for m in BODY_RE.finditer(text)}
        # a one-line hook of the routine (a hook row's) calls its body
        hook_lines = {(int(m.group(1), 16), text.count("\n", 0, m.end()))
                      for m in HOOK_RE.finditer(text)}
        for m in BODY_NAME_RE.finditer(text):
            line_start = text.rfind("\n", 0, m.start()) + 1
            addr = int(m.group(1), 16)
            if (m.start() in definitions or "//" in text[line_start:m.start()]
                    or (addr, text.count("\n", 0, m.start())) in hook_lines):
                continue
            errors.append(f"{where(m.start())}: __imp__{name(addr)} is called past its table "
                          f"entry: its callers call {name(addr)}")
    return errors


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("mode", choices=["pch", "table", "rows"])
    parser.add_argument("data", nargs="*", help="data files (rows)")
    parser.add_argument("--bodies", help="file listing the body sources")
    parser.add_argument("--hooks", help="file listing the hook sources")
    parser.add_argument("--consumers", help="file listing the sources that get declarations (pch)")
    parser.add_argument("--headers", help="file listing the shared headers (pch)")
    parser.add_argument("--root", help="source root; consumer folders are named relative to it")
    parser.add_argument("--index", help="function index to write (pch)")
    parser.add_argument("--label", default="", help="name of the body set in the count line")
    parser.add_argument("--out-dir", help="folder for the declarations (pch) or the table (table)")
    parser.add_argument("--header", default="game_rows.h",
                        help="name of the member-list header (rows)")
    args = parser.parse_intermixed_args(argv)

    if args.mode == "rows":
        errors = gen_rows(args.data, args.root, args.out_dir, args.header)
        for e in errors:
            print(f"gen_guest_image: error: {e}", file=sys.stderr)
        return 1 if errors else 0
    if not args.bodies:
        parser.error("--bodies is required")
    bodies, errors = scan(read_list(args.bodies), BODY_RE, "body")
    hooks = {}
    if args.mode == "table":
        hooks, hook_errors = scan(read_list(args.hooks) if args.hooks else [], HOOK_RE, "hook")
        errors += hook_errors
        for addr, path in sorted(hooks.items()):
            if addr not in bodies:
                errors.append(f"{path}: hook {name(addr)} has no translated body")
        errors += check_bypasses(read_list(args.bodies), bodies, hooks)
    if errors:
        for e in errors:
            print(f"gen_guest_image: error: {e}", file=sys.stderr)
        return 1

    if args.mode == "pch":
        shared = set()
        for header in read_list(args.headers) if args.headers else []:
            shared |= referenced(header)
        for source in read_list(args.consumers) if args.consumers else []:
            wanted = (referenced(source) | shared) & bodies.keys()
            write_if_changed(os.path.join(args.out_dir, consumer_folder(source, args.root),
                                          "velra_pch.h"), gen_pch(wanted))
        if args.index:
            rows = describe_bodies(read_list(args.bodies), args.root)
            write_if_changed(args.index, gen_index(rows))
            least = sum(1 for row in rows if row[3])
            label = f" ({args.label})" if args.label else ""
            print(f"{len(rows)} guest bodies, {least} least forms{label}")
    else:
        write_if_changed(os.path.join(args.out_dir, "function_table.cpp"), gen_table(bodies))
        write_if_changed(os.path.join(args.out_dir, "forwarders.cpp"),
                         gen_forwarders(bodies, hooks))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
