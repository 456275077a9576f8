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

A doubled body, a doubled hook or a hook without a body is an error, so a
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


def read_list(path):
    with open(path, encoding="utf-8") as f:
        return [line.strip() for line in f if line.strip()]


def scan(files, pattern, what):
    found = {}
    errors = []
    for path in files:
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        for m in LOWER_RE.finditer(text):
            if m.group(1) != m.group(1).upper():
                errors.append(f"{path}: sub_{m.group(1)} must use upper-case hex digits")
        for m in pattern.finditer(text):
            addr = int(m.group(1), 16)
            if addr in found:
                errors.append(f"{path}: {what} sub_{m.group(1)} already defined in {found[addr]}")
            else:
                found[addr] = path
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
    with open(path, encoding="utf-8", errors="replace") as f:
        return {int(m.group(1), 16) for m in REF_RE.finditer(f.read())}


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
    while j >= 0 and lines[j].strip().startswith("//"):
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
        for m in BODY_RE.finditer(text):
            line_no = text.count("\n", 0, m.start()) + 1
            # the match may start with the newline before the macro
            while lines[line_no - 1].strip() == "":
                line_no += 1
            body = text[m.end():body_end(text, m.end())]
            rel = os.path.relpath(path, root) if root else path
            rows.append((int(m.group(1), 16), f"{rel}:{line_no}",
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


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("mode", choices=["pch", "table"])
    parser.add_argument("--bodies", required=True, help="file listing the body sources")
    parser.add_argument("--hooks", help="file listing the hook sources")
    parser.add_argument("--consumers", help="file listing the sources that get declarations (pch)")
    parser.add_argument("--headers", help="file listing the shared headers (pch)")
    parser.add_argument("--root", help="source root; consumer folders are named relative to it")
    parser.add_argument("--index", help="function index to write (pch)")
    parser.add_argument("--label", default="", help="name of the body set in the count line")
    parser.add_argument("--out-dir", help="folder for the declarations (pch) or the table (table)")
    args = parser.parse_args(argv)

    bodies, errors = scan(read_list(args.bodies), BODY_RE, "body")
    hooks = {}
    if args.mode == "table":
        hooks, hook_errors = scan(read_list(args.hooks) if args.hooks else [], HOOK_RE, "hook")
        errors += hook_errors
        for addr, path in sorted(hooks.items()):
            if addr not in bodies:
                errors.append(f"{path}: hook {name(addr)} has no translated body")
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
