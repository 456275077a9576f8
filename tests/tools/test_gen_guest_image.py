#!/usr/bin/env python3
"""Checks the guest image generator: its refusals (a doubled body, a doubled
hook, a hook without a body and lower-case addresses fail the build), the
per-source declarations, and the function index with its count line."""
import os
import subprocess
import sys
import tempfile
import unittest

GEN = os.path.join(os.path.dirname(__file__), "..", "..", "tools", "gen_guest_image.py")


def run(bodies, hooks):
    with tempfile.TemporaryDirectory() as d:
        def write_set(name, files):
            paths = []
            for i, text in enumerate(files):
                p = os.path.join(d, f"{name}{i}.cpp")
                with open(p, "w") as f:
                    f.write(text)
                paths.append(p)
            lst = os.path.join(d, f"{name}.txt")
            with open(lst, "w") as f:
                f.write("\n".join(paths) + "\n")
            return lst
        b = write_set("b", bodies)
        h = write_set("h", hooks)
        r = subprocess.run([sys.executable, GEN, "table", "--bodies", b, "--hooks", h,
                            "--out-dir", os.path.join(d, "out")],
                           capture_output=True, text=True)
        table = ""
        if r.returncode == 0:
            with open(os.path.join(d, "out", "function_table.cpp")) as f:
                table = f.read()
        return r.returncode, r.stderr, table


def run_pch(files, consumers, headers=()):
    """files: {name: text}; consumers/headers: names. Returns (code, stdout,
    {consumer: declarations}, index text)."""
    with tempfile.TemporaryDirectory() as d:
        for fname, text in files.items():
            with open(os.path.join(d, fname), "w") as f:
                f.write(text)

        def listing(name, names):
            lst = os.path.join(d, name)
            with open(lst, "w") as f:
                f.write("\n".join(os.path.join(d, n) for n in names) + "\n")
            return lst
        bodies = [n for n in files if n.endswith(".cpp")]
        out = os.path.join(d, "out")
        r = subprocess.run([sys.executable, GEN, "pch", "--bodies", listing("b.txt", bodies),
                            "--consumers", listing("c.txt", consumers),
                            "--headers", listing("h.txt", headers), "--root", d,
                            "--out-dir", out, "--index", os.path.join(out, "index.tsv")],
                           capture_output=True, text=True)
        decls, index = {}, ""
        if r.returncode == 0:
            for c in consumers:
                with open(os.path.join(out, c, "velra_pch.h")) as f:
                    decls[c] = f.read()
            with open(os.path.join(out, "index.tsv")) as f:
                index = f.read()
        return r.returncode, r.stdout, decls, index


class Declarations(unittest.TestCase):
    FILES = {
        "a.cpp": "// Adds two words.\n// More words.\nPPC_FUNC_IMPL(__imp__sub_82410000) {\n"
                 "  sub_82410010(ctx, base);\n}\n",
        "b.cpp": "\n// Not built yet.\nPPC_FUNC_IMPL(__imp__sub_82410010) {\n"
                 "  velra::game::unbuilt_routine(ctx, base, 0x82410010);\n}\n"
                 "PPC_FUNC_IMPL(__imp__sub_82410020) { }\n",
        "shared.h": "inline void helper(PPCContext& ctx, uint8_t* base) { sub_82410020(ctx, base); }\n",
        "test.cpp": "TEST(X, Y) { __imp__sub_82410000(ctx, base); sub_8241FFF0(ctx, base); }\n",
    }

    def test_each_source_declares_what_it_and_the_shared_headers_name(self):
        code, _, decls, _ = run_pch(self.FILES, ["a.cpp", "test.cpp"], ["shared.h"])
        self.assertEqual(code, 0)
        a, t = decls["a.cpp"], decls["test.cpp"]
        self.assertIn("PPC_EXTERN_FUNC(sub_82410010);", a)
        self.assertIn("PPC_EXTERN_FUNC(sub_82410020);", a)    # through the shared header
        self.assertIn("PPC_EXTERN_FUNC(__imp__sub_82410000);", t)
        self.assertNotIn("sub_82410010", t)                   # named by a.cpp only
        self.assertNotIn("sub_8241FFF0", t)                   # no body: left to the compiler

    def test_index_and_count_line(self):
        code, out, _, index = run_pch(self.FILES, ["a.cpp"])
        self.assertEqual(code, 0)
        self.assertIn("3 guest bodies, 1 least forms", out)
        rows = [line.split("\t") for line in index.splitlines()[1:]]
        self.assertEqual(rows[0], ["82410000", "a.cpp:3", "", "Adds two words."])
        self.assertEqual(rows[1], ["82410010", "b.cpp:3", "least", "Not built yet."])
        self.assertEqual(rows[2][:3], ["82410020", "b.cpp:6", ""])


class GeneratorRefusals(unittest.TestCase):
    def test_doubled_body(self):
        code, err, _ = run(["PPC_FUNC_IMPL(__imp__sub_82410000) {}\n",
                            "PPC_FUNC_IMPL(__imp__sub_82410000) {}\n"], [])
        self.assertNotEqual(code, 0)
        self.assertIn("sub_82410000 already defined", err)

    def test_doubled_hook(self):
        code, err, _ = run(["PPC_FUNC_IMPL(__imp__sub_82410000) {}\n"],
                           ["PPC_FUNC(sub_82410000) {}\n", "PPC_FUNC(sub_82410000) {}\n"])
        self.assertNotEqual(code, 0)

    def test_hook_without_body(self):
        code, err, _ = run(["PPC_FUNC_IMPL(__imp__sub_82410000) {}\n"],
                           ["PPC_FUNC(sub_82410004) {}\n"])
        self.assertNotEqual(code, 0)
        self.assertIn("no translated body", err)

    def test_lower_case_address(self):
        code, err, _ = run(["PPC_FUNC_IMPL(__imp__sub_8241000a) {}\n"], [])
        self.assertNotEqual(code, 0)

    def test_sorted_output(self):
        code, _, table = run(["PPC_FUNC_IMPL(__imp__sub_82410008) {}\n"
                              "PPC_FUNC_IMPL(__imp__sub_82410004) {}\n"], [])
        self.assertEqual(code, 0)
        self.assertLess(table.index("0x82410004ull"), table.index("0x82410008ull"))
        self.assertIn("{0, nullptr}", table)


if __name__ == "__main__":
    unittest.main()
