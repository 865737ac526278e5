# search on a terminal: a progress bar on standard error once the search has
# taken a second, and its line cleared when it ends; nothing at all when
# standard error is not a terminal, and the result the same either way.
BINARY="$(realpath -- "$1")"
source "$(dirname "$0")/lib/tmux.bash"

# About as many boxes as take three seconds here, well past the second after
# which the bar shows: a fixed count took 1.2 s in an optimised build (less
# in a shared machine's fast spells, and then no bar was seen) and ten times
# that with the sanitizers. A short search first times this build.
SEARCH=(search ported --fs 30 --qts .35 --vas 70L --re 6 --qes .4 --max-volume 60L)
START_NS=$(date +%s%N)
"$BINARY" "${SEARCH[@]}" --boxes 50000 >/dev/null 2>&1 || tt_fail "the timing search failed"
PROBE_NS=$(($(date +%s%N) - START_NS))
BOXES=$((50000 * 3000000000 / (PROBE_NS > 0 ? PROBE_NS : 1)))
((BOXES < 50000)) && BOXES=50000
((BOXES > 2000000)) && BOXES=2000000
ARGS="${SEARCH[*]} --boxes $BOXES"

tt_start_shell
tt_tmux send-keys "clear; '$BINARY' $ARGS > out.txt; echo \"exit status \$?\"" Enter
tt_wait_for_text "searching [" 30 || tt_fail "no progress bar while the search runs"
BAR="$(tt_screen | grep -F "searching [")"
[[ "$BAR" =~ ^searching\ \[[#.]{40}\]\ [0-9]{1,3}%$ ]] || tt_fail "the bar reads \"$BAR\""
tt_wait_for_text "exit status 0" 120 || tt_fail "the search did not end with status 0"
tt_wait_for_prompt || tt_fail "no prompt after the search"
# The bar's line is cleared: the status stands alone where it was.
SCREEN="$(tt_screen)"
grep -qF "searching" <<<"$SCREEN" && tt_fail "the progress bar is still there"
grep -qx "exit status 0" <<<"$SCREEN" || tt_fail "the status shares its line with something"
grep -qF "The front of volume against F3" "$TT_DIR/out.txt" || tt_fail "no front in the result"

# Standard error to a file: not a byte on it, and the same result.
tt_tmux send-keys "clear; '$BINARY' $ARGS > out2.txt 2> err.txt; echo \"second status \$?\"" Enter
tt_wait_for_text "second status 0" 120 || tt_fail "the second search did not end with status 0"
[[ -s "$TT_DIR/err.txt" ]] && tt_fail "standard error got: $(cat -v "$TT_DIR/err.txt" | head -c 200)"
cmp -s "$TT_DIR/out.txt" "$TT_DIR/out2.txt" || tt_fail "the result differs without the bar"

# Interrupted while the bar shows: the line is cleared all the same.
# (The shell drops the rest of the line then: no status to wait for.)
tt_tmux send-keys "clear; '$BINARY' $ARGS > out3.txt" Enter
tt_wait_for_text "searching [" 30 || tt_fail "no progress bar before the interrupt"
tt_tmux send-keys C-c
tt_wait_for_prompt 30 || tt_fail "no prompt after the interrupt"
[[ -z "$(tt_program_pid)" ]] || tt_fail "the search goes on after the interrupt"
tt_screen | grep -qF "searching" && tt_fail "the progress bar is left after the interrupt"

((TT_FAILED)) && tt_show_screen
tt_finish
