# Helpers for tests that run the real binary in X terminals (xterm, mlterm) on a
# private Xvfb, and read the screen's pixels. A machine without them skips the
# test (exit 77).

set -u

X_DIR="$(mktemp -d)"
X_PIDS=()
X_FAILED=0

x_cleanup() {
  local pid
  for pid in "${X_PIDS[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${X_PIDS[@]}"; do wait "$pid" 2>/dev/null; done
  rm -rf "$X_DIR"
}
trap x_cleanup EXIT

x_fail() {
  echo "FAIL: $*" >&2
  X_FAILED=1
}

# Skips the test unless every command named is there.
x_need() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 77; }
  done
}

# Starts Xvfb on a display nobody uses; skips when none starts.
x_start_server() {
  x_need Xvfb xdpyinfo xwininfo xwd python3
  local n
  for ((n = 40 + RANDOM % 40; n < 100; n++)); do
    [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
    Xvfb ":$n" -screen 0 1600x1000x24 -nolisten tcp >"$X_DIR/xvfb.log" 2>&1 &
    X_PIDS+=($!)
    export DISPLAY=":$n"
    local i
    for ((i = 0; i < 50; i++)); do
      xdpyinfo >/dev/null 2>&1 && return 0
      sleep 0.1
    done
    kill "${X_PIDS[-1]}" 2>/dev/null
  done
  echo "SKIP: no X server would start"
  exit 77
}

# Starts a terminal window (its command line after the title); the program
# runs in $X_DIR.
x_start_window() {
  local title="$1"
  shift
  (cd "$X_DIR" && exec "$@") >"$X_DIR/$title.log" 2>&1 &
  X_PIDS+=($!)
}

# Ends the last window started.
x_end_window() {
  kill "${X_PIDS[-1]}" 2>/dev/null
  wait "${X_PIDS[-1]}" 2>/dev/null
  unset 'X_PIDS[-1]'
}

# "x y width height" of the window with this title, empty while there is none.
x_window_box() {
  xwininfo -name "$1" 2>/dev/null | awk '
    /Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
    /Width:/ {w = $NF} /Height:/ {h = $NF} END {if (w) print x, y, w, h}'
}

# Takes the screen into $X_DIR/shot.xwd.
x_shot() { xwd -root -silent >"$X_DIR/shot.xwd"; }

# Questions on the last shot (see xwd_pixels.py).
x_pixels() { python3 "$(dirname "${BASH_SOURCE[0]}")/xwd_pixels.py" "$X_DIR/shot.xwd" "$@"; }

# Takes shots until the box holds at least $2 pixels of colour $3 (10 seconds at most).
x_wait_for_colour() {
  local box="$1" least="$2" rgb="$3" i n
  for ((i = 0; i < 50; i++)); do
    x_shot
    # shellcheck disable=SC2086
    n="$(x_pixels -t 12 count $box "$rgb")"
    ((n >= least)) && return 0
    sleep 0.2
  done
  return 1
}

x_finish() {
  if ((X_FAILED)); then
    echo FAILED
    exit 1
  fi
  echo PASSED
  exit 0
}
