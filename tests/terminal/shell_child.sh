# The command shell of menu #2 when the program is ended from outside: SIGTERM or
# SIGHUP while the shell runs passes the hang-up on, so neither the shell nor the
# job it runs is left behind; then the terminal is restored as on every way out.
BINARY="$1"
source "$(dirname "$0")/lib/tmux.bash"

# The process ids of the children of a process, with a name.
children_of() {
  local parent="$1" name="$2" stat pid comm state ppid rest
  for stat in /proc/[0-9]*/stat; do
    read -r pid comm state ppid rest 2>/dev/null < "$stat" || continue
    [[ "$ppid" == "$parent" && "$comm" == "($name)" ]] && echo "$pid"
  done
}

wait_for_child() {
  local parent="$1" name="$2" deadline=$((SECONDS + 10)) found
  while ((SECONDS < deadline)); do
    found="$(children_of "$parent" "$name")"
    [[ -n "$found" ]] && { echo "$found"; return 0; }
    sleep 0.02
  done
  return 1
}

# The process is gone, not merely left to another parent.
gone() { [[ ! -e "/proc/$1" ]] || [[ "$(sed -e 's/^.*) //' "/proc/$1/stat" | cut -d' ' -f1)" == Z ]]; }

run_case() {
  local signal="$1" status="$2"
  tt_start_at_main_menu "$BINARY"
  tt_wait_for_screen "menu #1 ($signal)" "$MENU1"
  local pid shell job
  pid="$(tt_program_pid)"
  tt_tmux send-keys 6
  tt_wait_for_screen "menu #2 ($signal)" "$MENU2"
  tt_tmux send-keys 7
  shell="$(wait_for_child "$pid" bash)" || { tt_fail "$signal: no shell started"; return; }
  # Typed ahead: the shell reads it once it is ready.
  tt_tmux send-keys "sleep 300" Enter
  job="$(wait_for_child "$shell" sleep)" || { tt_fail "$signal: the shell runs no job"; return; }

  kill "-$signal" "$pid"
  tt_wait_for_exit "$pid" || tt_fail "$signal: the program is still running"
  tt_wait_for_text "exit status $status" || tt_fail "$signal: no exit status $status"
  local deadline=$((SECONDS + 5))
  while ((SECONDS < deadline)) && ! { gone "$shell" && gone "$job"; }; do sleep 0.02; done
  gone "$shell" || tt_fail "$signal: the shell is left running ($(cat /proc/"$shell"/stat))"
  gone "$job" || tt_fail "$signal: the shell's job is left running ($(cat /proc/"$job"/stat))"
  tt_wait_for_prompt || tt_fail "$signal: the prompt did not come back"
  cmp -s "$TT_DIR/stty.before" "$TT_DIR/stty.after" ||
    tt_fail "$signal: the terminal's settings were not restored"
  [[ "$(tt_tmux display-message -p '#{alternate_on}')" == "0" ]] ||
    tt_fail "$signal: still on the alternate screen"
  kill -HUP "$job" "$shell" 2>/dev/null
}

tt_write_default_settings
tt_start_shell
run_case TERM 143
run_case HUP 129

((TT_FAILED)) && tt_show_screen
tt_finish
