# Start-up with a HERC settings file: no notice, the still opening screen, menu #1
# without colours; then the display setup saves a new path and resolution as
# eight lines ended by CR LF.
BINARY="$1"
source "$(dirname "$0")/lib/tmux.bash"
source "$(dirname "$0")/lib/startup.bash"

# Text colours of their own, which HERC never sets.
printf '"HERC"\r\n14\r\n1\r\n15\r\n0\r\n15\r\n2\r\n""\r\n' > "$TT_DIR/SONAVENT.SCR"
tt_start_shell
tt_run_program "$BINARY"
tt_wait_for_text "VERSION 3.00" 5 || st_abort "no opening screen"
tt_screen | grep -qF "Hey dude!" && tt_fail "the notice was shown"
tt_tmux send-keys x
tt_wait_for_screen "menu #1" "$MENU1" || st_abort "no menu #1"
ROW3="$(st_colours 3 3)"
[[ "$ROW3" != *$'\e[93m'* && "$ROW3" != *$'\e[44m'* ]] ||
  tt_fail "menu #1 is in colour: $(cat -v <<<"$ROW3")"

tt_tmux send-keys 6
tt_wait_for_screen "menu #2" "$MENU2" || st_abort "no menu #2"
tt_tmux send-keys 5
tt_wait_for_text "(default is HERC)" || st_abort "no setup screen"
tt_tmux send-keys Enter
tt_wait_for_text "Select text color 0-15 (default is 14)" || st_abort "no text colour question"
tt_tmux send-keys Enter
tt_wait_for_text "Select background color 0-7 (default is 1)" || st_abort "no background question"
tt_tmux send-keys Enter
tt_wait_for_text "The default is" || st_abort "no path question"
tt_tmux send-keys -l 'D:\SPK\'
tt_tmux send-keys Enter
SETUP="$(tt_layout \
  3 20 "DISPLAY TYPE, COLOR, AND PATH SELECTION" \
  6 2 "Select HERC, CGA, EGA, VGA, or AUTO (default is HERC)" 6 60 "?" \
  8 1 " Select text color 0-15 (default is 14)" 8 60 "?_" \
  9 1 " Select background color 0-7 (default is 1)" 9 60 "?_" \
  10 1 " Enter the drive and path for driver file storage in exactly" \
  11 1 " this form=>    C:\\NAME1\\NAME2\\...\\NAMEX\\" \
  12 1 " The default is" \
  13 15 "? D:\\SPK\\" \
  15 1 " Enter plot resolution: 1-20 hz (default is 2)" 15 60 "?_")"
tt_wait_for_screen "the setup screen" "$SETUP" || st_abort "the setup screen differs"
tt_tmux send-keys 5 Enter
PREVIEW="$(tt_layout \
  5 18 "This is what the text display will look like" \
  7 18 "The path is=> D:\\SPK\\" \
  9 18 "Hit a key to see the graph, then a key to return")"
tt_wait_for_screen "the preview" "$PREVIEW" || st_abort "no preview"
tt_tmux send-keys x
tt_wait_for_no_text "This is what the text display will look like" || st_abort "no graph"
tt_tmux send-keys x
SAVE_QUESTION="$(tt_layout 5 10 "Hit y to save setup, any other for menu #2")"
tt_wait_for_screen "the save question" "$SAVE_QUESTION" || st_abort "no save question"
tt_tmux send-keys y
tt_wait_for_screen "menu #2 after the save" "$MENU2" || st_abort "no menu #2 after the save"
st_expect_settings_file '"HERC"\r\n14\r\n1\r\n15\r\n0\r\n15\r\n5\r\n"D:\\SPK\\"\r\n'

tt_tmux send-keys 9
tt_wait_for_screen "menu #1 again" "$MENU1" || st_abort "no menu #1 from menu #2"
st_exit_program
((TT_FAILED)) && tt_show_screen
tt_finish
