#!/usr/bin/env bash
# Shared by the window measurements: a private Xvfb, starting programs, finding their window,
# screenshots, memory readings, and cleaning up every process started here (by its id).

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${KORVELA_BUILD:-$root/build-bench}
korvela=${KORVELA:-$build/bin/korvela}
bare=$build/bin/korvela_bare_window
view_match=$build/bin/korvela_view_match
first_frame=$build/bin/korvela_first_frame
work=$(mktemp -d /tmp/korvela-bench.XXXXXX)
started=()

cleanup() {
  local pid
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${started[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

now_ms() { date +%s%3N; }

# A private X server of the window's size; it chooses a free display itself. Its autorepeat is
# off, so a held key repeats only by the game's own 500 ms / 30 ms schedule.
start_x() {
  Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp -noreset -r 3>"$work/display" \
    2>"$work/xvfb.log" &
  started+=($!)
  local i
  for ((i = 0; i < 200; ++i)); do
    [[ -s $work/display ]] && break
    sleep 0.02
  done
  [[ -s $work/display ]] || { echo "cannot start Xvfb" >&2; exit 1; }
  export DISPLAY=":$(head -n1 "$work/display")"
  # SDL would fall back to its offscreen driver without a display: make a broken display fail.
  export SDL_VIDEODRIVER=x11
}

# Starts a program with SIGINT and SIGTERM at their defaults, so SDL turns them into a quit.
# Sets LAUNCHED to its process id.
launch() {
  env --default-signal=INT,TERM "$@" &
  LAUNCHED=$!
  started+=("$LAUNCHED")
}

# The visible window of a process, waiting for it to appear.
window_of() {
  local pid=$1 i window
  for ((i = 0; i < 500; ++i)); do
    window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n1 || true)
    [[ -n $window ]] && { echo "$window"; return 0; }
    sleep 0.01
  done
  echo "no window for process $pid" >&2
  return 1
}

focus() { xdotool windowfocus --sync "$1"; }

# A screenshot of what the player sees, as raw 640 x 480 RGB.
screenshot_rgb() { import -window root -crop 640x480+0+0 +repage -depth 8 "rgb:$1"; }

# The peak and current resident memory of a process in kB.
peak_kb() { awk '/^VmHWM:/ {print $2}' "/proc/$1/status"; }
resident_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status"; }

# Asks a program to quit (SDL turns SIGTERM into a quit) and sets QUIT_STATUS to its exit status.
# Not to be called in a subshell, which cannot wait for the program.
quit_and_wait() {
  QUIT_STATUS=0
  kill -TERM "$1"
  wait "$1" || QUIT_STATUS=$?
}
