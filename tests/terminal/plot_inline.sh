# plot without -o, in a terminal: the graph in the flow of the shell's output
# (braille in tmux, which shows no pixels), the labels as characters, and the
# shell's prompt right after it; nothing clears the screen.
BINARY="$1"
source "$(dirname "$0")/lib/tmux.bash"
export LC_ALL=C.UTF-8

tt_start_shell
tt_tmux send-keys "echo BEFORE; '$(realpath -- "$BINARY")' plot sealed --name WOOFER --fs 25 --qts .35 --vas 4 --qtc .707; echo \"exit status \$?\"" Enter
tt_wait_for_text "exit status 0" 15 || tt_fail "plot did not end with status 0"
tt_wait_for_prompt || tt_fail "no prompt after the plot"

# The whole history: the command, the graph, the status, the prompt.
HISTORY="$(tt_tmux capture-pane -p -S -100 | sed -e 's/[[:space:]]*$//')"
grep -qx "BEFORE" <<<"$HISTORY" || tt_fail "the output before the graph is gone"
for label in "+10" " 0   dB" "-40" "WOOFER" "VB= 1.30 cubic feet" "F3= 50.5 hertz"; do
  grep -qF -- "$label" <<<"$HISTORY" || tt_fail "no \"$label\" in the graph"
done
grep -q $'\xe2\xa0[\x80-\xbf]\|\xe2\xa1\|\xe2\xa2\|\xe2\xa3' <<<"$HISTORY" || tt_fail "no braille dots"
# The graph lies between the command and its status, in that order.
before=$(grep -n "^BEFORE$" <<<"$HISTORY" | head -n 1 | cut -d: -f1)
label=$(grep -n -- "-40" <<<"$HISTORY" | head -n 1 | cut -d: -f1)
status=$(grep -n "^exit status 0$" <<<"$HISTORY" | head -n 1 | cut -d: -f1)
((before < label && label < status)) || tt_fail "the graph is not between the command and its status"

((TT_FAILED)) && tt_show_screen
tt_finish
