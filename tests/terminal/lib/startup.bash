# Helpers of the start-up and settings tests, on top of lib/tmux.bash.

NOTICE="$(tt_layout \
  5 1 "     Hey dude!  I can't find the setup file, but no problemo, OK?" \
  6 1 "     Please select the setup option in menu #2 when you get a" \
  7 1 "     chance.  If you'll give me a couple seconds, I'll set the" \
  8 1 "     video mode to CGA, and the colors to somthing useable..." \
  9 1 "     If you need Hercules, see the doc file that goes with the" \
  10 1 "     program!")"

# Stops the test here, showing the screen.
st_abort() {
  tt_fail "$*"
  tt_show_screen
  tt_finish
}

# tmux's colour escapes of some rows (counted from 1), as they start.
st_colours() {
  tt_tmux capture-pane -p -e -S "$(($1 - 1))" -E "$(($2 - 1))"
}

# The settings file's bytes, one character per word, for comparing.
st_bytes() { od -An -c | tr -s ' \n' ' '; }

st_expect_settings_file() {
  local expected actual
  expected="$(printf "$1" | st_bytes)"
  actual="$(st_bytes < "$TT_DIR/SONAVENT.SCR")"
  [[ "$actual" == "$expected" ]] || tt_fail "SONAVENT.SCR holds:$actual; expected:$expected"
}

# From menu #1: the way out, and the program must end with status 0.
st_exit_program() {
  local pid
  pid="$(tt_program_pid)"
  tt_tmux send-keys 8
  tt_wait_for_screen "exit question" "$EXIT_QUESTION" || st_abort "no exit question"
  tt_tmux send-keys x
  tt_wait_for_exit "$pid" || tt_fail "the program is still running after 8 and x"
  tt_wait_for_text "exit status 0" || tt_fail "no exit status 0 from the program"
}

# The number of the last row that shows a prompt's default, 0 when none does.
st_last_prompt_row() {
  local r
  r="$(tt_screen | grep -n -F "(default is" | tail -n 1 | cut -d: -f1)"
  echo "${r:-0}"
}

# Waits until a prompt stands below the given row; prints its row.
st_wait_prompt_below() {
  local above="$1" deadline=$((SECONDS + 10)) r
  while ((SECONDS < deadline)); do
    r="$(st_last_prompt_row)"
    if ((r > above)); then
      echo "$r"
      return 0
    fi
    sleep 0.02
  done
  return 1
}

# The setup screen from the display-type question on, every default taken, up
# to the preview; which number questions come depends on the display type.
st_accept_setup_defaults() {
  local r prompt
  r="$(st_wait_prompt_below 0)" || st_abort "no display type question"
  tt_tmux send-keys Enter
  r="$(st_wait_prompt_below "$r")" || st_abort "no text colour question"
  tt_tmux send-keys Enter
  r="$(st_wait_prompt_below "$r")" || st_abort "no background question"
  tt_tmux send-keys Enter
  tt_wait_for_text "The default is" || st_abort "no path question"
  tt_tmux send-keys Enter
  while :; do
    r="$(st_wait_prompt_below "$r")" || st_abort "no question after row $r"
    prompt="$(tt_screen | sed -n "${r}p")"
    tt_tmux send-keys Enter
    [[ "$prompt" == *"Enter plot resolution"* ]] && break
  done
  tt_wait_for_text "This is what the text display will look like" || st_abort "no preview"
}
