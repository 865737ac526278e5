# Several driver files after --driver: one process, one table, the same
# figures as one call per file; a file that fails is told and the others go on.
set -uo pipefail
BINARY="$(realpath -- "$1")"
SOURCE="$(cd "$(dirname "$0")/../.." && pwd)"
DIR="$(mktemp -d)"
trap 'rm -rf "$DIR"' EXIT
cd "$DIR" || exit 1
FAILED=0

fail() {
  echo "FAIL: $*" >&2
  FAILED=1
}

# The example drivers and more of our own, with LF and CR LF line ends.
mkdir drivers
cp "$SOURCE"/examples/*.DRI drivers/
for i in 1 2 3 4 5 6; do
  printf 'Gen %s\r\n %s \r\n .%s \r\n %s \r\n' "$i" $((15 + 7 * i)) $((25 + 4 * i)) "$i.5" \
    >"drivers/GEN$i.DRI"
done
printf 'Plain LF\n 40\n .4\n 1.2\n' >drivers/LF.DRI
files=(drivers/*.DRI)

# compare ARGS...: the batch over every file against the loop of one call per file.
compare() {
  local format=$1
  shift
  "$BINARY" "$@" --driver "${files[@]}" --format "$format" >batch.out 2>batch.err
  local status=$?
  [[ $status == 0 ]] || fail "batch $* $format: status $status: $(cat batch.err)"
  [[ ! -s batch.err ]] || fail "batch $* $format wrote to standard error: $(cat batch.err)"
  : >loop.out
  for f in "${files[@]}"; do
    case $format in
      json) "$BINARY" "$@" --driver "$f" --format json >"one.json" &&
        python3 -c 'import json,sys; o=json.load(open("one.json")); print(json.dumps({"file": sys.argv[1], **o}))' \
          "$f" >>loop.out ;;
      csv) "$BINARY" "$@" --driver "$f" --format csv >one.csv &&
        python3 -c 'import csv,sys; r=list(csv.reader(open("one.csv"))); w=csv.writer(sys.stdout, lineterminator="\n")
if sys.argv[2] == "1": w.writerow(["file"] + r[0])
for row in r[1:]: w.writerow([sys.argv[1]] + row)' "$f" "$([[ -s loop.out ]] && echo 0 || echo 1)" >>loop.out ;;
      text) { [[ -s loop.out ]] && echo; echo "$f:"; "$BINARY" "$@" --driver "$f"; } >>loop.out ;;
    esac
  done
  if [[ $format == json ]]; then
    python3 -c 'import json; [print(json.dumps(o)) for o in json.load(open("batch.out"))]' >batch.lines ||
      fail "batch $* json: not one JSON array"
    cmp -s batch.lines loop.out || fail "batch $* json differs from the loop: $(diff batch.lines loop.out | head -5)"
  else
    cmp -s batch.out loop.out || fail "batch $* $format differs from the loop: $(diff batch.out loop.out | head -5)"
  fi
}

for format in json csv text; do
  compare "$format" sealed
  compare "$format" ported --volume 2
  compare "$format" response ported --points 7 --phase --group-delay
  compare "$format" power sealed --qtc .8 --cone-diameter 10 --excursion .3 --max-power 100 --re 6 --qes .8
done

# A repeated --driver is the same batch as one --driver with several files.
"$BINARY" sealed --driver "${files[@]}" --format csv >one_option.csv
repeated=()
for f in "${files[@]}"; do repeated+=(--driver "$f"); done
"$BINARY" sealed "${repeated[@]}" --format csv >repeated.csv
cmp -s one_option.csv repeated.csv || fail "repeated --driver: $(diff one_option.csv repeated.csv | head -3)"

# A file that fails: named on standard error, left out, the others written, status 1.
"$BINARY" sealed --driver drivers/WOOFER.DRI MISSING.DRI drivers/SUB15.DRI --format csv >out.csv 2>err.txt
status=$?
[[ $status == 1 ]] || fail "a missing file in a batch: status $status"
[[ $(cat err.txt) == "sonavent: MISSING.DRI: no such file [AN ERROR HAS OCCURRED- THE ERROR CODE= 53 DATA FILE(S) NOT FOUND]" ]] ||
  fail "a missing file in a batch: $(cat err.txt)"
[[ $(cut -d, -f1 out.csv | tr '\n' ' ') == "file drivers/WOOFER.DRI drivers/SUB15.DRI " ]] ||
  fail "a missing file in a batch: $(cat out.csv)"

# A file whose value needs an option: named, the others go on, the misuse's status.
printf 'No Qts\r\n 30\r\n 0\r\n 2\r\n' >NOQTS.DRI
"$BINARY" sealed --driver NOQTS.DRI drivers/WOOFER.DRI --format csv >out.csv 2>err.txt
status=$?
[[ $status == 2 ]] || fail "a file without Qts in a batch: status $status"
grep -qF "sonavent: NOQTS.DRI: --qts: no value given" err.txt || fail "no Qts: $(cat err.txt)"
[[ $(wc -l <out.csv) == 2 ]] || fail "no Qts: the other file not written: $(cat out.csv)"

# A mistake in the options is one message, not one a file, and no result.
"$BINARY" sealed --driver "${files[@]}" --nonsense >out.txt 2>err.txt
status=$?
[[ $status == 2 ]] || fail "an unknown option in a batch: status $status"
[[ $(wc -l <err.txt) == 1 && ! -s out.txt ]] || fail "an unknown option in a batch: $(cat err.txt)"

# A misuse that every file meets alike (an entry missing) is told once, without
# a file's name, and nothing is written.
"$BINARY" power sealed --driver "${files[@]}" --format csv >out.txt 2>err.txt
status=$?
[[ $status == 2 && ! -s out.txt ]] || fail "power without its entries in a batch: status $status"
[[ $(cat err.txt) == "sonavent: --cone-diameter: no value given (1 to 999 inches, or centimetres with cm)" ]] ||
  fail "power without its entries in a batch: $(cat err.txt)"

# Standard input can be read once.
"$BINARY" sealed --driver - - <drivers/WOOFER.DRI >out.txt 2>err.txt
status=$?
[[ $status == 2 && ! -s out.txt ]] || fail "--driver - -: status $status"
[[ $(cat err.txt) == "sonavent: --driver: - (standard input) given more than once: it is read once" ]] ||
  fail "--driver - -: $(cat err.txt)"

# The forms of one driver refuse a batch.
"$BINARY" response sealed --driver "${files[@]}" --format frd >out.txt 2>err.txt
[[ $? == 2 && ! -s out.txt ]] || fail "frd batch: $(cat err.txt)"

exit $FAILED
