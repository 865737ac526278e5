# The real program in a real terminal: menu #1 at its exact rows and columns,
# menu #2 and back, and the exit with "8" and "x" leaving the shell as it was.
BINARY="$1"
source "$(dirname "$0")/lib/tmux.bash"

tt_write_default_settings
tt_start_shell
tt_start_at_main_menu "$BINARY"

tt_wait_for_screen "menu #1" "$MENU1"
PID="$(tt_program_pid)"
[[ -n "$PID" ]] || tt_fail "no program process found"
[[ "$(tt_cursor)" == "23 1" ]] || tt_fail "cursor at $(tt_cursor) while menu #1 waits, expected row 23 column 1"
# The menu's text colour (14, bright yellow) on its background (1, blue).
ROW3="$(tt_tmux capture-pane -p -e -S 2 -E 2)"
tt_yellow_on_blue "$ROW3" SONAVENT || tt_fail "row 3 is not bright yellow on blue: $(cat -v <<<"$ROW3")"

# An ignored key redraws the same menu.
tt_tmux send-keys z
tt_wait_for_screen "menu #1 after an ignored key" "$MENU1"

tt_tmux send-keys 6
tt_wait_for_screen "menu #2" "$MENU2"

tt_tmux send-keys 9
tt_wait_for_screen "menu #1 again" "$MENU1"

tt_tmux send-keys 8
tt_wait_for_screen "exit question" "$EXIT_QUESTION"

tt_tmux send-keys c
tt_wait_for_screen "menu #1 after C" "$MENU1"

tt_tmux send-keys 8
tt_wait_for_screen "exit question again" "$EXIT_QUESTION"
tt_tmux send-keys x

tt_wait_for_exit "$PID" || tt_fail "the program is still running after 8 and x"
tt_wait_for_text "exit status 0" || tt_fail "no exit status 0 from the program"
tt_wait_for_prompt || tt_fail "the shell's prompt did not come back"
tt_tmux capture-pane -p | grep -qF "MENU #" && tt_fail "the menu is still on the screen after the exit"
cmp -s "$TT_DIR/stty.before" "$TT_DIR/stty.after" || tt_fail "the terminal's settings were not restored"
[[ "$(tt_tmux display-message -p '#{alternate_on}')" == "0" ]] || tt_fail "still on the alternate screen"
[[ "$(tt_tmux display-message -p '#{cursor_flag}')" == "1" ]] || tt_fail "the cursor is left hidden"

((TT_FAILED)) && tt_show_screen
tt_finish
