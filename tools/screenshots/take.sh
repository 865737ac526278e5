#!/usr/bin/env bash
# Screenshots of the graphics presenters, for a person to look at:
#   xterm -ti vt340 (sixel) and kitty (kitty graphics) under Xvfb, tmux (braille)
#   as text and, inside xterm, as a picture.
# Needs the Debian packages xvfb x11-utils xterm kitty imagemagick fonts-dejavu-core tmux.
# Writes PNG and text files to build/shots/ (or the folder given as $1).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
top="$(cd "$here/../.." && pwd)"
out="${1:-$top/build/shots}"
mkdir -p "$out"
tool="$(bash "$here/build.sh")"

display=:$((90 + RANDOM % 9))
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

font=(-fa 'DejaVu Sans Mono' -fs 10)

# shot NAME WAIT COMMAND...: starts a window, waits, takes the screen, ends the window.
shot() {
  local name=$1 wait=$2
  shift 2
  "$@" >/dev/null 2>&1 &
  local pid=$!
  sleep "$wait"
  import -window root "$out/$name.png"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  convert "$out/$name.png" -trim +repage "$out/$name.png"
  echo "$out/$name.png"
}

# Sixel: the graph in every mode, in a window with room to spare and in one that
# the 640x480 mode fills exactly.
for mode in vga ega cga herc; do
  shot "xterm_sixel_$mode" 2 xterm -ti vt340 -geometry 80x32+0+0 "${font[@]}" -e "$tool" "$mode" 4
done
shot xterm_sixel_vga_exact 2 xterm -ti vt340 -geometry 80x30+0+0 "${font[@]}" -e "$tool" vga 4
shot xterm_sixel_small 2 xterm -ti vt340 -geometry 80x30+0+0 -fa 'DejaVu Sans Mono' -fs 7 -e "$tool" vga 4

# Kitty graphics, where kitty can start (it needs OpenGL; Xvfb has Mesa's).
if command -v kitty >/dev/null; then
  shot kitty_vga 4 kitty -o initial_window_width=80c -o initial_window_height=32c \
    -o font_size=10 -o remember_window_size=no "$tool" vga 6 || true
  shot kitty_flip 4 kitty -o initial_window_width=80c -o initial_window_height=26c \
    -o font_size=10 -o remember_window_size=no "$tool" flip 6 || true
fi

# Braille: what tmux users see. tmux answers DA1 without sixel.
tmux_sock="sonavent-shots-$$"
for mode in vga cga; do
  tmux -L "$tmux_sock" -f /dev/null new-session -d -x 80 -y 30 "$tool $mode 4"
  sleep 1.5
  tmux -L "$tmux_sock" capture-pane -p > "$out/tmux_braille_$mode.txt"
  tmux -L "$tmux_sock" kill-server 2>/dev/null || true
  echo "$out/tmux_braille_$mode.txt"
done
shot xterm_tmux_braille_vga 2.5 xterm -ti vt340 -geometry 80x30+0+0 "${font[@]}" \
  -e tmux -L "$tmux_sock" -f /dev/null new-session "$tool vga 4"
tmux -L "$tmux_sock" kill-server 2>/dev/null || true
