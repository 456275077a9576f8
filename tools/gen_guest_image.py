#!/usr/bin/env python3
"""Build-time generator of the guest image glue.

Scans translated sources for function bodies, PPC_FUNC_IMPL(__imp__sub_XXXXXXXX),
and hook sources for hooks, PPC_FUNC(sub_XXXXXXXX), and writes:

  pch    velra_pch.h: one declaration of sub_X and __imp__sub_X per body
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


def gen_pch(bodies):
    lines = [
        "// Generated at build time from the translated sources; do not edit.",
        "#pragma once",
        "",
        '#include "ppc/ppc_context.h"',
        '#include "guest.h"',
        "",
    ]
    for addr in sorted(bodies):
        lines.append(f"PPC_EXTERN_FUNC({name(addr)});")
        lines.append(f"PPC_EXTERN_FUNC(__imp__{name(addr)});")
    return "\n".join(lines) + "\n"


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


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("mode", choices=["pch", "table"])
    parser.add_argument("--bodies", required=True, help="file listing the body sources")
    parser.add_argument("--hooks", help="file listing the hook sources")
    parser.add_argument("--out", help="velra_pch.h to write (pch)")
    parser.add_argument("--out-dir", help="folder for the table and forwarders (table)")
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
        write_if_changed(args.out, gen_pch(bodies))
    else:
        write_if_changed(os.path.join(args.out_dir, "function_table.cpp"), gen_table(bodies))
        write_if_changed(os.path.join(args.out_dir, "forwarders.cpp"),
                         gen_forwarders(bodies, hooks))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
