#!/usr/bin/env python3
"""Checks that no code of the runtime, the game, the host code, the launcher
and their tests and benchmarks detaches a thread after its start. On the
Windows build's POSIX threads layer a thread that has ended before its creator
detaches it hands its record back twice, and the next thread created starts
without its routine. Threads that nobody joins start through
orun::StartDetachedThread (orun/host_thread.h), which creates them detached."""
import re
import unittest

from source_scan import scan

# A detach call on a thread object (std::thread, std::jthread) or through the
# threads layer itself.
DETACH = re.compile(r"(?:\.|->)\s*detach\s*\(\s*\)|\bpthread_detach\s*\(")


def offending_lines(text):
    """The 1-based numbers of the lines that detach a started thread."""
    return [n for n, line in enumerate(text.splitlines(), 1) if DETACH.search(line)]


class DetachedThreadsTest(unittest.TestCase):
    def test_the_pattern_finds_detaches_of_started_threads(self):
        text = "\n".join([
            "std::thread([] { run(); }).detach();",           # 1
            "worker.detach();",                               # 2
            "}).detach ( );",                                 # 3
            "holder->detach();",                              # 4
            "pthread_detach(pthread_self());",                # 5
            "(void)orun::StartDetachedThread([] { run(); });",  # 6
            "void detach() { clear(); }",                     # 7
            "run(ctx, base, kind.detach, part);",             # 8
            "detach();",                                      # 9
            "// a thread created detached",                   # 10
        ])
        self.assertEqual(offending_lines(text), [1, 2, 3, 4, 5])

    def test_no_thread_is_detached_after_its_start(self):
        found = scan(offending_lines)
        self.assertEqual(found, [], "threads detached after their start (use "
                         "orun::StartDetachedThread):\n" + "\n".join(found))


if __name__ == "__main__":
    unittest.main()
