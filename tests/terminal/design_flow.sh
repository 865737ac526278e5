# The main job as a user does it, in a real terminal: a sealed design from menu
# #1, its results, the response curve with its labels, a key, the same results
# again, and back to menu #1.
BINARY="$1"
source "$(dirname "$0")/lib/tmux.bash"
export LC_ALL=C.UTF-8  # rows are cut by characters, not bytes

# The text at a row and column of the pane (counted from 1) must read so.
expect_at() {
  local row="$1" col="$2" text="$3" line
  line="$(tt_screen | sed -n "${row}p")"
  [[ "${line:col-1:${#text}}" == "$text" ]] ||
    tt_fail "row $row column $col: expected \"$text\", the row is \"$line\""
}

RESULTS="$(tt_layout \
  3 28 "SEALED ENCLOSURE DESIGN" \
  7 1 " Qts                   =   0.350" \
  8 1 " Vas                   =   4.000 cubic feet" \
  9 1 " Free air resonance    =  25.000 hertz" \
  11 1 " Enclosure volume      =   1.299 cubic feet" \
  12 1 " System is down 3 dB   @  50.508 hertz" \
  13 1 " System Q (Qtc)        =   0.707 (typically between 0.577 AND 1.2)" \
  14 1 " Alpha                 =   3.080 (typically between 3.0 and 10)" \
  15 1 " Resonant frequency    =  50.500 hertz" \
  19 1 " Do you wish to resize the enclosure? (Y/N)")"

# Answers the three questions of the results screen: resize, printout, curve.
answer_questions() {
  tt_tmux send-keys N
  tt_wait_for_text "Do you want a printout of this data? (Y/N)" ||
    tt_fail "no printout question"
  tt_tmux send-keys "$1"
  tt_wait_for_text "Do you wish to display the response curve? (Y/N)" ||
    tt_fail "no curve question"
  tt_tmux send-keys "$2"
}

REPORT="$(printf '%s\r\n' \
  "" \
  "" \
  "Driver name: WOOFER" \
  "Design type: sealed" \
  "Parameters-" \
  "  Free air resonance:  25.00 hertz" \
  "  Qts               :   0.3500" \
  "  Vas               :   4.0000" \
  "" \
  "Enclosure volume    :   1.30 cubic feet" \
  "Three dB down at    :  50.51 hertz" \
  "Qtc                 :   0.7070" \
  "Alpha               :   3.0804" \
  "System resonance    :  50.5000 hertz" | od -c)"

tt_write_default_settings
tt_start_shell
tt_start_at_main_menu "$BINARY"
tt_wait_for_screen "menu #1" "$MENU1"
PID="$(tt_program_pid)"

tt_tmux send-keys 4
tt_wait_for_text "Enter driver name (default is )" || tt_fail "no driver name prompt"
expect_at 3 28 "SEALED ENCLOSURE DESIGN"
expect_at 7 60 "?"
[[ "$(tt_cursor)" == "7 62" ]] || tt_fail "cursor at $(tt_cursor) at the driver name prompt"
tt_tmux send-keys WOOFER Enter
tt_wait_for_text "Enter Qts value (default is 0)" || tt_fail "no Qts prompt"
tt_tmux send-keys 0.35 Enter
tt_wait_for_text "Enter Vas value (default is 0)" || tt_fail "no Vas prompt"
tt_tmux send-keys 4 Enter
tt_wait_for_text "Enter free air resonance (default is 0)" || tt_fail "no Fs prompt"
tt_tmux send-keys 25 Enter
tt_wait_for_text "Enter target Qtc value from Qts to 5.0 (default is .9)" || tt_fail "no Qtc prompt"
expect_at 15 60 "?"
[[ "$(tt_cursor)" == "15 62" ]] || tt_fail "cursor at $(tt_cursor) at the Qtc prompt"
tt_tmux send-keys 0.707 Enter

tt_wait_for_screen "sealed results" "$RESULTS"
[[ "$(tt_cursor)" == "20 1" ]] || tt_fail "cursor at $(tt_cursor) at the resize question"
answer_questions N Y

# The graph: its labels on the text grid, over the drawing.
tt_wait_for_text "WOOFER" || tt_fail "no driver name on the graph"
expect_at 24 12 "WOOFER"
expect_at 2 1 "VOLUME"
expect_at 3 1 " 1.3 ft^3"
expect_at 5 1 "F3:"
expect_at 6 1 " 50.51 hz"
expect_at 2 72 "+10"
expect_at 6 72 " 0   dB"
expect_at 10 72 "-10"
expect_at 14 72 "-20"
expect_at 18 72 "-30"
expect_at 22 72 "-40"
expect_at 23 11 " 20               40        60     80   100     140      200"
# tmux shows the drawing in braille: the plot area (columns 13 to 68) is dots on
# every row from the top edge (+10 dB) to the bottom edge (-40 dB), and the curve
# leaves the left edge between -10 and -20 dB (-16 dB at 20 hertz).
code_point() { printf '%d' "'$1"; }
braille_cell() { (($(code_point "$1") >= 0x2801 && $(code_point "$1") <= 0x28FF)); }
# Blank (trailing blanks are cut off) or braille, nothing else.
plot_cell() {
  [[ "$1" == " " || -z "$1" ]] || (($(code_point "$1") >= 0x2800 && $(code_point "$1") <= 0x28FF))
}
for row in $(seq 2 22); do
  line="$(tt_screen | sed -n "${row}p")"
  braille_cell "${line:12:1}" || tt_fail "row $row: no braille on the left edge: \"$line\""
  for ((col = 13; col <= 68; col++)); do
    plot_cell "${line:col-1:1}" || {
      tt_fail "row $row column $col: \"${line:col-1:1}\" inside the plot area"
      break
    }
  done
done
line="$(tt_screen | sed -n 12p)"
if [[ "${line:12:1}" == "⡇" ]] || ! braille_cell "${line:12:1}"; then
  tt_fail "the curve does not start at the left edge on row 12: \"$line\""
fi
((TT_FAILED)) && tt_show_screen

# A key ends the graph; the results come back with the three questions.
tt_tmux send-keys Space
tt_wait_for_screen "sealed results after the graph" "$RESULTS"
answer_questions Y N
tt_wait_for_screen "menu #1 after the design" "$MENU1"
# The printout went to the spool file in the working directory.
[[ "$(od -c "$TT_DIR/SONAVENT.PRN")" == "$REPORT" ]] ||
  tt_fail "the spool holds: $(cat -A "$TT_DIR/SONAVENT.PRN" 2>&1)"

tt_tmux send-keys 8
tt_wait_for_screen "exit question" "$EXIT_QUESTION"
tt_tmux send-keys x
tt_wait_for_exit "$PID" || tt_fail "the program is still running after 8 and x"
tt_wait_for_text "exit status 0" || tt_fail "no exit status 0 from the program"

((TT_FAILED)) && tt_show_screen
tt_finish
