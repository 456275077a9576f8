#!/usr/bin/env bash
# Builds the native preset and runs velra_bench, then prints one line per pair:
# the pair, our time, the host reference's time and the ratio ours / reference
# (1.00: as fast; below 1: ours is faster). A time is the fastest of the
# repetitions in processor time per iteration: other work on the machine only
# ever adds to a repetition, so the fastest is the steadiest figure. Each pair
# runs on its own, its two sides interleaved: first 5 repetitions, and 10 more
# where a side's two fastest repetitions differ by more than 2% (the pair is not
# steady yet). A progress line per pair goes to standard error. Extra arguments
# go to the benchmark program (for example --benchmark_filter=memcpy).
set -euo pipefail
cd "$(dirname "$0")/.."

export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}"
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros}"
cmake --preset linux >/dev/null
cmake --build --preset linux --target velra_bench >/dev/null

# One processor for the whole run, so that no pair pays for a move between them.
pin=()
if command -v taskset >/dev/null; then pin=(taskset -c "$(($(nproc) - 1))"); fi
python3 - build/linux/bench/velra_bench "${pin[@]}" -- "$@" <<'PY'
import json
import os
import re
import subprocess
import sys
import tempfile

args = sys.argv[1:]
split = args.index("--")
program, pin, extra = args[0], args[1:split], args[split + 1:]
to_ns = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}
FIRST, MORE, STEADY = 5, 10, 0.02

listed = subprocess.run(pin + [program, "--benchmark_list_tests=true"] + extra, check=True,
                        capture_output=True, text=True).stdout.split()
rank = {name: i for i, name in enumerate(listed)}  # the order the program registers
# A pair's two sides run together; a benchmark of no pair runs alone.
groups = {}
for name in listed:
    key = name.replace("/ours", "", 1).replace("/host", "", 1)
    groups.setdefault(key, []).append(name)

status = 0
CONTEXT_RE = re.compile(r"^(\d{4}-\d\d-\d\dT|Running |Run on |CPU Caches:|  L\d |Load Average:|"
                        r"\*\*\*WARNING\*\*\*)")
context_seen = set()
runs = []  # every repetition of every benchmark, in run order
order = {}
times = {}


def run(names, repetitions):
    global status
    pattern = "^(" + "|".join(re.escape(n) for n in names) + ")$"
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        code = subprocess.run(
            pin + [program, f"--benchmark_filter={pattern}",
                   f"--benchmark_repetitions={repetitions}", "--benchmark_min_time=0.1",
                   "--benchmark_enable_random_interleaving=true", "--benchmark_out_format=json",
                   f"--benchmark_out={out.name}"] + extra, stdout=subprocess.DEVNULL,
            stderr=subprocess.PIPE, text=True)
        if code.returncode:
            status = code.returncode
        # the machine description the library prints before each run is shown once
        for line in code.stderr.splitlines():
            if context_seen and CONTEXT_RE.match(line):
                continue
            print(line, file=sys.stderr)
        context_seen.add(True)
        try:
            data = json.load(open(out.name))
        except ValueError:
            return
    for r in data.get("benchmarks", []):
        if r.get("run_type") != "iteration" or r.get("error_occurred"):
            continue
        name = r["run_name"]
        order.setdefault(name, len(order))
        times.setdefault(name, []).append(r["cpu_time"] * to_ns[r["time_unit"]])
        runs.append(r)


def steady(names):
    for name in names:
        t = sorted(times.get(name, []))
        if len(t) < 2 or t[1] > t[0] * (1 + STEADY):
            return False
    return True


for index, (key, names) in enumerate(groups.items(), 1):
    run(names, FIRST)
    extra_runs = ""
    if not steady(names):
        run(names, MORE)
        extra_runs = f", {FIRST + MORE} repetitions"
    print(f"[{index}/{len(groups)}] {key}{extra_runs}", file=sys.stderr, flush=True)

fastest = {name: min(t) for name, t in times.items()}


def show(ns):
    for unit, scale in (("s", 1e9), ("ms", 1e6), ("us", 1e3)):
        if ns >= scale:
            return f"{ns / scale:.2f} {unit}"
    return f"{ns:.2f} ns"


print("ratio = ours / reference (fastest repetition, processor time; below 1.00 ours is faster)")
print(f"{'pair':<26} {'ours':>12} {'reference':>12} {'ratio':>7} {'extra':>12}")
for name in sorted(order, key=lambda n: (rank.get(n, len(rank)), order[n])):
    if "/ours" not in name:
        continue
    reference = name.replace("/ours", "/host", 1)
    if reference not in fastest:
        continue
    ours, host = fastest[name], fastest[reference]
    pair = name.replace("/ours", "", 1)
    extra = ours - host
    sign = "-" if extra < 0 else "+"
    print(f"{pair:<26} {show(ours):>12} {show(host):>12} {ours / host:>7.2f} "
          f"{sign + show(abs(extra)):>12}")

# A wrapper's cost with its diagnostic flag on is no pair: its time per call.
for name in sorted(order, key=lambda n: (rank.get(n, len(rank)), order[n])):
    if name.endswith("/flag_on"):
        print(f"{name}: {show(fastest[name])} per call with the flag on")

# The paced frames are no pair: their mean period against the display's.
for r in runs:
    if r.get("run_name", "").startswith("paced_frames"):
        error = r["period_error_ms"]
        print(f"paced frames: mean period {r['period_ms']:.3f} ms, error {error:+.3f} ms "
              f"against 16.667 ms (goal within 0.5 ms)")
# The frames on a slow disk are no pair: the longest frame of a save or a
# photo store over every repetition against a frame that waits for one sync
# (each sync slowed).
slow = {}
for r in runs:
    if r.get("run_name", "").startswith("slow_sync_frames/") and "longest_frame_ms" in r:
        longest, sync = slow.get(r["run_name"], (0.0, float("inf")))
        slow[r["run_name"]] = (max(longest, r["longest_frame_ms"]), min(sync, r["sync_frame_ms"]))
for name, (longest, sync) in slow.items():
    print(f"{name}: longest frame {longest:.3f} ms, a frame waiting for one slowed sync "
          f"{sync:.3f} ms, ratio {longest / sync:.2f} (goal: below 1.00)")
# A pair whose output differed from its reference is named by the program and
# printed without a ratio; the run then fails.
sys.exit(status)
PY
