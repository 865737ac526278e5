# Start-up without a settings file: the notice in light grey on black, then the
# two-colour opening screen, then menu #1 in the default colours; nothing is written.
BINARY="$1"
source "$(dirname "$0")/lib/tmux.bash"
source "$(dirname "$0")/lib/startup.bash"

tt_start_shell
tt_run_program "$BINARY"
tt_wait_for_screen "the notice" "$NOTICE" 5 || st_abort "no notice"
COLOURS="$(st_colours 5 10)"
[[ "$COLOURS" != *$'\e[9'* && "$COLOURS" != *$'\e[4'[1-7]m* ]] ||
  tt_fail "the notice is not light grey on black: $(cat -v <<<"$COLOURS")"

# The notice stays 15 seconds, then the opening screen waits for a key.
tt_wait_for_text "VERSION 3.00" 20 || st_abort "no opening screen"
tt_wait_for_text "FOR THE IBM COMPATIBLE COMPUTER" 1 || tt_fail "no title line on the opening screen"
tt_screen | grep -qF "Hey dude!" && tt_fail "the notice is still shown with the opening screen"
tt_tmux send-keys x
tt_wait_for_screen "menu #1" "$MENU1" || st_abort "no menu #1"
ROW3="$(st_colours 3 3)"
tt_yellow_on_blue "$ROW3" SONAVENT || tt_fail "menu #1 is not yellow on blue: $(cat -v <<<"$ROW3")"
[[ -e "$TT_DIR/SONAVENT.SCR" ]] && tt_fail "a settings file was written"

st_exit_program
((TT_FAILED)) && tt_show_screen
tt_finish
