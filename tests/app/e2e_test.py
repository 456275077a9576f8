#!/usr/bin/env python3
"""End-to-end runs of the built game executable: natively, or velra.exe under Wine.

Each case runs the program in a scratch folder that holds a copy of it (so that
velra.toml and the logs folder sit beside the executable) and checks its exit
code and what it wrote to stderr and to logs/velra.log.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xex_builder  # noqa: E402

TIMEOUT = 120


class Runner:
    def __init__(self, exe, wine):
        self.scratch = tempfile.mkdtemp(prefix="velra-e2e-")
        self.exe = os.path.join(self.scratch, os.path.basename(exe))
        shutil.copy2(exe, self.exe)
        self.wine = wine
        self.failures = []

    def path_arg(self, path):
        """A host path as the program sees it."""
        if not self.wine:
            return path
        out = subprocess.run(["winepath", "-w", path], capture_output=True, text=True,
                             timeout=TIMEOUT)
        return out.stdout.strip() or path

    def launcher_args(self, launcher_line, folder):
        """The arguments with which the launcher in folder starts the game, its
        own program path left out."""
        cmd = [launcher_line, self.path_arg(folder)]
        if self.wine:
            cmd = [self.wine] + cmd
        env = dict(os.environ, WINEDEBUG="-all")
        out = subprocess.run(cmd, capture_output=True, env=env, stdin=subprocess.DEVNULL,
                             timeout=TIMEOUT, check=True)
        lines = out.stdout.decode("utf-8").splitlines()
        return lines[1:]

    def run(self, args, display=False):
        env = dict(os.environ)
        env.pop("DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
        cmd = [self.exe] + args
        if self.wine:
            env.setdefault("WINEDEBUG", "-all")
            env.setdefault("WINEDLLOVERRIDES", "mscoree,mshtml=")
            cmd = [self.wine] + cmd
            if display and shutil.which("xvfb-run"):
                cmd = ["xvfb-run", "-a"] + cmd
        log_path = os.path.join(self.scratch, "logs", "velra.log")
        if os.path.exists(log_path):
            os.remove(log_path)
        # Output goes to a file, not a pipe: helper processes that Wine starts
        # on the first run inherit the handles and would keep a pipe open.
        with tempfile.TemporaryFile() as out:
            try:
                code = subprocess.run(cmd, cwd=self.scratch, env=env, stdin=subprocess.DEVNULL,
                                      stdout=out, stderr=out, timeout=TIMEOUT).returncode
            except subprocess.TimeoutExpired:
                code = "timeout"
            out.seek(0)
            err = out.read().decode("utf-8", "replace")
        log = ""
        if os.path.exists(log_path):
            with open(log_path, encoding="utf-8", errors="replace") as f:
                log = f.read()
        return code, err + log

    def check(self, name, args, code, present=(), absent=(), display=False):
        got_code, text = self.run(args, display)
        problems = []
        if got_code != code:
            problems.append(f"exit code {got_code}, expected {code}")
        problems += [f"missing {p!r}" for p in present if p not in text]
        problems += [f"unexpected {a!r}" for a in absent if a in text]
        status = "ok" if not problems else "FAILED"
        print(f"[{status}] {name}")
        if problems:
            self.failures.append(name)
            for p in problems:
                print("    " + p)
            print("    --- output ---\n" + "\n".join("    " + l for l in text.splitlines()[-30:]))

    def write_config(self, text):
        with open(os.path.join(self.scratch, "velra.toml"), "w", encoding="utf-8") as f:
            f.write(text)

    def remove_config(self):
        path = os.path.join(self.scratch, "velra.toml")
        if os.path.exists(path):
            os.remove(path)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--launcher-line", required=True,
                        help="program that prints the launcher's default game arguments")
    parser.add_argument("--wine", nargs="?", const="wine", default=None,
                        help="run under Wine, through this command (default: wine)")
    opts = parser.parse_args()

    r = Runner(opts.exe, opts.wine)
    try:
        empty_root = os.path.join(r.scratch, "empty")
        os.makedirs(empty_root)
        bad_root = os.path.join(r.scratch, "bad")
        os.makedirs(bad_root)
        with open(os.path.join(bad_root, "default.xex"), "wb") as f:
            f.write(b"not an executable")
        good_root = os.path.join(r.scratch, "g\u00e4me files")  # a non-ASCII path
        os.makedirs(good_root)
        with open(os.path.join(good_root, "default.xex"), "wb") as f:
            f.write(xex_builder.build_xex(b"\x11" * 0x2000))
        missing = os.path.join(r.scratch, "missing")

        r.check("no arguments", [], 1, ["--game_data_root was not provided."])
        r.check("missing root", ["--game_data_root=" + r.path_arg(missing)], 1,
                ["--game_data_root does not exist: " + r.path_arg(missing)])
        r.check("empty root", ["--game_data_root=" + r.path_arg(empty_root)], 1,
                ["Entrypoint XEX not found: "])
        r.check("bad xex", ["--game_data_root=" + r.path_arg(bad_root)], 1,
                ["Failed to load XEX (game:\\default.xex): C000007B"])
        r.check("gpu plugin", ["--game_data_root=" + r.path_arg(good_root), "--gpu_plugin=xenos"],
                1, ["Failed to load GPU plugin 'xenos'. See log for details."])
        r.check("small xex runs",
                ["--game_data_root=" + r.path_arg(good_root), "--gpu_plugin=",
                 "--velra_shadow_quality=2", "--gpu_backend=any"],
                0, ["Loaded game:\\default.xex: title 4D5307E6", "Execution complete"],
                ["Unknown flag", "Failed"], display=True)

        # The launcher's default command line: the runtime knows every option,
        # so the one message that matters is the plugin's; without the plugin
        # the game runs, and an option that names no flag still gets its error.
        launcher_folder = os.path.join(r.scratch, "launcher")
        launcher_root = os.path.join(launcher_folder, "extracted game files here")
        os.makedirs(launcher_root)
        shutil.copy2(os.path.join(good_root, "default.xex"), launcher_root)
        launcher_args = r.launcher_args(opts.launcher_line, launcher_folder)
        r.check("launcher command line", launcher_args, 1,
                ["Failed to load GPU plugin 'xenos'. See log for details.",
                 "Flag 'vsync' = 'true' has no effect in this runtime"],
                ["Unknown flag", "Invalid value", "Refusing to register"])
        r.check("launcher command line without the plugin",
                launcher_args + ["--gpu_plugin=", "--velra_no_such_flag=1"], 0,
                ["Unknown flag 'velra_no_such_flag' (command line); ignored",
                 "Loaded game:\\default.xex: title 4D5307E6", "Execution complete"],
                ["Unknown flag '" + a[2:].split("=")[0] + "'" for a in launcher_args] +
                ["Invalid value", "Failed"], display=True)

        r.write_config('log_level = "debug"\n[log_levels]\ncpu = "off"\n')
        r.check("config file levels", ["--game_data_root=" + r.path_arg(good_root)], 0,
                ["Loaded config: velra.toml", "velra starting", "Execution complete"],
                ["resolves to no function"])
        r.check("command line wins over the config file",
                ["--game_data_root=" + r.path_arg(good_root), "--log_level=warn"], 0,
                [], ["velra starting", "Execution complete"])
        r.remove_config()
    finally:
        shutil.rmtree(r.scratch, ignore_errors=True)
    if r.failures:
        print(f"{len(r.failures)} case(s) failed: {', '.join(r.failures)}")
        return 1
    print("all cases passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
