#!/usr/bin/env bash
# What a chain of eight filter sections adds to the physical model's sweep of
# 10,000 points (bench/filters_bench.cpp), in an optimized build folder (made
# and brought up to date first). Usage: bench/filters_bench.sh [BUILD_DIR]
# RUNS (25) sets how many pairs are timed.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../build-release}"
if [[ ! -f $build/CMakeCache.txt ]]; then
  cmake -S "$here/.." -B "$build" -DCMAKE_BUILD_TYPE=Release -DSONAVENT_TESTS=OFF >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target sonavent_bench >/dev/null
# The two are timed in pairs, one right after the other, and the share is the
# median of the pairs' ratios: a shared machine slows down and speeds up for
# minutes at a time, which a pair meets alike where two long series would not.
for _ in $(seq "${RUNS:-25}"); do
  "$build/bench/sonavent_bench" --benchmark_filter='^filters/' --benchmark_format=json \
    --benchmark_min_time=0.05 2>/dev/null
done | python3 -c '
import json, statistics, sys
# One JSON document a run, one after another.
text, decoder, at, pairs = sys.stdin.read(), json.JSONDecoder(), 0, []
while True:
    while at < len(text) and text[at].isspace():
        at += 1
    if at == len(text):
        break
    run, at = decoder.raw_decode(text, at)
    times = {b["run_name"]: b["real_time"] for b in run["benchmarks"]}
    pairs.append((times["filters/sweep_10000_points"],
                  times["filters/sweep_10000_points_eight_sections"]))
ratios = [chain / bare for bare, chain in pairs]
low, _, high = statistics.quantiles(ratios, n=4)
print(f"sweep, 10,000 points:                   {statistics.median(b for b, _ in pairs):8.3f} ms")
print(f"sweep and eight sections, 10,000 points: {statistics.median(c for _, c in pairs):8.3f} ms")
print(f"the chain adds {100 * (statistics.median(ratios) - 1):.1f}% (goal 20% at most; "
      f"half the pairs {100 * (low - 1):.1f}% to {100 * (high - 1):.1f}%)")
'
