"""The C++ sources of the runtime, the game, the host code, the launcher and
their tests and benchmarks, for the checks that keep a construct out of them."""
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
TREES = ("game", "src", "runtime", "launcher", "tests", "bench")
ENDINGS = (".h", ".hpp", ".cpp", ".cc", ".inl", ".inc")


def scan(offending_lines, allowed=()):
    """"path:line" for every line that offending_lines(text) names in a source
    file, the files whose paths (relative to the checkout) are in allowed
    passed over."""
    found = []
    for tree in TREES:
        for folder, _, names in os.walk(os.path.join(ROOT, tree)):
            for name in names:
                if not name.endswith(ENDINGS):
                    continue
                path = os.path.join(folder, name)
                rel = os.path.relpath(path, ROOT)
                if rel in allowed:
                    continue
                with open(path, encoding="utf-8", errors="replace") as f:
                    for n in offending_lines(f.read()):
                        found.append(f"{rel}:{n}")
    return found
