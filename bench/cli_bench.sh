#!/usr/bin/env bash
# The command line's speed, each figure beside the process floor (/bin/true)
# measured in the same run: one design's JSON, a 10,000-point response with
# phase and group delay in JSON (and the impedance and the power table over as
# many points), a search of 100,000 boxes, and 1000 driver files in one call
# beside the loop of 1000 calls. Builds an optimized build folder when none is given.
# Usage: bench/cli_bench.sh [BUILD_DIR or a sonavent binary]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
target="${1:-$here/../build-release}"
if [[ -f $target && -x $target ]]; then
  sonavent="$target"
else
  if [[ ! -x $target/sonavent ]]; then
    cmake -S "$here/.." -B "$target" -DCMAKE_BUILD_TYPE=Release -DSONAVENT_TESTS=OFF >/dev/null
    cmake --build "$target" -j"$(nproc)" --target sonavent >/dev/null
  fi
  sonavent="$target/sonavent"
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# 1000 driver files, each a driver of its own.
for i in $(seq 1000); do
  printf 'Driver %s\r\n %s \r\n .%s \r\n %s \r\n' "$i" $((15 + i % 60)) $((25 + i % 30)) $((1 + i % 9)) \
    >"$work/D$i.DRI"
done
python3 - "$sonavent" "$work" <<'PY'
import glob, os, statistics, subprocess, sys, time

sonavent, work = sys.argv[1], sys.argv[2]
files = sorted(glob.glob(os.path.join(work, "*.DRI")))

def once(argv, check=True):
    start = time.perf_counter()
    done = subprocess.run(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=check)
    return time.perf_counter() - start if done.returncode == 0 else None

def paired(commands, rounds):
    """Median seconds of each command, the commands taking turns round by round."""
    times = [[] for _ in commands]
    for _ in range(rounds):
        for i, argv in enumerate(commands):
            times[i].append(once(argv))
    return [statistics.median(t) for t in times]

floor_cmd = ["/bin/true"]
design = [sonavent, "ported", "--fs", "30", "--qts", "0.4", "--vas", "3", "--format", "json"]
points = [sonavent, "response", "ported", "--fs", "30", "--qts", "0.4", "--vas", "3",
          "--points", "10000", "--phase", "--group-delay", "--format", "json"]
model = ["--re", "6", "--qes", ".45", "--points", "10000", "--format", "json"]
impedance = [sonavent, "impedance", "ported", "--fs", "30", "--qts", "0.4", "--vas", "3"] + model
power = [sonavent, "power", "ported", "--fs", "30", "--qts", "0.4", "--vas", "3",
         "--cone-diameter", "8", "--excursion", ".3", "--max-power", "100", "--power", "10"] + model
floor, one, table, ohms, watts = paired([floor_cmd, design, points, impedance, power], 200)
print(f"process floor (/bin/true):                 {floor * 1e3:8.3f} ms")
print(f"one design as JSON:                        {one * 1e3:8.3f} ms  "
      f"{one / floor:5.2f}x the floor (goal 2x)")
print(f"10,000-point response, phase, group delay: {table * 1e3:8.3f} ms  "
      f"{table / 10000 * 1e6:5.2f} us a point (goal 1.5)")
print(f"10,000-point impedance as JSON:            {ohms * 1e3:8.3f} ms  "
      f"{ohms / 10000 * 1e6:5.2f} us a point")
print(f"10,000-point power table at --power, JSON: {watts * 1e3:8.3f} ms  "
      f"{watts / 10000 * 1e6:5.2f} us a point")

# A ported grid of 100,000 boxes behind a subsonic filter, held to excursion,
# power, port speed and ripple (about one in eight passes).
search = [sonavent, "search", "ported", "--fs", "30", "--qts", "0.4", "--vas", "3", "--re", "6",
          "--qes", ".45", "--sd", "220", "--xmax", "6", "--pe", "100", "--port-diameter", "4",
          "--power", "20", "--max-volume", "150L", "--ripple", "1", "--filter",
          "highpass:butterworth:4:20", "--boxes", "100000", "--format", "json"]
searched = min(once(search) for _ in range(3))
print(f"100,000 boxes searched:                    {searched * 1e3:8.1f} ms  "
      f"{100000 / searched / 1000:5.1f}k boxes a second (goal: a few seconds)")

base = [sonavent, "sealed", "--format", "csv"]
loop = min(sum(once(base + ["--driver", f]) for f in files) for _ in range(2))
print(f"1000 driver files, a call each:            {loop * 1e3:8.1f} ms")
batch = once(base + ["--driver"] + files, check=False)
if batch is None:
    sys.exit("1000 driver files in one call:             not accepted by this binary")
batch = min([batch] + [once(base + ["--driver"] + files) for _ in range(4)])
print(f"1000 driver files in one call:             {batch * 1e3:8.1f} ms  "
      f"{loop / batch:5.1f}x faster (goal 10x)")
PY
