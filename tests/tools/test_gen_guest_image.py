#!/usr/bin/env python3
"""Checks the guest image generator: its refusals (a doubled body, a doubled
hook, a hook without a body and lower-case addresses fail the build), the
per-source declarations, the function index with its count line, the bodies
it writes from data files (malformed and doubled rows fail the build with the
data file and line) and the hooks it writes from data files of the hook form
(which meet the hand-written hooks' refusals in the table step), and the
refusals of calls that would bypass a hook: a host form of a hooked routine,
a translated body called past its table entry."""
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

    def test_host_form_of_a_hooked_routine(self):
        # A host form stands in for an unhooked routine; once a hand-written
        # hook claims the routine, its host loops would bypass the hook.
        body = ("PPC_FUNC_IMPL(__imp__sub_82410000) {}\nPPC_FUNC_IMPL(__imp__sub_82410010) {}\n"
                "VELRA_HOST_FORM(sub_82410010);\n")
        code, err, _ = run([body], [])
        self.assertEqual(code, 0, err)
        code, err, _ = run([body], ["PPC_FUNC(sub_82410000) {}\n"])
        self.assertEqual(code, 0, err)
        code, err, _ = run([body], ["\nPPC_FUNC(sub_82410010) {}\n"])
        self.assertNotEqual(code, 0)
        self.assertIn("b0.cpp:3: sub_82410010 is hooked in", err)
        self.assertIn("h0.cpp:2: its callers call sub_82410010, not its host form", err)
        code, err, _ = run(["PPC_FUNC_IMPL(__imp__sub_82410000) {}\n"
                            "VELRA_HOST_FORM(sub_82410020);\n"], [])
        self.assertNotEqual(code, 0)
        self.assertIn("b0.cpp:2: host form of sub_82410020, which has no translated body", err)

    def test_a_translated_body_called_past_its_table_entry(self):
        # Every caller calls sub_X: a body source that names __imp__sub_X
        # outside its definition skips the table entry and any hook over it,
        # hooked yet or not. Hooks call the body; a line comment may name it.
        callee = "PPC_FUNC_IMPL(__imp__sub_82410000) {}\n"
        through = ("PPC_FUNC_IMPL(__imp__sub_82410010) {\n  // not __imp__sub_82410000\n"
                   "  sub_82410000(ctx, base);\n}\n")
        past = "PPC_FUNC_IMPL(__imp__sub_82410010) {\n  __imp__sub_82410000(ctx, base);\n}\n"
        hook = "PPC_FUNC(sub_82410000) { __imp__sub_82410000(ctx, base); }\n"
        code, err, _ = run([callee, through], [hook])
        self.assertEqual(code, 0, err)
        for hooks in ([], [hook]):
            code, err, _ = run([callee, past], hooks)
            self.assertNotEqual(code, 0)
            self.assertIn("b1.cpp:2: __imp__sub_82410000 is called past its table entry: its "
                          "callers call sub_82410000", err)

    def test_sorted_output(self):
        code, _, table = run(["PPC_FUNC_IMPL(__imp__sub_82410008) {}\n"
                              "PPC_FUNC_IMPL(__imp__sub_82410004) {}\n"], [])
        self.assertEqual(code, 0)
        self.assertLess(table.index("0x82410004ull"), table.index("0x82410008ull"))
        self.assertIn("{0, nullptr}", table)


HEADER = ("# A family.\n@engine word_engine\n@row WordRow\n@include rows.h\n"
          "@namespace velra::x\n@comment Stores a word\n")


def read(path):
    with open(path) as f:
        return f.read()


def run_rows(data, hand_bodies=()):
    """data: {file name: text}. Runs the rows step, then (when it succeeds) the
    table and pch steps over the generated sources and the hand bodies.
    Returns (code, stderr, {generated name: text}, index text)."""
    with tempfile.TemporaryDirectory() as d:
        paths = []
        for fname, text in data.items():
            paths.append(os.path.join(d, fname))
            with open(paths[-1], "w") as f:
                f.write(text)
        out = os.path.join(d, "out")
        r = subprocess.run([sys.executable, GEN, "rows", "--root", d, "--out-dir", out] + paths,
                           capture_output=True, text=True)
        if r.returncode != 0:
            return r.returncode, r.stderr, {}, ""
        generated = {n: read(os.path.join(out, n)) for n in sorted(os.listdir(out))}
        bodies = [os.path.join(out, n) for n in generated if n.endswith(".cpp")]
        for i, text in enumerate(hand_bodies):
            bodies.append(os.path.join(d, f"hand{i}.cpp"))
            with open(bodies[-1], "w") as f:
                f.write(text)
        lst = os.path.join(d, "bodies.txt")
        with open(lst, "w") as f:
            f.write("\n".join(bodies) + "\n")
        index = os.path.join(d, "index.tsv")
        for mode in (["table", "--out-dir", os.path.join(d, "table")],
                     ["pch", "--consumers", lst, "--root", d, "--out-dir", os.path.join(d, "pch"),
                      "--index", index]):
            r = subprocess.run([sys.executable, GEN] + mode + ["--bodies", lst],
                               capture_output=True, text=True)
            if r.returncode != 0:
                return r.returncode, r.stderr, generated, ""
        return 0, "", generated, read(index)


class DataFileRows(unittest.TestCase):
    GOOD = HEADER + "routine,kind:WordKind,target:address,value:word,call:call\n" \
        "sub_82A07918,Plain,0x8398A550,7,\n" \
        "\n# a comment between rows\n" \
        "sub_82A07AF0,,0x8398A574,0x10,sub_829ECB08\n"

    def test_one_literal_body_per_row_and_the_member_list(self):
        code, err, gen, index = run_rows({"words.csv": self.GOOD})
        self.assertEqual(code, 0, err)
        src = gen["words.cpp"]
        self.assertIn("PPC_FUNC_IMPL(__imp__sub_82A07918) { word_engine(ctx, base, WordRow{"
                      ".kind = WordKind::Plain, .target = 0x8398A550u, .value = 0x00000007u}); }",
                      src)
        # an empty cell leaves its field to the default; a call names the routine
        self.assertIn("PPC_FUNC_IMPL(__imp__sub_82A07AF0) { word_engine(ctx, base, WordRow{"
                      ".target = 0x8398A574u, .value = 0x00000010u, .call = sub_829ECB08}); }",
                      src)
        self.assertIn('#include "rows.h"', src)
        self.assertIn("using namespace velra::x;", src)
        self.assertIn("{0x82A07918u, ::velra::x::WordRow{", src)
        self.assertIn("extern const std::span<const Member<::velra::x::WordRow>> words;",
                      gen["game_rows.h"])
        # the index names the data file and line of each row, with its comment
        rows = [line.split("\t") for line in index.splitlines()[1:]]
        self.assertEqual(rows[0][:2], ["82A07918", "words.csv:8"])
        self.assertEqual(rows[0][3], "Stores a word: kind Plain, target 0x8398A550, value 7.")
        self.assertEqual(rows[1][:2], ["82A07AF0", "words.csv:11"])

    def test_a_self_field_receives_the_routine_address_first(self):
        text = HEADER + "@self routine\nroutine,value:word\nsub_82A07918,7\nsub_82A07AF0,\n"
        code, err, gen, _ = run_rows({"words.csv": text})
        self.assertEqual(code, 0, err)
        src = gen["words.cpp"]
        self.assertIn("WordRow{.routine = 0x82A07918u, .value = 0x00000007u}", src)
        self.assertIn("WordRow{.routine = 0x82A07AF0u}", src)

    def test_a_name_field_receives_the_routine_name_after_the_address(self):
        text = HEADER + "@self routine\n@name site\nroutine,value:word\nsub_82A07918,7\n"
        code, err, gen, _ = run_rows({"words.csv": text})
        self.assertEqual(code, 0, err)
        self.assertIn('WordRow{.routine = 0x82A07918u, .site = "sub_82A07918", '
                      '.value = 0x00000007u}', gen["words.cpp"])

    def test_malformed_rows_stop_the_build_at_their_line(self):
        cases = [
            ("sub_82A07918,Plain,0x8398A550,7\n", "words.csv:8: 4 cells where"),
            ("sub_82a07918,Plain,0x8398A550,7,\n", "words.csv:8: 'sub_82a07918' is not a routine"),
            ("sub_82A07918,Plain,0x8398A55,7,\n", "words.csv:8: target: '0x8398A55' is not an"),
            ("sub_82A07918,Plain,0x8398A550,0x100000000,\n", "words.csv:8: value:"),
            ("sub_82A07918,Pl ain,0x8398A550,7,\n", "words.csv:8: kind:"),
            ("sub_82A07918,Plain,0x8398A550,7,ceil\n", "words.csv:8: call:"),
            ("sub_82A07918,Plain,0x8398A550,7,\nsub_82A07918,Plain,0x8398A554,7,\n",
             "words.csv:9: row sub_82A07918 already defined in words.csv:8"),
        ]
        for row, message in cases:
            with self.subTest(row=row):
                code, err, _, _ = run_rows({"words.csv": HEADER +
                                            "routine,kind:WordKind,target:address,value:word,"
                                            "call:call\n" + row})
                self.assertNotEqual(code, 0)
                self.assertIn(message, err)

    def test_malformed_files_stop_the_build(self):
        cases = [
            ("@engine e\nroutine,target:address\n", "'@row' missing"),
            (HEADER + "@engine again\nroutine\n", "given twice"),
            (HEADER + "target:address,routine\n", "first column must be 'routine'"),
            (HEADER + "routine,a:word,a:word\n", "named twice"),
            (HEADER + "routine\n@comment late\n", "after the column line"),
            (HEADER, "no column line"),
        ]
        for text, message in cases:
            with self.subTest(text=text):
                code, err, _, _ = run_rows({"f.csv": text})
                self.assertNotEqual(code, 0)
                self.assertIn(message, err)

    def test_doubled_across_data_files_and_hand_bodies(self):
        other = HEADER + "routine,target:address\nsub_82A08080,0x8398A57C\nsub_82A07918,0x8398A500\n"
        code, err, _, _ = run_rows({"words.csv": self.GOOD, "other.csv": other})
        self.assertNotEqual(code, 0)
        self.assertIn("other.csv:9: row sub_82A07918 already defined in words.csv:8", err)

        hand = "// By hand.\nPPC_FUNC_IMPL(__imp__sub_82A07AF0) {}\n"
        code, err, _, _ = run_rows({"words.csv": self.GOOD}, [hand])
        self.assertNotEqual(code, 0)
        self.assertIn("sub_82A07AF0 already defined in words.csv:11", err)


HOOK_HEADER = ("# Hooks of one engine.\n@form hook\n@engine held_words\n@row HeldRow\n"
               "@include held_rows.h\n@comment Holds words\n")


def run_hook_rows(data, bodies, hooks=()):
    """Runs the rows step over hook data files (member lists in hook_rows.h),
    then the table step with the generated hooks beside the hand-written ones.
    Returns (code, stderr, {generated name: text}, forwarders text)."""
    with tempfile.TemporaryDirectory() as d:
        def write(fname, text):
            path = os.path.join(d, fname)
            with open(path, "w") as f:
                f.write(text)
            return path
        paths = [write(n, t) for n, t in data.items()]
        out = os.path.join(d, "out")
        r = subprocess.run([sys.executable, GEN, "rows", "--root", d, "--out-dir", out,
                            "--header", "hook_rows.h"] + paths, capture_output=True, text=True)
        if r.returncode != 0:
            return r.returncode, r.stderr, {}, ""
        generated = {n: read(os.path.join(out, n)) for n in sorted(os.listdir(out))}
        hook_files = [os.path.join(out, n) for n in generated if n.endswith(".cpp")]
        hook_files += [write(f"hook{i}.cpp", t) for i, t in enumerate(hooks)]
        body_files = [write(f"body{i}.cpp", t) for i, t in enumerate(bodies)]
        b = write("bodies.txt", "\n".join(body_files) + "\n")
        h = write("hooks.txt", "\n".join(hook_files) + "\n")
        r = subprocess.run([sys.executable, GEN, "table", "--bodies", b, "--hooks", h,
                            "--out-dir", os.path.join(d, "table")], capture_output=True, text=True)
        if r.returncode != 0:
            return r.returncode, r.stderr, generated, ""
        return 0, "", generated, read(os.path.join(d, "table", "forwarders.cpp"))


class HookRows(unittest.TestCase):
    DATA = HOOK_HEADER + "routine,site:word,count:int\nsub_825A0FD8,0x825A0FD8,2\n" \
        "sub_826ACB20,,1\n"
    BODIES = ["PPC_FUNC_IMPL(__imp__sub_825A0FD8) {}\nPPC_FUNC_IMPL(__imp__sub_826ACB20) {}\n"
              "PPC_FUNC_IMPL(__imp__sub_82410000) {}\n"]

    def test_each_row_is_a_hook_over_its_body_and_claims_its_table_entry(self):
        code, err, gen, forwarders = run_hook_rows({"held.csv": self.DATA}, self.BODIES)
        self.assertEqual(code, 0, err)
        src = gen["held.cpp"]
        self.assertIn("PPC_FUNC(sub_825A0FD8) { held_words(ctx, base, HeldRow{.site = 0x825A0FD8u, "
                      ".count = int32_t{2}}, __imp__sub_825A0FD8); }", src)
        self.assertIn("PPC_FUNC(sub_826ACB20) { held_words(ctx, base, HeldRow{.count = int32_t{1}}, "
                      "__imp__sub_826ACB20); }", src)
        self.assertNotIn("PPC_FUNC_IMPL", src)
        self.assertIn('#include "hook_rows.h"', src)
        self.assertIn("{0x825A0FD8u, HeldRow{", src)  # the member list
        self.assertIn("extern const std::span<const Member<HeldRow>> held;", gen["hook_rows.h"])
        # the hooked routines get no forwarder; the others keep theirs
        self.assertNotIn("PPC_FUNC(sub_825A0FD8)", forwarders)
        self.assertNotIn("PPC_FUNC(sub_826ACB20)", forwarders)
        self.assertIn("PPC_FUNC(sub_82410000)", forwarders)

    def test_table_step_refuses_a_row_without_body_or_doubled_with_a_hand_hook(self):
        code, err, _, _ = run_hook_rows({"held.csv": self.DATA + "sub_82410004,,3\n"},
                                        self.BODIES)
        self.assertNotEqual(code, 0)
        self.assertIn("held.csv:10: hook sub_82410004 has no translated body", err)

        code, err, _, _ = run_hook_rows({"held.csv": self.DATA}, self.BODIES,
                                        ["PPC_FUNC(sub_826ACB20) {}\n"])
        self.assertNotEqual(code, 0)
        self.assertIn("hook sub_826ACB20 already defined in held.csv:9", err)

    def test_rows_step_refuses_doubled_hook_rows_and_unknown_forms(self):
        other = HOOK_HEADER + "routine,site:word\nsub_825A0FD8,0x1\n"
        code, err, _, _ = run_hook_rows({"held.csv": self.DATA, "more.csv": other}, self.BODIES)
        self.assertNotEqual(code, 0)
        self.assertIn("more.csv:8: hook row sub_825A0FD8 already defined in held.csv:8", err)

        bad = HOOK_HEADER.replace("@form hook", "@form wrapper") + "routine\n"
        code, err, _, _ = run_hook_rows({"bad.csv": bad}, self.BODIES)
        self.assertNotEqual(code, 0)
        self.assertIn("bad.csv:2: '@form wrapper' is not one of body, hook", err)

    def test_a_hook_row_meets_a_host_form_of_its_routine(self):
        bodies = [self.BODIES[0] + "VELRA_HOST_FORM(sub_826ACB20);\n"]
        code, err, _, _ = run_hook_rows({"held.csv": self.DATA}, bodies)
        self.assertNotEqual(code, 0)
        self.assertIn("sub_826ACB20 is hooked in held.csv:9: its callers call sub_826ACB20", err)

    def test_a_hook_row_and_a_body_row_of_one_routine_may_meet(self):
        body_family = HEADER + "routine,target:address\nsub_825A0FD8,0x8398A550\n"
        code, err, _, _ = run_rows({"words.csv": body_family, "held.csv": self.DATA})
        self.assertEqual(code, 0, err)


if __name__ == "__main__":
    unittest.main()
