#!/usr/bin/env python3
"""Configure-time packer of unity batches.

Reads a list of sources and writes batches of at most N sources of one folder:
<out-dir>/<folder>/batch_K.cpp, each including its members by relative path.
Two sources share a batch only when neither names at file scope what the other
declares at file scope or in the project headers it includes: file-local
helpers (an anonymous namespace's f32(), kZero, reset_state()) are common and
would clash or turn into ambiguous overloads. The names are read with a simple
rule (declarations that start in the first column, #define lines), so a clash
the rule misses is left out of the batches by its SKIP_UNITY_BUILD_INCLUSION
property. Prints one line per unit to compile: the source itself, or a batch
followed by a tab and its members separated by ",".

"""

import argparse
import os
import re
import sys

INCLUDE_RE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
DEFINE_RE = re.compile(r"^\s*#\s*define\s+([A-Za-z_]\w*)", re.M)
TYPE_RE = re.compile(r"^(?:template\s*<[^>]*>\s*)?(?:struct|class|union|enum(?:\s+class)?)\s+"
                     r"([A-Za-z_]\w*)", re.M)
# aliases: the same alias may be declared again for the same type
ALIAS_RE = re.compile(r"^(?:using\s+\w+\s*=|namespace\s+\w+\s*=|using\s+namespace\b|using\s+[\w:]+;)")
# a declaration that starts in the first column: the last plain name before
# "(", "=", "{", "[" or ";" (a qualified name's own part is no local name)
DECL_RE = re.compile(r"^(?![#/}{ \t])(?!(?:namespace|extern \"C\"|template)\b)"
                     r"[^\n(=;{]*?(?<![:\w])([A-Za-z_]\w*)\s*(?:\(|=|\{|\[|;)", re.M)
USING_RE = re.compile(r"^using\s+namespace\s+([\w:]+)\s*;", re.M)
MACRO_CALL_RE = re.compile(r"^[A-Z_][A-Z0-9_]*$")
SKIP_WORDS = {"namespace", "operator", "main", "static_assert", "return", "if", "for", "while", "switch"}


STRIP_RE = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)
NAMESPACE_OPEN_RE = re.compile(r"\bnamespace\s*([\w:]*)\s*(?:\[\[[^\]]*\]\]\s*)?$")
INTERNAL_RE = re.compile(r"^(?:static|constexpr|const|inline\s+constexpr|static\s+constexpr)\b")


def declared(line):
    if ALIAS_RE.match(line):
        return set()
    names = set(TYPE_RE.findall(line))
    if names:
        return names
    for name in DECL_RE.findall(line):
        if name not in SKIP_WORDS and not MACRO_CALL_RE.match(name):
            names.add(name)
    return names


def file_names(text, local_only):
    """Names declared at namespace scope in the first column: all of them
    (a header), or those of internal linkage (a source: an anonymous
    namespace's, static, constexpr and const ones), with #define names."""
    names = set(DEFINE_RE.findall(text))
    text = STRIP_RE.sub(lambda m: '""' if m.group(0)[:1] in "\"'" else " ", text)
    stack = []  # "anon", "ns" or "other" per open brace
    pending = ""
    for line in text.split("\n"):
        at_namespace_scope = all(kind != "other" for kind in stack)
        if at_namespace_scope and line[:1] not in ("", " ", "\t", "#", "}"):
            if not local_only or "anon" in stack or INTERNAL_RE.match(line):
                names |= declared(line)
        for ch in line:
            if ch == "{":
                m = NAMESPACE_OPEN_RE.search(pending)
                kind = ("ns" if m.group(1) else "anon") if m else "other"
                if kind == "other" and re.search(r'extern\s*""\s*$', pending):
                    kind = "ns"
                stack.append(kind)
                pending = ""
            elif ch == "}":
                if stack:
                    stack.pop()
                pending = ""
            elif ch == ";":
                pending = ""
            else:
                pending += ch
        pending += " "
        pending = pending[-200:]
    return names


class Reader:
    def __init__(self, include_dirs):
        self.include_dirs = include_dirs
        self.cache = {}

    def read(self, path):
        try:
            with open(path, encoding="utf-8", errors="replace") as f:
                return f.read()
        except OSError:
            return ""

    def resolve(self, name, here):
        for d in [here] + self.include_dirs:
            candidate = os.path.normpath(os.path.join(d, name))
            if os.path.isfile(candidate):
                return candidate
        return None

    def header_names(self, path, seen):
        """Names declared in a project header and the project headers it includes."""
        if path in self.cache:
            return self.cache[path]
        if path in seen:
            return set()
        seen.add(path)
        text = self.read(path)
        names = file_names(text, False)
        for inc in INCLUDE_RE.findall(text):
            found = self.resolve(inc, os.path.dirname(path))
            if found:
                names |= self.header_names(found, seen)
        self.cache[path] = names
        return names

    def source(self, path):
        text = self.read(path)
        own = file_names(text, True)
        # a using-directive at namespace scope opens its names to every later
        # member: such a source shares a batch only with sources that open
        # the same namespaces
        own.add("using:" + ",".join(sorted(set(USING_RE.findall(text)))))
        headers = set()
        for inc in INCLUDE_RE.findall(text):
            found = self.resolve(inc, os.path.dirname(path))
            if found:
                headers |= self.header_names(found, set())
        return own, headers


def write_if_changed(path, content):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == content:
                return
    except FileNotFoundError:
        pass
    with open(path, "w", encoding="utf-8") as f:
        f.write(content)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--sources", required=True, help="file listing the sources")
    parser.add_argument("--size", type=int, required=True, help="most sources in a batch")
    parser.add_argument("--out-dir", required=True)
    parser.add_argument("--root", required=True, help="source root")
    parser.add_argument("--build-root", required=True, help="build root")
    parser.add_argument("-I", dest="include_dirs", action="append", default=[])
    args = parser.parse_args(argv)

    reader = Reader([os.path.normpath(d) for d in args.include_dirs])
    with open(args.sources, encoding="utf-8") as f:
        sources = [line.strip() for line in f if line.strip()]
    folders = {}
    for source in sources:
        folders.setdefault(os.path.dirname(source), []).append(source)
    out = []
    for folder, members in folders.items():
        rel = os.path.relpath(folder, args.root)
        if rel.startswith(".."):
            rel = os.path.join("_build", os.path.relpath(folder, args.build_root))
        batches = []  # [members, own names, header names, using-directives]
        for source in members:
            own, headers = reader.source(source)
            using = {n for n in own if n.startswith("using:")}
            own -= using
            for batch in batches:
                if len(batch[0]) < args.size and batch[3] == using \
                        and not (own & (batch[1] | batch[2])) and not (batch[1] & headers):
                    batch[0].append(source)
                    batch[1] |= own
                    batch[2] |= headers
                    break
            else:
                batches.append([[source], set(own), set(headers), using])
        for index, batch in enumerate(batches):
            if len(batch[0]) == 1:
                out.append(batch[0][0])
                continue
            unit = os.path.join(args.out_dir, rel, f"batch_{index}.cpp")
            lines = ["// Generated at configure time: one compile for these sources; do not edit."]
            for member in batch[0]:
                lines.append(f'#include "{os.path.relpath(member, os.path.dirname(unit))}"')
            write_if_changed(unit, "\n".join(lines) + "\n")
            out.append(unit + "\t" + ",".join(batch[0]))
    print("\n".join(out))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
