# Keys typed while the window is too small would act on a screen nobody sees:
# under the notice they are dropped (8 then x at menu #1 do not end the program,
# Space does not end the graph), a pause goes on as it would, and the screen
# comes back as it was once the window is large enough.
BINARY="$1"
source "$(dirname "$0")/lib/tmux.bash"
export LC_ALL=C.UTF-8

# Makes the window too small, types the keys and waits until the program has
# read them; the window stays small.
type_under_notice() {
  tt_tmux resize-window -x 70 -y 20
  tt_wait_for_text "too small" || { tt_fail "no notice in a 70x20 window"; tt_show_screen; }
  local key
  for key in "$@"; do tt_tmux send-keys "$key"; done
  tt_wait_for_keys_taken || tt_fail "the program did not read the keys under the notice"
}

tt_write_default_settings
tt_start_shell
tt_start_at_main_menu "$BINARY"
tt_wait_for_screen "menu #1" "$MENU1"
PID="$(tt_program_pid)"

type_under_notice 8 x
tt_tmux resize-window -x 80 -y 25
tt_wait_for_screen "menu #1 after the notice" "$MENU1"
kill -0 "$PID" 2>/dev/null || tt_fail "8 and x under the notice ended the program"
[[ "$(tt_cursor)" == "23 1" ]] || tt_fail "cursor at $(tt_cursor) after the notice"
# Keys act again once the screen shows.
tt_tmux send-keys 8
tt_wait_for_screen "exit question" "$EXIT_QUESTION"
tt_tmux send-keys c
tt_wait_for_screen "menu #1 after C" "$MENU1"

# The graph of a sealed design stays until a key typed where it can be seen.
tt_show_sealed_graph
GRAPH="$(tt_settled_screen)"
type_under_notice Space
tt_tmux resize-window -x 80 -y 25
tt_wait_for_screen "the graph after the notice" "$GRAPH"
tt_leave_sealed_graph
tt_wait_for_screen "menu #1 after the design" "$MENU1"

# The reserved screen's 4-second pause runs on under the notice; the 9 typed
# meanwhile is dropped, so menu #2 waits for a key of its own.
tt_tmux send-keys 6
tt_wait_for_screen "menu #2" "$MENU2"
tt_tmux send-keys 8
tt_wait_for_text "This area reserved for future additions." || tt_fail "no reserved screen"
SHOWN_AT="$(date +%s.%N)"
type_under_notice 9
python3 -c "import time; time.sleep(max(0.0, $SHOWN_AT + 4.5 - time.time()))"
tt_tmux resize-window -x 80 -y 25
tt_wait_for_screen "menu #2 after the pause" "$MENU2" 2
tt_tmux send-keys 9
tt_wait_for_screen "menu #1 from menu #2" "$MENU1"

tt_tmux send-keys 8
tt_wait_for_screen "exit question" "$EXIT_QUESTION"
tt_tmux send-keys x
tt_wait_for_exit "$PID" || tt_fail "the program is still running after 8 and x"
tt_wait_for_text "exit status 0" || tt_fail "no exit status 0 from the program"

((TT_FAILED)) && tt_show_screen
tt_finish
