#!/usr/bin/env bash
# Makes the pictures of docs/ with the program as built, so that they show what
# it draws now; the test command_line_docs_pictures makes them again and compares.
#
#   bash tools/make-docs.sh [BINARY [FOLDER]]      (build/sonavent and docs/ by default)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
binary="$(realpath -- "${1:-$root/build/sonavent}")"
mkdir -p -- "${2:-$root/docs}"
out="$(realpath -- "${2:-$root/docs}")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# A folder without a settings file: the default colours.
cd "$work"

# The README's comparison: one driver in three boxes.
"$binary" plot --fs 30 --qts .35 --vas 2.5 --design 'sealed --qtc 0.707' --design ported \
  --design 'ported --volume 1 --tuning 45' --from 10 --to 500 -o "$out/comparison.svg"
