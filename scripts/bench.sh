#!/usr/bin/env bash
# Builds the native preset and runs velra_bench, then prints one line per pair:
# the pair, our time, the host reference's time and the ratio ours / reference
# (1.00: as fast; below 1: ours is faster). A time is the fastest of the
# repetitions in processor time per iteration: other work on the machine only
# ever adds to a repetition, so the fastest is the steadiest figure. Extra
# arguments go to the benchmark program (for example --benchmark_filter=memcpy).
set -euo pipefail
cd "$(dirname "$0")/.."

export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}"
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros}"
cmake --preset linux >/dev/null
cmake --build --preset linux --target velra_bench >/dev/null

results=$(mktemp)
trap 'rm -f "$results"' EXIT
# One processor for the whole run, so that no pair pays for a move between them.
pin=()
status=0
if command -v taskset >/dev/null; then pin=(taskset -c "$(($(nproc) - 1))"); fi
"${pin[@]}" build/linux/bench/velra_bench --benchmark_repetitions=15 --benchmark_min_time=0.1 \
  --benchmark_enable_random_interleaving=true --benchmark_out_format=json \
  --benchmark_out="$results" "$@" >/dev/null || status=$?

python3 - "$results" <<'PY'
import json
import sys

to_ns = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}
fastest = {}
order = {}
for run in json.load(open(sys.argv[1]))["benchmarks"]:
    if run.get("run_type") != "iteration" or run.get("error_occurred"):
        continue
    name = run["run_name"]
    ns = run["cpu_time"] * to_ns[run["time_unit"]]
    fastest[name] = min(ns, fastest.get(name, ns))
    # Repetitions run interleaved; print in the order the program registers.
    order[name] = (run["family_index"], run["per_family_instance_index"])


def show(ns):
    for unit, scale in (("s", 1e9), ("ms", 1e6), ("us", 1e3)):
        if ns >= scale:
            return f"{ns / scale:.2f} {unit}"
    return f"{ns:.2f} ns"


print("ratio = ours / reference (fastest repetition, processor time; below 1.00 ours is faster)")
print(f"{'pair':<26} {'ours':>12} {'reference':>12} {'ratio':>7} {'extra':>12}")
for name in sorted(order, key=order.get):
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
for name in sorted(order, key=order.get):
    if name.endswith("/flag_on"):
        print(f"{name}: {show(fastest[name])} per call with the flag on")

# The paced frames are no pair: their mean period against the display's.
for run in json.load(open(sys.argv[1]))["benchmarks"]:
    if run.get("run_name", "").startswith("paced_frames") and run.get("run_type") == "iteration" \
            and not run.get("error_occurred"):
        error = run["period_error_ms"]
        print(f"paced frames: mean period {run['period_ms']:.3f} ms, error {error:+.3f} ms "
              f"against 16.667 ms (goal within 0.5 ms)")
PY
# A pair whose output differed from its reference is named above by the
# program and printed without a ratio; the command then fails.
exit "$status"
