#!/usr/bin/env bash
# Builds the program and starts it in this terminal.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
bash "$top/tools/install-deps.sh"
cmake -S "$top" -B "$top/build" >/dev/null
cmake --build "$top/build" -j"$(nproc)" --target sonavent
exec "$top/build/sonavent"
