# The opening picture in xterm's sixel graphics, read back from the screen's
# pixels: it shows at a large font too (its picture would be wider than xterm
# takes), and a picture that fills the window shows down to its last row.
BINARY="$(realpath -- "$1")"
source "$(dirname "$0")/lib/x11.bash"
x_need xterm
x_start_server
fc-list 2>/dev/null | grep -q "DejaVu Sans Mono" || { echo "SKIP: no DejaVu Sans Mono"; exit 77; }
printf '"VGA"\r\n14\r\n1\r\n14\r\n1\r\n15\r\n2\r\n""\r\n' >"$X_DIR/SONAVENT.SCR"
BLUE=0x0000AA  # the picture's background (colour 1)

# xterm running the program with a font size; waits for its window.
start_xterm() {
  local size="$1" rows="$2"
  x_start_window "sixel$size" xterm -ti vt340 -T "sixel$size" -fa "DejaVu Sans Mono" -fs "$size" \
    -geometry "80x$rows+0+0" -e "$BINARY"
  local i
  for ((i = 0; i < 50; i++)); do
    BOX="$(x_window_box "sixel$size")"
    [[ -n "$BOX" ]] && return 0
    sleep 0.1
  done
  x_fail "no xterm window at font size $size"
  x_finish
}

# At 20 points the 80 x 25 cells are some 1360 pixels wide, beyond the 1000 that xterm takes.
start_xterm 20 25
read -r X Y W H <<<"$BOX"
x_wait_for_colour "$X $Y $((X + W)) $((Y + H))" 100000 "$BLUE" ||
  x_fail "no opening picture at a 20-point font ($(x_pixels count $X $Y $((X + W)) $((Y + H)) $BLUE) blue pixels)"
x_end_window

# At 10 points the opening picture (25 rows) fills a window of 25 rows.
start_xterm 10 25
read -r X Y W H <<<"$BOX"
x_wait_for_colour "$X $Y $((X + W)) $((Y + H))" 100000 "$BLUE" || x_fail "no opening picture at 10 points"
sleep 0.5
x_shot
read -r TOP BOTTOM <<<"$(x_pixels span $((X + W / 2)) "$BLUE")"
# xterm's text area: the window less its inner border of 2 pixels each side.
TEXT_H=$((H - 4))
((BOTTOM - TOP + 1 >= TEXT_H - 1)) ||
  x_fail "the picture shows rows $TOP to $BOTTOM, the window's text area is $TEXT_H rows high"
x_end_window
x_finish
