#!/usr/bin/env bash
# Figures of the terminal front end: start-up time, bytes per redraw, idle CPU.
# Usage: bench/terminal_bench.sh [path/to/sonavent] [idle seconds]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
binary="${1:-$here/../build/sonavent}"
runs=5
for ((i = 1; i <= runs; i++)); do
  echo "== run $i"
  python3 "$here/terminal_bench.py" "$binary" "${2:-3}"
done
