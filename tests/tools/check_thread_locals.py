#!/usr/bin/env python3
"""Fails when a Windows binary registers the destructor of a thread_local
object. The Windows build keeps thread_local variables in blocks that its
threads layer frees at thread exit before it runs those destructors, so such
an object is destroyed in freed memory and corrupts the heap when its thread
ends. Per-thread state that owns memory is an orun::ThreadOwned instead.

Usage: check_thread_locals.py NM OBJDUMP BINARY"""
import re
import subprocess
import sys

REGISTER = "__cxa_thread_atexit"


def registering_variables(objdump, binary):
    """The thread_local variables whose initialisation registers a destructor."""
    listing = subprocess.run([objdump, "-d", "--no-show-raw-insn", binary], check=True,
                             capture_output=True, text=True).stdout.splitlines()
    found = []
    for n, line in enumerate(listing):
        if f"<{REGISTER}>" not in line or not re.search(r"\b(call|jmp)\b", line):
            continue
        # The registration's object is the variable the lines before it look up.
        for before in reversed(listing[max(0, n - 12):n]):
            m = re.search(r"<__emutls_v\.([^>]+)>", before)
            if m:
                found.append(m.group(1))
                break
        else:
            found.append(line.strip())
    return found


def main(nm, objdump, binary):
    symbols = subprocess.run([nm, binary], check=True, capture_output=True, text=True).stdout
    if not re.search(rf"\b{REGISTER}\b", symbols):
        return 0
    names = registering_variables(objdump, binary)
    demangled = subprocess.run(["c++filt"], input="\n".join(names), capture_output=True,
                               text=True).stdout if names else ""
    print(f"{binary}: thread_local objects with a destructor (make each an orun::ThreadOwned):")
    print(demangled or "\n".join(names) or "  (the registering code was not found)")
    return 1


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    sys.exit(main(*sys.argv[1:]))
