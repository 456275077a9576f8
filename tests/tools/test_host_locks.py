#!/usr/bin/env python3
"""Checks that every lock and condition variable of the runtime, the game, the
host code, the launcher and their tests and benchmarks is a host one (orun/host_sync.h): the standard
types sit on the Windows build's POSIX threads layer, whose mutex can lose the
wake-up of the first thread that contends for it. Only host_sync.h and its
Windows implementation may name them. The logging library's "_mt" sinks lock
with the standard mutex inside; ours write through sinks over HostMutex."""
import os
import re
import unittest

from source_scan import scan

ALLOWED = {
    os.path.join("runtime", "include", "orun", "host_sync.h"),
    os.path.join("runtime", "src", "win32", "host_sync_win32.cpp"),
}
STANDARD_LOCK = re.compile(
    r"\bstd::(?:recursive_|timed_|recursive_timed_|shared_|shared_timed_)?mutex\b"
    r"|\bstd::condition_variable(?:_any)?\b"
    r"|\b\w+_sink_mt\b|\bspdlog::\w+_mt\s*[<(]")


def offending_lines(text):
    """The 1-based numbers of the lines that name a standard lock."""
    return [n for n, line in enumerate(text.splitlines(), 1) if STANDARD_LOCK.search(line)]


class HostLocksTest(unittest.TestCase):
    def test_the_pattern_tells_standard_locks_from_host_ones(self):
        text = "\n".join([
            "std::mutex a;",                                  # 1
            "static std::recursive_mutex b;",                 # 2
            "std::shared_mutex c;",                           # 3
            "std::condition_variable_any d;",                 # 4
            "orun::HostMutex e; std::lock_guard lock(e);",    # 5
            "spdlog::sinks::base_sink<std::mutex>",           # 6
            "auto s = std::make_shared<stderr_color_sink_mt>();",  # 7
            "auto s = std::make_shared<stderr_color_sink_st>();",  # 8
            "std::unique_lock<orun::HostMutex> hold(e); std::shared_lock r(f);",  # 9
            "my_std::mutexes g;",                             # 10
        ])
        self.assertEqual(offending_lines(text), [1, 2, 3, 4, 6, 7])

    def test_no_standard_lock_outside_host_sync(self):
        found = scan(offending_lines, ALLOWED)
        self.assertEqual(found, [], "standard locks outside orun/host_sync.h:\n" + "\n".join(found))


if __name__ == "__main__":
    unittest.main()
