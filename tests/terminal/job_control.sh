# Job control in a real terminal: a SIGTSTP from outside and Ctrl-Z typed give
# the terminal back to the shell as it was; after "fg" the screen comes back as
# it was (a menu, the graph, the animation) and keys act again. A SIGSTOP, which
# no program sees, is made good by the SIGCONT of "fg".
BINARY="$1"
source "$(dirname "$0")/lib/tmux.bash"
export LC_ALL=C.UTF-8

state_of() { sed -e 's/^.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f1; }

wait_for_state() {
  local pid="$1" state="$2" deadline=$((SECONDS + 10))
  while ((SECONDS < deadline)); do
    [[ "$(state_of "$pid")" == "$state" ]] && return 0
    sleep 0.02
  done
  return 1
}

# The program is stopped and the shell has the terminal, in the state it had
# before the program started.
expect_stopped() {
  local what="$1"
  wait_for_state "$PID" T || tt_fail "$what: the program did not stop"
  tt_wait_for_prompt || { tt_fail "$what: no prompt while stopped"; tt_show_screen; }
  [[ "$(tt_tmux display-message -p '#{alternate_on}')" == "0" ]] ||
    tt_fail "$what: still on the alternate screen while stopped"
  [[ "$(tt_tmux display-message -p '#{cursor_flag}')" == "1" ]] ||
    tt_fail "$what: the cursor is hidden while stopped"
  rm -f "$TT_DIR/stty.stopped"
  tt_tmux send-keys "stty -g > stty.stopped; clear" Enter
  local deadline=$((SECONDS + 10))
  while [[ ! -s "$TT_DIR/stty.stopped" ]] && ((SECONDS < deadline)); do sleep 0.02; done
  cmp -s "$TT_DIR/stty.before" "$TT_DIR/stty.stopped" ||
    tt_fail "$what: the terminal's settings differ while stopped"
  tt_wait_for_prompt
}

resume() {
  tt_tmux send-keys "fg" Enter
  wait_for_state "$PID" S || tt_fail "the program did not go on after fg"
}

tt_write_default_settings
tt_start_shell
tt_run_job "$BINARY"
tt_wait_for_main_menu
tt_wait_for_screen "menu #1" "$MENU1"
PID="$(tt_program_pid)"

kill -TSTP "$PID"
expect_stopped "SIGTSTP at menu #1"
resume
tt_wait_for_screen "menu #1 after fg" "$MENU1"
[[ "$(tt_cursor)" == "23 1" ]] || tt_fail "cursor at $(tt_cursor) after fg"

tt_tmux send-keys 6
tt_wait_for_screen "menu #2" "$MENU2"
tt_tmux send-keys C-z
expect_stopped "Ctrl-Z at menu #2"
resume
tt_wait_for_screen "menu #2 after Ctrl-Z and fg" "$MENU2"
tt_tmux send-keys 9
tt_wait_for_screen "menu #1 from menu #2" "$MENU1"

# SIGSTOP cannot be caught: the terminal stays as the program left it until fg.
kill -STOP "$PID"
wait_for_state "$PID" T || tt_fail "SIGSTOP did not stop the program"
tt_wait_for_text "Stopped" || tt_fail "the shell did not see the stop"
resume
tt_wait_for_screen "menu #1 after SIGSTOP and fg" "$MENU1"

# The graph of a sealed design, in braille here.
tt_show_sealed_graph
GRAPH="$(tt_settled_screen)"
kill -TSTP "$PID"
expect_stopped "SIGTSTP on the graph"
resume
tt_wait_for_screen "the graph after fg" "$GRAPH"
tt_leave_sealed_graph
tt_wait_for_screen "menu #1 after the design" "$MENU1"

tt_tmux send-keys 8
tt_wait_for_screen "exit question" "$EXIT_QUESTION"
tt_tmux send-keys x
tt_wait_for_exit "$PID" || tt_fail "the program is still running after 8 and x"
tt_wait_for_prompt
tt_tmux send-keys "clear; echo \"exit status \$?\"" Enter
tt_wait_for_text "exit status 0" || tt_fail "no exit status 0 after the stops"

# The animation of the opening screen (VGA) goes on after a stop.
printf '"VGA"\r\n14\r\n1\r\n14\r\n1\r\n15\r\n2\r\n""\r\n' > "$TT_DIR/SONAVENT.SCR"
tt_run_job "$BINARY"
tt_wait_for_text "VERSION 3.00" || tt_fail "no opening screen"
PID="$(tt_program_pid)"
kill -TSTP "$PID"
expect_stopped "SIGTSTP during the animation"
resume
tt_wait_for_text "VERSION 3.00" || tt_fail "no opening screen after fg"
# Two pages take turns: the pane shows both within a second.
FIRST="$(tt_screen)"
changed=0
for ((i = 0; i < 50; i++)); do
  [[ "$(tt_screen)" != "$FIRST" ]] && { changed=1; break; }
  sleep 0.02
done
((changed)) || tt_fail "the animation does not go on after fg"
tt_tmux send-keys Space
tt_wait_for_screen "menu #1 after the animation" "$MENU1"
tt_tmux send-keys 8
tt_wait_for_screen "exit question" "$EXIT_QUESTION"
tt_tmux send-keys x
tt_wait_for_exit "$PID" || tt_fail "the program is still running after the second exit"

((TT_FAILED)) && tt_show_screen
tt_finish
