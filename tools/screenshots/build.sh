#!/usr/bin/env bash
# Builds the sample screen tool (a CMake target) and prints its path.
set -euo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"
cmake -S "$top" -B "$top/build" >/dev/null
cmake --build "$top/build" -j"$(nproc)" --target sample_screen >/dev/null
echo "$top/build/sample_screen"
