# Every example of the README and of the manual page, run as written in a
# folder holding the example driver files, with the built binary as `sonavent`;
# and every example driver file read by a design. A plot without -o draws in a
# terminal, so each example runs with a pseudo-terminal as standard output.
set -uo pipefail
BINARY="$(realpath -- "$1")"
SOURCE="$(cd "$(dirname "$0")/../.." && pwd)"
DIR="$(mktemp -d)"
trap 'rm -rf "$DIR"' EXIT
mkdir "$DIR/bin" "$DIR/run"
ln -s "$BINARY" "$DIR/bin/sonavent"
export PATH="$DIR/bin:$PATH"
FAILED=0

fail() {
  echo "FAIL: $*" >&2
  FAILED=1
}

# The README's indented code blocks whose first command is sonavent or a loop.
readme_examples() {
  awk '
    function flush() {
      if (block != "" && first ~ /^(sonavent|for) /) printf "%s%c", block, 0
      block = ""; first = ""
    }
    /^    / {
      line = substr($0, 5)
      block = block line "\n"
      if (first == "" && line !~ /^#/) first = line
      next
    }
    /^$/ && block != "" { block = block "\n"; next }
    { flush() }
    END { flush() }' "$SOURCE/README.md"
}

# The manual page's EXAMPLES, each .nf block with the roff escapes undone.
man_examples() {
  awk '
    /^\.SH / { in_examples = ($2 == "EXAMPLES") }
    in_examples && /^\.nf/ { block = ""; collecting = 1; next }
    in_examples && /^\.fi/ { printf "%s%c", block, 0; collecting = 0; next }
    collecting && /^\./ { next }
    collecting {
      line = $0
      gsub(/\\-/, "-", line); gsub(/\\\(aq/, "\047", line); gsub(/\\e/, "\\", line)
      block = block line "\n"
    }' "$SOURCE/man/sonavent.1"
}

count=0
run_example() {
  local where=$1 example=$2
  count=$((count + 1))
  local run="$DIR/run/$count"
  mkdir "$run"
  cp -r "$SOURCE/examples" "$run/examples"
  printf '%s' "$example" >"$run/example.sh"
  # script(1) gives the example a terminal; its status is the example's.
  (cd "$run" && TERM=xterm-256color timeout 60 script -qec "bash -e example.sh" /dev/null \
    </dev/null >out.txt 2>err.txt)
  local status=$?
  [[ $status == 0 ]] || fail "$where example (status $status): $example$(tail -n 3 "$run/out.txt")"
  [[ -s $run/out.txt ]] || ls "$run" | grep -qv '^\(examples\|example.sh\|out.txt\|err.txt\)$' ||
    fail "$where example gave nothing: $example"
}

while IFS= read -r -d '' example; do run_example README "$example"; done < <(readme_examples)
readme=$count
while IFS= read -r -d '' example; do run_example "manual page" "$example"; done < <(man_examples)
((readme >= 3)) || fail "only $readme README examples found"
((count - readme >= 4)) || fail "only $((count - readme)) manual page examples found"

# What the examples leave: the CSV of every example driver, one header.
csv="$DIR/run/1/boxes.csv"
[[ -f $csv ]] || csv=$(ls "$DIR"/run/*/boxes.csv | head -n 1)
drivers=$(ls "$SOURCE"/examples/*.DRI | wc -l)
[[ $(wc -l <"$csv") == $((drivers + 1)) ]] || fail "boxes.csv: $(cat "$csv")"
[[ $(grep -c '^name,' "$csv") == 1 ]] || fail "boxes.csv has more than one header"

# Each example driver makes a design.
for f in "$SOURCE"/examples/*.DRI "$SOURCE"/examples/*.wdr; do
  sonavent sealed --driver "$f" --format json >/dev/null || fail "$f: no sealed design"
done

exit $FAILED
