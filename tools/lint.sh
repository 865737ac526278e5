#!/usr/bin/env bash
# Static checks: the include directions of the layers, the formatter over every
# C++ source, and clang-tidy over src/ with the checks of .clang-tidy (warnings
# are errors). clang-tidy reads build/compile_commands.json; the build folder is
# configured, and its generated headers made, when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh

status=0

echo "== include directions =="
bash tools/check-includes.sh src || status=1

echo "== clang-format =="
find src tests bench tools \( -name '*.cpp' -o -name '*.h' \) -print0 |
  xargs -0 clang-format --dry-run --Werror || status=1

echo "== clang-tidy =="
[[ -f build/compile_commands.json ]] || cmake -S . -B build -DSONAVENT_WERROR=ON >/dev/null
cmake --build build --target sonavent_platform -j"$(nproc)" >/dev/null
# clang's -Wconversion also warns of sign conversions, which GCC's (the build's) does not.
find src -name '*.cpp' -print0 |
  xargs -0 -n 2 -P "$(nproc)" clang-tidy -p build --quiet --extra-arg=-Wno-sign-conversion 2>&1 |
  sed -e '/^[0-9]* warnings\{0,1\} generated\.$/d' -e '/^Suppressed [0-9]* warnings/d' \
    -e '/^Use -header-filter=/d' || status=1

if ((status)); then
  echo "lint: FAILED"
else
  echo "lint: passed"
fi
exit "$status"
