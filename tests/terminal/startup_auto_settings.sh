# Start-up with an AUTO settings file: the adapter is detected before the opening
# screen, the setup offers AUTO, and saving writes AUTO again.
BINARY="$1"
source "$(dirname "$0")/lib/tmux.bash"
source "$(dirname "$0")/lib/startup.bash"

printf '"AUTO"\r\n14\r\n1\r\n14\r\n1\r\n15\r\n3\r\n""\r\n' > "$TT_DIR/SONAVENT.SCR"
tt_start_shell
tt_run_program "$BINARY"
# The detected type decides: a still picture takes any key, the animation the space bar.
tt_wait_for_text "VERSION 3.00" 10 || st_abort "no opening screen"
tt_screen | grep -qF "Hey dude!" && tt_fail "the notice was shown"
tt_tmux send-keys Space
tt_wait_for_screen "menu #1" "$MENU1" || st_abort "no menu #1"

tt_tmux send-keys 6
tt_wait_for_screen "menu #2" "$MENU2" || st_abort "no menu #2"
tt_tmux send-keys 5
tt_wait_for_text "Select HERC, CGA, EGA, VGA, or AUTO (default is AUTO)" || st_abort "AUTO is not offered"
st_accept_setup_defaults
tt_tmux send-keys x
tt_wait_for_no_text "This is what the text display will look like" || st_abort "no graph"
tt_tmux send-keys x
tt_wait_for_text "Hit y to save setup, any other for menu #2" || st_abort "no save question"
tt_tmux send-keys y
# Detection runs again after the save (with its caution when it fails).
tt_wait_for_screen "menu #2 after the save" "$MENU2" 10 || st_abort "no menu #2 after the save"
st_expect_settings_file '"AUTO"\r\n14\r\n1\r\n14\r\n1\r\n15\r\n3\r\n""\r\n'

tt_tmux send-keys 9
tt_wait_for_screen "menu #1 again" "$MENU1" || st_abort "no menu #1 from menu #2"
st_exit_program
((TT_FAILED)) && tt_show_screen
tt_finish
