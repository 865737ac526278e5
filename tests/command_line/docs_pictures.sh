# The pictures of docs/ are what tools/make-docs.sh makes with this build.
set -uo pipefail
BINARY="$(realpath -- "$1")"
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
DIR="$(mktemp -d)"
trap 'rm -rf "$DIR"' EXIT
FAILED=0

bash "$ROOT/tools/make-docs.sh" "$BINARY" "$DIR" || {
  echo "FAIL: tools/make-docs.sh failed" >&2
  exit 1
}
for made in "$DIR"/*; do
  name="$(basename "$made")"
  if ! cmp -s "$made" "$ROOT/docs/$name"; then
    echo "FAIL: docs/$name is not what tools/make-docs.sh makes now (run it and commit docs/)" >&2
    FAILED=1
  fi
done
for kept in "$ROOT"/docs/*.svg "$ROOT"/docs/*.png; do
  [[ -e $kept ]] || continue
  [[ -e $DIR/$(basename "$kept") ]] || {
    echo "FAIL: docs/$(basename "$kept") is no longer made by tools/make-docs.sh" >&2
    FAILED=1
  }
done

((FAILED == 0)) && echo "docs pictures: as tools/make-docs.sh makes them"
exit $FAILED
