# Under a file-size limit of zero, saving a driver file reports the full disk and
# the program goes on: the limit's signal must not end the process.
BINARY="$1"
source "$(dirname "$0")/lib/tmux.bash"

tt_write_default_settings
tt_start_shell
printf '#!/bin/bash\nulimit -f 0\nexec %q\n' "$(realpath -- "$BINARY")" > "$TT_DIR/limited"
chmod +x "$TT_DIR/limited"
tt_start_at_main_menu "$TT_DIR/limited"
tt_wait_for_screen "menu #1" "$MENU1"
PID="$(tt_program_pid)"
[[ -n "$PID" ]] || tt_fail "no program process found"

tt_tmux send-keys 7
tt_wait_for_text "Enter filename you wish to SAVE (no ext.)" || tt_fail "no file name question"
tt_tmux send-keys WOOFER Enter
tt_wait_for_text "AN ERROR HAS OCCURRED- THE ERROR CODE= 61" || tt_fail "no disk full report"
tt_wait_for_text "DISK IS FULL!" || tt_fail "no disk full advice"
# Every line and the commit are reported, 2 seconds each; then menu #1 again.
tt_wait_for_screen "menu #1 after the save" "$MENU1" 30
[[ -e "$TT_DIR/WOOFER.DRI" ]] && tt_fail "a driver file was left behind"
ls "$TT_DIR" | grep -q '^\.' && tt_fail "a temporary file was left behind: $(ls -a "$TT_DIR")"

tt_tmux send-keys 8
tt_wait_for_screen "exit question" "$EXIT_QUESTION"
tt_tmux send-keys x
tt_wait_for_exit "$PID" || tt_fail "the program is still running after 8 and x"
tt_wait_for_text "exit status 0" || tt_fail "no exit status 0 from the program"

((TT_FAILED)) && tt_show_screen
tt_finish
