# Helpers for driving the real binary in tmux. Sourced by the tests in tests/terminal.
#
# A private tmux server (-L) runs a plain bash in an 80x25 window inside a
# temporary directory; the program is started from that shell, so after it ends
# the shell's prompt must be back.

set -u

TT_SOCKET="sonavent-test-$$"
TT_DIR="$(mktemp -d)"
TT_PROMPT='TESTSHELL>'
TT_FAILED=0

tt_tmux() { TMUX= tmux -L "$TT_SOCKET" "$@"; }

tt_cleanup() {
  tt_tmux kill-server 2>/dev/null
  # The pane's shell may still be finishing a write into the directory.
  local i
  for ((i = 0; i < 50; i++)); do
    rm -rf "$TT_DIR" 2>/dev/null && return
    sleep 0.02
  done
  rm -rf "$TT_DIR"
}
trap tt_cleanup EXIT

tt_fail() {
  echo "FAIL: $*" >&2
  TT_FAILED=1
}

# The pane as text, one line per row, trailing blanks dropped, always 25 lines.
tt_screen() {
  tt_tmux capture-pane -p | sed -e 's/[[:space:]]*$//' | head -n 25
}

tt_show_screen() {
  echo "---- screen ----" >&2
  tt_tmux capture-pane -p | nl -ba -w2 -s'|' >&2
  echo "----------------" >&2
}

# Starts a shell in the pane. Settings for the program can be written to $TT_DIR first.
tt_start_shell() {
  tt_tmux -f /dev/null new-session -d -x 80 -y 25 -c "$TT_DIR" \
    "env -i HOME=\"$TT_DIR\" PATH=/usr/bin:/bin TERM=tmux-256color PS1='$TT_PROMPT' bash --norc --noprofile"
  tt_tmux set-option -g escape-time 0
  tt_tmux set-option -g status off
  tt_wait_for_prompt || { tt_fail "the shell did not start"; exit 1; }
  [[ "$(tt_tmux display-message -p '#{pane_width}x#{pane_height}')" == "80x25" ]] ||
    { tt_fail "the pane is not 80x25"; exit 1; }
}

# Runs the binary from the shell; its exit status is printed when it ends.
tt_run_program() {
  local binary
  binary="$(realpath -- "$1")"
  tt_tmux send-keys "clear; stty -g > stty.before; '$binary'; echo \"exit status \$?\"; stty -g > stty.after" Enter
}

# The program's process id (the child of the pane's shell), empty when none runs.
tt_program_pid() {
  local shell_pid
  shell_pid="$(tt_tmux display-message -p '#{pane_pid}')"
  local stat pid comm state ppid rest
  for stat in /proc/[0-9]*/stat; do
    read -r pid comm state ppid rest 2>/dev/null < "$stat" || continue
    if [[ "$ppid" == "$shell_pid" && "$comm" == "(sonavent)" ]]; then
      echo "$pid"
      return
    fi
  done
}

# Waits until the program has read every key sent to the pane (the terminal's
# input queue is empty), for up to $1 seconds (default 10).
tt_wait_for_keys_taken() {
  local tty
  tty="$(tt_tmux display-message -p '#{pane_tty}')"
  python3 - "$tty" "${1:-10}" <<'PY'
import array, fcntl, os, sys, termios, time
fd = os.open(sys.argv[1], os.O_RDONLY | os.O_NOCTTY | os.O_NONBLOCK)
deadline = time.monotonic() + float(sys.argv[2])
waiting = array.array("i", [1])
while time.monotonic() < deadline:
    fcntl.ioctl(fd, termios.FIONREAD, waiting)
    if waiting[0] == 0:
        sys.exit(0)
    time.sleep(0.01)
sys.exit(1)
PY
}

# The pane's text once it has stopped changing (a frame may arrive in parts).
tt_settled_screen() {
  local before now i
  before="$(tt_screen)"
  for ((i = 0; i < 100; i++)); do
    sleep 0.05
    now="$(tt_screen)"
    [[ "$now" == "$before" ]] && break
    before="$now"
  done
  printf '%s\n' "$now"
}

# Polls the pane until a text appears (fixed string), for up to $2 seconds (default 10).
tt_wait_for_text() {
  local text="$1" timeout="${2:-10}"
  local deadline=$((SECONDS + timeout))
  while ((SECONDS < deadline)); do
    if tt_tmux capture-pane -p | grep -qF -- "$text"; then return 0; fi
    sleep 0.02
  done
  return 1
}

tt_wait_for_no_text() {
  local text="$1" timeout="${2:-10}"
  local deadline=$((SECONDS + timeout))
  while ((SECONDS < deadline)); do
    if ! tt_tmux capture-pane -p | grep -qF -- "$text"; then return 0; fi
    sleep 0.02
  done
  return 1
}

# Waits until the shell's prompt is the last line shown: the shell waits for a command.
tt_wait_for_prompt() {
  local timeout="${1:-10}"
  local deadline=$((SECONDS + timeout))
  while ((SECONDS < deadline)); do
    if [[ "$(tt_screen | grep -v '^$' | tail -n 1)" == "$TT_PROMPT" ]]; then return 0; fi
    sleep 0.02
  done
  return 1
}

# Waits until the program's process has gone.
tt_wait_for_exit() {
  local pid="$1" timeout="${2:-10}"
  local deadline=$((SECONDS + timeout))
  while ((SECONDS < deadline)); do
    if ! kill -0 "$pid" 2>/dev/null; then return 0; fi
    sleep 0.02
  done
  return 1
}

# Builds an expected screen from "row col text" entries: prints 25 lines.
# Usage: tt_layout 3 26 "SONAVENT" 4 35 "MENU #1" ...
tt_layout() {
  local -a rows=()
  local i
  for ((i = 1; i <= 25; i++)); do rows[i]=""; done
  while (($# >= 3)); do
    local r="$1" c="$2" text="$3"
    shift 3
    local line="${rows[r]}"
    while ((${#line} < c - 1)); do line+=" "; done
    rows[r]="${line:0:c-1}${text}${line:c-1+${#text}}"
  done
  for ((i = 1; i <= 25; i++)); do printf '%s\n' "${rows[i]}"; done
}

# Compares the whole pane with an expected screen (25 lines), row by row.
tt_expect_screen() {
  local name="$1" expected="$2"
  local actual
  actual="$(tt_screen)"
  if [[ "$actual" == "$expected" ]]; then return 0; fi
  tt_fail "$name: the screen differs (< expected, > actual, by row)"
  diff <(printf '%s\n' "$expected" | nl -ba -w2 -s'|') <(printf '%s\n' "$actual" | nl -ba -w2 -s'|') >&2
  return 1
}

# Waits until the pane shows the expected screen, then compares it (for a clear diff on timeout).
tt_wait_for_screen() {
  local name="$1" expected="$2" timeout="${3:-10}"
  local deadline=$((SECONDS + timeout))
  while ((SECONDS < deadline)); do
    if [[ "$(tt_screen)" == "$expected" ]]; then return 0; fi
    sleep 0.02
  done
  tt_expect_screen "$name" "$expected"
}

# The terminal's cursor as "row col", counted from 1.
tt_cursor() {
  tt_tmux display-message -p '#{e|+:#{cursor_y},1} #{e|+:#{cursor_x},1}'
}

# Writes a settings file with the default values, so start-up goes on without a notice.
tt_write_default_settings() {
  printf '"CGA"\r\n14\r\n1\r\n14\r\n1\r\n15\r\n2\r\n""\r\n' > "$TT_DIR/SONAVENT.SCR"
}

# Runs the binary as the only command of its line, so that the shell does not go
# on with a next command when the program is stopped (job control); the
# terminal's settings are kept in stty.before first.
tt_run_job() {
  local binary
  binary="$(realpath -- "$1")"
  tt_tmux send-keys "clear; stty -g > stty.before" Enter
  tt_wait_for_prompt || tt_fail "the shell did not take the command"
  tt_tmux send-keys "'$binary'" Enter
}

# Waits until menu #1 shows, dismissing an opening screen with the space bar
# (which menu #1 ignores).
tt_wait_for_main_menu() {
  local deadline=$((SECONDS + 20))
  local next_space=$((SECONDS + 1))
  while ((SECONDS < deadline)); do
    if tt_tmux capture-pane -p | grep -qF "MENU #1"; then return 0; fi
    if ((SECONDS >= next_space)); then
      tt_tmux send-keys Space
      next_space=$((SECONDS + 1))
    fi
    sleep 0.02
  done
  tt_fail "menu #1 did not appear"
  tt_show_screen
  exit 1
}

# Starts the program and brings it to menu #1.
tt_start_at_main_menu() {
  tt_run_program "$1"
  tt_wait_for_main_menu
}

MENU1="$(tt_layout \
  3 26 "SONAVENT" \
  4 35 "MENU #1" \
  8 23 "1. LOAD driver data from disk" \
  9 23 "2. automatic PORTED enclosure design" \
  10 23 "3. manual PORTED enclosure design" \
  11 23 "4. SEALED enclosure design" \
  12 23 "5. calculate maximum POWER levels" \
  13 23 "6. UTILITIES menu" \
  14 23 "7. SAVE driver data to disk" \
  15 23 "8. EXIT to DOS" \
  22 28 "ENTER SELECTION (1-8)")"

MENU2="$(tt_layout \
  3 26 "SONAVENT" \
  4 35 "MENU #2" \
  8 23 "1. calculate PORT dimensions" \
  9 23 "2. calculate ENCLOSURE dimensions" \
  10 23 "3. CONVERT liters or cubic feet" \
  11 23 "4. CROSSOVER design aid" \
  12 23 "5. SETUP display, colors, and path" \
  13 23 "6. calculate DRIVER parameters (advanced users)" \
  14 23 "7. shell to DOS (return with 'exit' command)" \
  15 23 "8. n/a" \
  16 23 "9. RETURN to main menu" \
  22 28 "ENTER SELECTION (1-9)")"

EXIT_QUESTION="$(tt_layout \
  10 14 "You are about to EXIT this program and return to DOS..." \
  12 25 "Hit C to go back to the program" \
  14 18 "Any other key will complete the exit to DOS.")"

tt_finish() {
  if ((TT_FAILED)); then
    echo "FAILED" >&2
    exit 1
  fi
  echo "PASSED"
  exit 0
}

# Whether tmux's escapes of a row show blank cells on blue (44) up to a text in
# bright yellow (93) on blue: written cells carry both colours, erased ones the
# background only.
tt_yellow_on_blue() {
  local row="$1" text="$2"
  [[ "$row" == $'\e[93m\e[44m'*"$text"* || "$row" == $'\e[44m'+([ ])$'\e[93m'"$text"* ]]
}

# From menu #1 to the graph of a sealed design (Qts 0.35, Vas 4, Fs 25, Qtc 0.707),
# answering each question as it shows.
tt_show_sealed_graph() {
  tt_tmux send-keys 4
  tt_wait_for_text "Enter driver name" || tt_fail "no driver name prompt"
  tt_tmux send-keys WOOFER Enter
  tt_wait_for_text "Enter Qts value" || tt_fail "no Qts prompt"
  tt_tmux send-keys 0.35 Enter
  tt_wait_for_text "Enter Vas value" || tt_fail "no Vas prompt"
  tt_tmux send-keys 4 Enter
  tt_wait_for_text "Enter free air resonance" || tt_fail "no Fs prompt"
  tt_tmux send-keys 25 Enter
  tt_wait_for_text "Enter target Qtc value" || tt_fail "no Qtc prompt"
  tt_tmux send-keys 0.707 Enter
  tt_wait_for_text "Do you wish to resize the enclosure? (Y/N)" || tt_fail "no results"
  tt_tmux send-keys N
  tt_wait_for_text "Do you want a printout of this data? (Y/N)" || tt_fail "no printout question"
  tt_tmux send-keys N
  tt_wait_for_text "Do you wish to display the response curve? (Y/N)" || tt_fail "no curve question"
  tt_tmux send-keys Y
  tt_wait_for_text " 50.51 hz" || tt_fail "no graph"
}

# From the graph of tt_show_sealed_graph back towards menu #1: Space, then no to
# each question of the results.
tt_leave_sealed_graph() {
  tt_tmux send-keys Space
  tt_wait_for_text "Do you wish to resize the enclosure? (Y/N)" || tt_fail "the graph did not end"
  tt_tmux send-keys N
  tt_wait_for_text "Do you want a printout of this data? (Y/N)"
  tt_tmux send-keys N
  tt_wait_for_text "Do you wish to display the response curve? (Y/N)"
  tt_tmux send-keys N
}
