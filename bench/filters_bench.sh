#!/usr/bin/env bash
# What a chain of eight filter sections adds to the physical model's sweep of
# 10,000 points (bench/filters_bench.cpp), in an optimized build folder (made
# and brought up to date first). Usage: bench/filters_bench.sh [BUILD_DIR]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../build-release}"
if [[ ! -f $build/CMakeCache.txt ]]; then
  cmake -S "$here/.." -B "$build" -DCMAKE_BUILD_TYPE=Release -DSONAVENT_TESTS=OFF >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target sonavent_bench >/dev/null
# The two are run in turns, twenty times each in a shuffled order, and compared
# by their medians: a shared machine's slow spells then fall on both alike.
json="$("$build/bench/sonavent_bench" --benchmark_filter='^filters/' --benchmark_format=json \
  --benchmark_min_time=0.1 --benchmark_repetitions=20 --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true 2>/dev/null)"
python3 - "$json" <<'PY'
import json, sys
times = {b["run_name"]: b["real_time"] for b in json.loads(sys.argv[1])["benchmarks"]
         if b.get("aggregate_name") == "median"}
bare = times["filters/sweep_10000_points"]
chain = times["filters/sweep_10000_points_eight_sections"]
print(f"sweep, 10,000 points:                   {bare:8.3f} ms")
print(f"sweep and eight sections, 10,000 points: {chain:8.3f} ms")
print(f"the chain adds {100 * (chain / bare - 1):.1f}% (goal 20% at most)")
PY
