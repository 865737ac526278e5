# The real program in a real terminal: a window below 80x25 gets a notice and the
# menu comes back when it is large again; Ctrl-C and SIGTERM end the program at
# once with the terminal restored.
BINARY="$1"
source "$(dirname "$0")/lib/tmux.bash"

tt_write_default_settings
tt_start_shell
tt_start_at_main_menu "$BINARY"
tt_wait_for_screen "menu #1" "$MENU1"

tt_tmux resize-window -x 60 -y 20
tt_wait_for_text "too small" || { tt_fail "no notice in a 60x20 window"; tt_show_screen; }
tt_tmux capture-pane -p | grep -qF "MENU #1" && tt_fail "the menu is still shown in a 60x20 window"
tt_tmux resize-window -x 80 -y 25
tt_wait_for_screen "menu #1 after the resize" "$MENU1"
[[ "$(tt_cursor)" == "23 1" ]] || tt_fail "cursor at $(tt_cursor) after the resize"

# Ctrl-C is the program's Ctrl-Break: it ends at once, the terminal restored.
PID="$(tt_program_pid)"
tt_tmux send-keys 6
tt_wait_for_screen "menu #2" "$MENU2"
tt_tmux send-keys C-c
tt_wait_for_exit "$PID" || tt_fail "the program is still running after Ctrl-C"
tt_wait_for_prompt || tt_fail "the shell's prompt did not come back after Ctrl-C"
tt_tmux capture-pane -p | grep -qF "MENU #" && tt_fail "the menu is still on the screen after Ctrl-C"
[[ "$(tt_tmux display-message -p '#{alternate_on}')" == "0" ]] || tt_fail "still on the alternate screen after Ctrl-C"
[[ "$(tt_tmux display-message -p '#{cursor_flag}')" == "1" ]] || tt_fail "the cursor is left hidden after Ctrl-C"
# An interrupted command list does not run on, so check the terminal from the shell itself.
tt_tmux send-keys "clear; stty -g > stty.after; echo checked" Enter
tt_wait_for_text "checked" || tt_fail "the shell does not take commands after Ctrl-C"
cmp -s "$TT_DIR/stty.before" "$TT_DIR/stty.after" || tt_fail "the terminal's settings were not restored after Ctrl-C"

# SIGTERM from outside.
tt_start_at_main_menu "$BINARY"
tt_wait_for_screen "menu #1 (second run)" "$MENU1"
PID="$(tt_program_pid)"
kill -TERM "$PID"
tt_wait_for_exit "$PID" || tt_fail "the program is still running after SIGTERM"
tt_wait_for_text "exit status 143" || tt_fail "no exit status 143 after SIGTERM"
tt_wait_for_prompt || tt_fail "the shell's prompt did not come back after SIGTERM"
cmp -s "$TT_DIR/stty.before" "$TT_DIR/stty.after" || tt_fail "the terminal's settings were not restored after SIGTERM"
[[ "$(tt_tmux display-message -p '#{alternate_on}')" == "0" ]] || tt_fail "still on the alternate screen after SIGTERM"

((TT_FAILED)) && tt_show_screen
tt_finish
