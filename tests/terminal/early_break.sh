# Ctrl-C at once after the start, while the terminal may still be answering the
# start-up query: the shell's line must stay clean (no answer echoed, none read
# as typed) and the terminal's settings must be as they were. A terminal that
# answers late is played on a pty by late_answer_pty_test; this is the real one.
BINARY="$1"
source "$(dirname "$0")/lib/tmux.bash"

tt_write_default_settings
tt_start_shell
for run in 1 2 3; do
  tt_run_job "$BINARY"
  # Ctrl-C as soon as the program has the terminal: its query has just gone out.
  for ((i = 0; i < 1000; i++)); do
    [[ "$(tt_tmux display-message -p '#{alternate_on}')" == "1" ]] && break
  done
  pid="$(tt_program_pid)"
  tt_tmux send-keys C-c
  [[ -n "$pid" ]] || { tt_fail "run $run: the program did not start"; break; }
  tt_wait_for_exit "$pid" || tt_fail "run $run: the program is still running after Ctrl-C"
  tt_wait_for_prompt || tt_fail "run $run: the shell's prompt did not come back"
  # Whatever of an answer had reached the shell would stand before the command.
  tt_tmux send-keys "stty -g > stty.after; echo checked-$run" Enter
  tt_wait_for_text "checked-$run" || tt_fail "run $run: the shell does not take commands"
  [[ "$(tt_screen | grep -v '^$' | tail -n 3 | head -n 1)" == "${TT_PROMPT}stty -g > stty.after; echo checked-$run" ]] ||
    tt_fail "run $run: the shell's line was not clean"
  tt_screen | grep -qE '\^\[|\[\?|[0-9];[0-9]+c' && tt_fail "run $run: an answer was echoed"
  cmp -s "$TT_DIR/stty.before" "$TT_DIR/stty.after" ||
    tt_fail "run $run: the terminal's settings were not restored"
  ((TT_FAILED)) && break
done

((TT_FAILED)) && tt_show_screen
tt_finish
