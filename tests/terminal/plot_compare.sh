# plot of designs compared, without -o, in a terminal: the graph in the flow of
# the shell's output (braille in tmux), its axes and its legend as characters.
BINARY="$1"
source "$(dirname "$0")/lib/tmux.bash"
export LC_ALL=C.UTF-8

tt_start_shell
tt_tmux send-keys "echo BEFORE; '$(realpath -- "$BINARY")' plot --fs 30 --qts .35 --vas 2.5 --design 'sealed --qtc 0.707' --design ported --show phase --from 10 --to 1000; echo \"exit status \$?\"" Enter
tt_wait_for_text "exit status 0" 15 || tt_fail "plot did not end with status 0"
tt_wait_for_prompt || tt_fail "no prompt after the plot"

HISTORY="$(tt_tmux capture-pane -p -S -100 | sed -e 's/[[:space:]]*$//')"
for label in "PHASE (degrees)" "FREQUENCY (Hz)" "180" "1k" \
  "sealed  VB= 0.81 ft^3  QTC=0.707  F3= 60.6 Hz" \
  "optimal ported  VB= 1.56 ft^3  FB= 34.5 Hz  F3= 36.5 Hz"; do
  grep -qF -- "$label" <<<"$HISTORY" || tt_fail "no \"$label\" in the graph"
done
grep -q $'\xe2\xa0[\x80-\xbf]\|\xe2\xa1\|\xe2\xa2\|\xe2\xa3' <<<"$HISTORY" || tt_fail "no braille dots"
before=$(grep -n "^BEFORE$" <<<"$HISTORY" | head -n 1 | cut -d: -f1)
legend=$(grep -n -- "optimal ported" <<<"$HISTORY" | head -n 1 | cut -d: -f1)
status=$(grep -n "^exit status 0$" <<<"$HISTORY" | head -n 1 | cut -d: -f1)
((before < legend && legend < status)) || tt_fail "the graph is not between the command and its status"

((TT_FAILED)) && tt_show_screen
tt_finish
