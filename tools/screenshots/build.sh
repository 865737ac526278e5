#!/usr/bin/env bash
# Builds the sample screen tool against the project's library (in build/).
set -euo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"
cmake -S "$top" -B "$top/build" >/dev/null
cmake --build "$top/build" -j"$(nproc)" --target sonavent_core >/dev/null
# The program's graph is drawn on the fake platform of the tests.
c++ -std=c++20 -O2 -I"$top/src" -I"$top/tests" -I"$top/build/generated" \
  "$top/tools/screenshots/sample_screen.cpp" "$top/tests/fake_platform.cpp" \
  "$top/build/libsonavent_core.a" -lpng -o "$top/build/sample_screen"
echo "$top/build/sample_screen"
