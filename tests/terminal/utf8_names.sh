# File names with letters beyond ASCII in a real terminal: the host names files
# in UTF-8, the program works in code page 437. "ünïcödé.DRI" is listed as it
# reads and loads when typed; a name saved from the program is UTF-8 on disk;
# a name the code page cannot show is listed with "?" and opens nothing.
BINARY="$1"
source "$(dirname "$0")/lib/tmux.bash"
export LC_ALL=C.UTF-8

tt_write_default_settings
printf 'WOOFER 12\r\n 25.5 \r\n .5 \r\n 4 \r\n' > "$TT_DIR/ünïcödé.DRI"
printf 'OTHER\r\n 1 \r\n 2 \r\n 3 \r\n' > "$TT_DIR/日本.DRI"
tt_start_shell
tt_start_at_main_menu "$BINARY"
tt_wait_for_screen "menu #1" "$MENU1"
PID="$(tt_program_pid)"

tt_tmux send-keys 1
tt_wait_for_text "Enter filename you wish to LOAD (no ext.)" || tt_fail "no load dialogue"
row6="$(tt_screen | sed -n 6p)"
[[ "$row6" == "??      .DRI      ünïcödé .DRI" ]] || tt_fail "the listing reads \"$row6\""
tt_tmux send-keys -l "ünïcödé"
tt_tmux send-keys Enter
tt_wait_for_screen "menu #1 after the load" "$MENU1"

# The loaded driver is the default name of a design screen.
tt_tmux send-keys 4
tt_wait_for_text "Enter driver name (default is WOOFER 12)" || tt_fail "the driver was not loaded"
tt_tmux send-keys Enter
tt_wait_for_text "Enter Qts value (default is .5)" || tt_fail "the Qts was not loaded"
tt_tmux send-keys 0.35 Enter
tt_wait_for_text "Enter Vas value" && tt_tmux send-keys Enter
tt_wait_for_text "Enter free air resonance" && tt_tmux send-keys Enter
tt_wait_for_text "Enter target Qtc value" && tt_tmux send-keys 0.707 Enter
tt_wait_for_text "Do you wish to resize the enclosure? (Y/N)" && tt_tmux send-keys N
tt_wait_for_text "Do you want a printout of this data? (Y/N)" && tt_tmux send-keys N
tt_wait_for_text "Do you wish to display the response curve? (Y/N)" && tt_tmux send-keys N
tt_wait_for_screen "menu #1 after the design" "$MENU1"

tt_tmux send-keys 7
tt_wait_for_text "Enter filename you wish to SAVE (no ext.)" || tt_fail "no save dialogue"
tt_tmux send-keys -l "ñame"
tt_tmux send-keys Enter
tt_wait_for_screen "menu #1 after the save" "$MENU1"
[[ -f "$TT_DIR/ñame.DRI" ]] || tt_fail "no UTF-8 file ñame.DRI: $(ls "$TT_DIR" | od -c | head -5)"
[[ "$(od -c < "$TT_DIR/ñame.DRI")" == "$(printf 'WOOFER 12\r\n 25.5 \r\n .3499999940395355 \r\n 4 \r\n' | od -c)" ]] ||
  tt_fail "ñame.DRI holds: $(cat -A "$TT_DIR/ñame.DRI")"

# The stand-in opens nothing: bad file name, then the read of a file not open.
tt_tmux send-keys 1
tt_wait_for_text "Enter filename you wish to LOAD (no ext.)" || tt_fail "no second load dialogue"
tt_tmux send-keys "??" Enter
tt_wait_for_text "THE ERROR CODE= 64" || tt_fail "no report of a bad file name"
tt_wait_for_text "THE ERROR CODE= 52" || tt_fail "no report of the read"
tt_wait_for_screen "menu #1 after the stand-in" "$MENU1" 10

tt_tmux send-keys 8
tt_wait_for_screen "exit question" "$EXIT_QUESTION"
tt_tmux send-keys x
tt_wait_for_exit "$PID" || tt_fail "the program is still running after 8 and x"
tt_wait_for_text "exit status 0" || tt_fail "no exit status 0 from the program"

((TT_FAILED)) && tt_show_screen
tt_finish
