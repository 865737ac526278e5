# The shell completions of packaging/completions against the built binary: the
# commands, the design words after a command, its options, an option's choices
# and file names where an option takes a file, in bash, zsh and fish.
set -uo pipefail
BINARY="$(realpath -- "$1")"
SOURCE="$(cd "$(dirname "$0")/../.." && pwd)"
COMPLETIONS="$SOURCE/packaging/completions"
DIR="$(mktemp -d)"
trap 'rm -rf "$DIR"' EXIT
mkdir "$DIR/bin" "$DIR/files"
ln -s "$BINARY" "$DIR/bin/sonavent"
export PATH="$DIR/bin:$PATH"
touch "$DIR/files/WOOFER.DRI"
cd "$DIR/files" || exit 1
FAILED=0

fail() {
  echo "FAIL: $*" >&2
  FAILED=1
}

# Each shell's answers for the words before the cursor and the word being typed,
# sorted, one line.
in_bash() {
  bash -c 'source "$0"; COMP_WORDS=("${@}"); COMP_CWORD=$(($# - 1)); _sonavent
    printf "%s\n" "${COMPREPLY[@]}"' "$COMPLETIONS/sonavent.bash" "$@" | sort | xargs
}
in_zsh() {
  # compadd offers what it is given; zsh itself keeps those that match the word.
  zsh -fc 'compadd() { if [[ $1 == -a ]]; then print -lr -- ${(P)2}; else print -lr -- "$@"; fi }
    _files() { print -lr -- *(N) }
    words=("$@"); CURRENT=$#; source "$0"' "$COMPLETIONS/_sonavent" "$@" |
    grep -- "^${*: -1}" | sort | xargs
}
in_fish() {
  fish -c 'source $argv[1]; complete -C (string join " " -- $argv[2..-1])' \
    "$COMPLETIONS/sonavent.fish" "$@" | cut -f1 | sort | xargs
}

check() {
  local want=$1
  shift
  local shell got
  for shell in bash zsh fish; do
    got=$("in_$shell" "$@")
    [[ $got == "$want" ]] || fail "$shell: sonavent ${*:2} -> '$got', expected '$want'"
  done
}

check "params plot ported power" sonavent p
check "ported power" sonavent po
check "sealed" sonavent power se
check "--qtc --qts" sonavent power sealed --qt
# Options given before the design word do not hide it; the command's own
# options may follow the word.
check "--filter --format --from --fs" sonavent plot --fs 30 sealed --f
check "csv" sonavent sealed --format c
check "excursion" sonavent plot --show ex
check "WOOFER.DRI" sonavent sealed --driver W
check "--tube-diameter --tuning" sonavent vent --tu
check "driver drivers" sonavent dri
check "convert" sonavent driver co
# A command that reads driver files as its arguments completes their names.
check "WOOFER.DRI" sonavent driver show W
check "WOOFER.DRI" sonavent drivers W
check "ebp" sonavent drivers --sort e
check "--zma" sonavent params --zm
check "lossy" sonavent params --coil l
check "WOOFER.DRI" sonavent params --zma W
check "--measured" sonavent plot --show impedance --mea
check "clamshell tunnel" sonavent impedance ported --isobaric ""
check "--coil-wiring" sonavent response sealed --coil
check "--max-tuning --max-volume" sonavent search ported --max
check "print" sonavent search ported --style p
check "--filter --filter-steps" sonavent search sealed --filter
check "radiator" sonavent search r
check "--pr-count --pr-fs --pr-qms --pr-sd --pr-vas --pr-xmax" sonavent search radiator --pr
check "--f3-below --filter --format --from --fs" sonavent check ported --f

exit $FAILED
