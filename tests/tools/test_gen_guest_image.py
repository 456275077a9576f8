#!/usr/bin/env python3
"""Checks the guest image generator's refusals: a doubled body, a doubled hook,
a hook without a body and lower-case addresses fail the build."""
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
