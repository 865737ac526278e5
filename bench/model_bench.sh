#!/usr/bin/env bash
# The physical model against its yardstick, in one run: the C++ model's every
# output and its impedance and level alone on 10,000 points (bench/model_bench.cpp),
# beside numpy computing the same impedance and level (bench/model_numpy.py, one
# batched solve of the same 4 x 4 systems). Builds an optimized build folder when
# none is given. Usage: bench/model_bench.sh [BUILD_DIR]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../build-release}"
if [[ ! -x $build/bench/sonavent_bench || ! -x $build/sonavent ]]; then
  cmake -S "$here/.." -B "$build" -DCMAKE_BUILD_TYPE=Release -DSONAVENT_TESTS=OFF >/dev/null
  cmake --build "$build" -j"$(nproc)" --target sonavent_bench sonavent >/dev/null
fi
# Debian's interpreter, where python3-numpy is (a python3 of one's own may lack it).
python=/usr/bin/python3
[[ -x $python ]] || python=python3

json="$("$build/bench/sonavent_bench" --benchmark_filter='^model/' --benchmark_format=json \
  --benchmark_min_time=0.5 2>/dev/null)"
numpy="$("$python" "$here/model_numpy.py" 50)"
echo "$numpy" | sed -n '3,$p'
# The same design through the command line, at 20 and 1000 Hz, beside numpy's figures.
sonavent="$build/sonavent"
{
  design=(ported --fs 30 --qts 0.4 --vas 3 --volume 2 --tuning 30 --re 6 --qes 0.45 --le 0.5
    --qa 100 --qp 50 --from 20 --to 1000 --points 2)
  echo "sonavent impedance (Hz ohm deg) and SPL at 2.83 V, 1 m (Hz dB deg):"
  "$sonavent" impedance "${design[@]}" --format zma | grep -v '^\*'
  "$sonavent" response "${design[@]}" --format frd | grep -v '^\*'
}
NUMPY="$numpy" "$python" - "$json" <<'PY'
import json, os, sys
times = {b["name"]: b["real_time"] for b in json.loads(sys.argv[1])["benchmarks"]}
every = times["model/every_output_10000_points"]
level = times["model/impedance_and_spl_10000_points"]
words = os.environ["NUMPY"].split()
numpy = float(words[1])
loop = float(words[3])
print(f"C++ every output, 10,000 points:          {every:8.3f} ms  (goal 5 ms)")
print(f"C++ impedance and SPL, 10,000 points:     {level:8.3f} ms")
for box in ("passive_radiator", "bandpass4", "bandpass6_series", "bandpass6_parallel"):
    ms = times[f"model/{box}_every_output_10000_points"]
    print(f"C++ every output, {box + ',':19s} {ms:8.3f} ms  (goal 10 ms)")
print(f"numpy impedance and SPL, 10,000 points:   {numpy:8.3f} ms")
print(f"C++ over numpy:                           {numpy / level:8.1f} x faster")
print(f"numpy one frequency at a time:            {loop:8.1f} ms  ({loop / level:.0f} x the C++)")
PY
