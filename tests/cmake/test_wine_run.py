#!/usr/bin/env python3
"""Checks cmake/wine_run.sh, the wrapper that runs the Windows tests under
Wine, with a stand-in `wine` first on PATH: an attempt in which Wine did not
start the program (its start-up message alone, exit code 1) is run again, at
most three attempts in all; every other end passes through after one run,
also when a Wine process the program started printed that message."""
import os
import subprocess
import tempfile
import unittest

WRAPPER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "cmake",
                       "wine_run.sh")
MESSAGE = "0124:err:virtual:map_user_shared_data failed to map the shared user data"

# Each attempt runs the next line of the plan: its standard output, its
# standard error (\n between lines) and its exit code, tab-separated.
STAND_IN = r"""#!/bin/sh
n=$(cat "$STAND_IN_DIR/attempts")
n=$((n + 1))
echo "$n" > "$STAND_IN_DIR/attempts"
echo "$*" > "$STAND_IN_DIR/args"
line=$(sed -n "${n}p" "$STAND_IN_DIR/plan")
out=$(printf '%s' "$line" | cut -f1)
err=$(printf '%s' "$line" | cut -f2)
code=$(printf '%s' "$line" | cut -f3)
[ -n "$out" ] && printf '%b\n' "$out"
[ -n "$err" ] && printf '%b\n' "$err" >&2
exit "$code"
"""


def attempt(out="", err="", code=0):
    """One line of a plan; a line break of the output is written as \\n."""
    return "\t".join([out.replace("\n", "\\n"), err.replace("\n", "\\n"), str(code)])


STARTUP_FAILURE = attempt(err=MESSAGE, code=1)
PASSING = attempt(out="[  PASSED  ] 1 test.")


class WineRunTest(unittest.TestCase):
    def run_plan(self, plan):
        """Runs the wrapper over the plan: (exit code, attempts, stdout, stderr)."""
        with tempfile.TemporaryDirectory() as folder:
            wine = os.path.join(folder, "wine")
            with open(wine, "w") as f:
                f.write(STAND_IN)
            os.chmod(wine, 0o755)
            with open(os.path.join(folder, "plan"), "w") as f:
                f.write("\n".join(plan) + "\n")
            with open(os.path.join(folder, "attempts"), "w") as f:
                f.write("0\n")
            env = dict(os.environ, PATH=folder + os.pathsep + os.environ["PATH"],
                       STAND_IN_DIR=folder, WINEDEBUG="-all")
            done = subprocess.run(["bash", WRAPPER, "tests.exe", "--gtest_brief=1"], env=env,
                                  capture_output=True, text=True, stdin=subprocess.DEVNULL,
                                  timeout=120)
            with open(os.path.join(folder, "attempts")) as f:
                attempts = int(f.read())
            with open(os.path.join(folder, "args")) as f:
                self.assertEqual(f.read().strip(), "tests.exe --gtest_brief=1")
            return done.returncode, attempts, done.stdout, done.stderr

    def test_a_program_that_ran_and_failed_ends_once_whatever_its_children_printed(self):
        cases = {
            "output on stdout": attempt(out="[==========] Running 1 test.\n[  FAILED  ] 1 test.",
                                        err=MESSAGE, code=1),
            "output on stderr only": attempt(err="smoke test failed: no window\n" + MESSAGE,
                                             code=1),
        }
        for name, run in cases.items():
            with self.subTest(name):
                code, attempts, out, err = self.run_plan([run, PASSING])
                self.assertEqual((code, attempts), (1, 1))
                self.assertNotIn("did not start", err)
                self.assertIn(MESSAGE, err)
                self.assertNotIn("PASSED", out)

    def test_a_start_up_failure_alone_is_run_again_up_to_three_attempts(self):
        code, attempts, out, err = self.run_plan([STARTUP_FAILURE, STARTUP_FAILURE, PASSING])
        self.assertEqual((code, attempts), (0, 3))
        self.assertEqual(out, "[  PASSED  ] 1 test.\n")
        self.assertIn("Wine did not start the program (attempt 2 of 3)", err)

        code, attempts, _, err = self.run_plan([STARTUP_FAILURE] * 3 + [PASSING])
        self.assertEqual((code, attempts), (1, 3))
        self.assertIn("Wine did not start the program (attempt 3 of 3)", err)

    def test_an_ordinary_end_passes_through_after_one_run(self):
        cases = {
            "failure with code 1": attempt(out="[  FAILED  ] 1 test.", code=1),
            "failure with another code": attempt(out="[  FAILED  ] 1 test.", err=MESSAGE, code=3),
            "success": PASSING,
        }
        for name, run in cases.items():
            with self.subTest(name):
                expected = int(run.split("\t")[2])
                code, attempts, out, err = self.run_plan([run, PASSING, PASSING])
                self.assertEqual((code, attempts), (expected, 1))
                self.assertEqual(out, run.split("\t")[0].replace("\\n", "\n") + "\n")
                self.assertNotIn("did not start", err)


if __name__ == "__main__":
    unittest.main()
