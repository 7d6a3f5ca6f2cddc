# The one harness for driving the real program under a private X server, shared by the end-to-end
# checks (tests/e2e) and the window measurements (bench/): the X server, starting programs and
# finding their windows, keys, screenshots, the headless game's pictures, memory readings, and the
# cleanup of every process started here.
# shellcheck shell=bash

set -uo pipefail

# The programs, from the build folder unless named one by one (ctest names each).
harness_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
KORVELA_BUILD_DIR=${KORVELA_BUILD_DIR:-$harness_root/build}
KORVELA=${KORVELA:-$KORVELA_BUILD_DIR/bin/korvela}
KORVELA_RENDER=${KORVELA_RENDER:-$KORVELA_BUILD_DIR/bin/korvela_render}
E2E_X11=${E2E_X11:-$KORVELA_BUILD_DIR/bin/e2e_x11}
E2E_PIXELS=${E2E_PIXELS:-$KORVELA_BUILD_DIR/bin/e2e_pixels}
E2E_SHARP=${E2E_SHARP:-$KORVELA_BUILD_DIR/bin/e2e_sharp}
E2E_MAP=${E2E_MAP:-$KORVELA_BUILD_DIR/bin/e2e_map}
E2E_SIGNAL=${E2E_SIGNAL:-$KORVELA_BUILD_DIR/bin/e2e_signal}
E2E_NO_RENDERER=${E2E_NO_RENDERER:-$KORVELA_BUILD_DIR/tests/e2e/libe2e_no_renderer.so}
# A program that the game runs under, such as wine for the Windows build (tests/wine): then the
# game picks its own video driver, its trace comes with Windows line ends, and the launcher's own
# start and end take longer: E2E_START_WITHIN_S to open the window (default 5),
# E2E_END_GRACE_MS more for every end, and E2E_PICTURE_ROUNDS of screenshots for a picture.
read -r -a launcher <<<"${KORVELA_LAUNCHER:-}"
start_within_s=${E2E_START_WITHIN_S:-5}
picture_rounds=${E2E_PICTURE_ROUNDS:-1}
end_grace_ms=${E2E_END_GRACE_MS:-0}

work=$(mktemp -d "${TMPDIR:-/tmp}/korvela-e2e.XXXXXX")
# The game keeps the explorer's place in the player's data folder: every program run here has a
# home of its own, so none reads or writes the real player's. Its XDG folders are set too, so that
# a player's own XDG_CONFIG_HOME or XDG_CACHE_HOME (Mesa's shader cache, openbox's settings) is
# never used either.
export HOME=$work/home XDG_DATA_HOME=$work/home/.local/share \
  XDG_CONFIG_HOME=$work/home/.config XDG_CACHE_HOME=$work/home/.cache
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
xvfb_pid=""
game_pid=""
game_window=""
other_pid=""
wm_pid=""
game_status=""
trace="$work/trace"
trace_filter_pid=""
# Every other process started here (by launch), ended at the cleanup.
started=()
# Commands run at the cleanup once the processes above are ended, before the X server.
cleanup_hooks=()

# The readouts at the top of the exploration screen change during every pass: the position
# readout (row 1, columns 1 to 6) and the counter readout (row 1, columns 50 to 55).
readout_masks=(--mask 0,0,47,15 --mask 392,0,439,15)

fail() {
  echo "FAIL: $*" >&2
  if [[ -s $trace ]]; then
    echo "--- the window's trace (last lines):" >&2
    tail -n 15 "$trace" >&2
  fi
  exit 1
}
skip() {
  echo "SKIP: $*" >&2
  exit 77
}
note() { echo "- $*"; }

end_process() {
  local pid=$1
  [[ -n $pid ]] && kill -0 "$pid" 2>/dev/null && kill -KILL "$pid" 2>/dev/null
  # The status of a killed process is no failure, also for a caller that stops at one (set -e).
  if [[ -n $pid ]]; then wait "$pid" 2>/dev/null || true; fi
  return 0
}

cleanup() {
  local status=$?
  end_process "$game_pid"
  end_process "$other_pid"
  end_process "$wm_pid"
  local pid
  for pid in "${started[@]}"; do end_process "$pid"; done
  local hook
  for hook in "${cleanup_hooks[@]}"; do $hook; done
  end_process "$trace_filter_pid"
  end_process "$xvfb_pid"
  if [[ $status -ne 0 && -n ${E2E_KEEP:-} ]]; then
    echo "kept the check's files in $work" >&2
  else
    rm -rf "$work"
  fi
}
trap cleanup EXIT

# The milliseconds of the clock that every check and measurement here times with.
now_ms() { echo $(($(date +%s%N) / 1000000)); }

need_tools() {
  local tool
  for tool in xdotool xwininfo xprop import convert xset; do
    command -v "$tool" >/dev/null || fail "$tool is missing (tools/setup.sh installs it)"
  done
}

# start_x [SIZE] [repeat-on]: a private X server that picks a free display itself. Without
# "repeat-on" the server's own key repeat is off.
start_x() {
  local size=${1:-640x480} repeat_flag=-r
  [[ ${2:-} == repeat-on ]] && repeat_flag=""
  command -v Xvfb >/dev/null || skip "Xvfb is not installed, so no X server can be run here"
  need_tools
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset $repeat_flag \
    3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  local tries
  for tries in $(seq 100); do
    [[ -s $work/display ]] && break
    kill -0 "$xvfb_pid" 2>/dev/null || skip "Xvfb cannot start here: $(tail -n 3 "$work/xvfb.log")"
    sleep 0.05
  done
  [[ -s $work/display ]] || skip "Xvfb gave no display within 5 s"
  export DISPLAY=":$(tr -d '\n' <"$work/display")"
  # With no working display SDL would fall back to a window nobody sees. (Under a launcher the
  # program is not a Linux one and has drivers of its own.)
  if ((${#launcher[@]})); then unset SDL_VIDEODRIVER; else export SDL_VIDEODRIVER=x11; fi
  unset WAYLAND_DISPLAY
}

# start_window_manager: runs openbox on the X server, for what only a window manager grants
# (fullscreen, minimising); the cleanup ends it.
start_window_manager() {
  command -v openbox >/dev/null || fail "openbox is missing (tools/setup.sh installs it)"
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  wm_pid=$!
  sleep 0.5
}

# start_game [PROGRAM [ARGUMENT...]]: starts the game with its trace on, waits for its window and
# gives it the focus. SIGINT is set back to its default, which a background job otherwise lacks.
start_game() {
  local program=${1:-$KORVELA}
  : >"$trace"
  local trace_to=$trace
  if ((${#launcher[@]})); then
    # A Windows program's trace has Windows line ends: a filter beside the game (not a process of
    # the game, which the checks look for) drops the carriage returns, a line at a time.
    end_process "$trace_filter_pid"
    rm -f "$work/trace.pipe"
    mkfifo "$work/trace.pipe"
    stdbuf -oL tr -d '\r' <"$work/trace.pipe" >"$trace" &
    trace_filter_pid=$!
    trace_to=$work/trace.pipe
  fi
  KORVELA_TRACE=1 env --default-signal=INT "${launcher[@]}" "$program" "${@:2}" \
    >"$work/stdout" 2>"$trace_to" &
  game_pid=$!
  await_game_window
}

# await_game_window: waits for the window of the game started as game_pid and gives it the focus.
await_game_window() {
  game_status=""
  game_window=""
  # SDL may replace its first window once the renderer is made (slow under the sanitizers), so
  # a window that vanishes before it takes the focus is looked for again.
  local tries
  for tries in $(seq $((start_within_s * 20))); do
    game_window=$(xdotool search --onlyvisible --pid "$game_pid" 2>/dev/null | head -n 1)
    if [[ -n $game_window ]] && xdotool windowfocus --sync "$game_window" 2>/dev/null; then
      break
    fi
    game_window=""
    if ! kill -0 "$game_pid" 2>/dev/null; then
      wait "$game_pid"
      local status=$?
      # A trace filter (under a launcher) may still be writing the last lines.
      sleep 0.2
      fail "the game ended at start with status $status: $(cat "$trace" "$work/stdout")"
    fi
    sleep 0.05
  done
  [[ -n $game_window ]] || fail "no window of the game took the focus within $start_within_s s"
  # The first passes of the title menu.
  sleep 0.3
}

focus_game() { xdotool windowfocus --sync "$game_window"; }

# Checks every key name first: xdotool takes a name it does not know without complaint.
check_key_names() {
  local key
  for key in "$@"; do
    [[ $key =~ ^(Up|Down|Left|Right|Return|Escape|space|shift|F12|[a-z0-9]|shift\+[a-z]|alt\+Return)$ ]] ||
      fail "the suite types no key called '$key'"
  done
}

# type_keys DELAY_MS KEY...: taps the keys into the focused window, DELAY_MS apart (taps of the
# same key less than about 2 ms apart would reach SDL as one press and its repeats).
type_keys() {
  local delay=$1
  shift
  check_key_names "$@"
  xdotool key --delay "$delay" "$@"
}

# The window's client area on the root window, as a player sees it: "X Y WIDTH HEIGHT".
window_geometry() {
  xwininfo -id "$game_window" | awk '
    /Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
    /^  Width:/ {w = $NF} /^  Height:/ {h = $NF} END {print x, y, w, h}'
}

# shots NAME COUNT: COUNT screenshots of the window's area, about 50 ms apart, as NAME-i.ppm.
shots() {
  local name=$1 count=$2 i x y w h
  read -r x y w h < <(window_geometry)
  for ((i = 1; i <= count; i++)); do
    import -window root -crop "${w}x${h}+${x}+${y}" +repage -depth 8 "ppm:$work/$name-$i.ppm" ||
      fail "no screenshot"
    sleep 0.05
  done
}

# render NAME TOKEN...: the picture the headless game shows for the same key script.
render() {
  local name=$1
  shift
  "$KORVELA_RENDER" "$work/$name.png" "$@" >/dev/null 2>"$work/$name.render-log" ||
    fail "korvela_render failed for: $*"
  convert "$work/$name.png" -depth 8 "ppm:$work/$name.ppm" || fail "cannot read $name.png"
}

# expect_picture NAME "TOKENS" [e2e_pixels options...]: the window shows the headless picture of
# the key script TOKENS, by the most common value of each pixel over seven screenshots.
expect_picture() {
  local name=$1 tokens=$2
  shift 2
  # shellcheck disable=SC2086  # the tokens are words
  render "$name-expected" $tokens
  local result round
  # Under a launcher the window may show the picture a moment later: it is looked at again, a few
  # rounds in all, before it counts as wrong.
  for ((round = 1; round <= picture_rounds; round++)); do
    shots "$name" 7
    if result=$("$E2E_PIXELS" "$work/$name-expected.ppm" "$@" --diff "$work/$name-diff.ppm" \
      "$work/$name"-[1-7].ppm); then
      ((round > 1)) && result+=" (round $round)"
      note "$name: $result"
      return 0
    fi
  done
  fail "$name: the window does not show the game's picture: $result"
}

# Sends WM_DELETE_WINDOW, as a window manager does when the player closes the window.
close_window() { "$E2E_X11" close "$game_window" || fail "cannot close the window"; }

# wait_for_end WITHIN_MS: waits for the game to end; sets game_status, or fails if it lingers.
wait_for_end() {
  local within=$(($1 + end_grace_ms)) start
  start=$(now_ms)
  while kill -0 "$game_pid" 2>/dev/null; do
    (($(now_ms) - start > within)) && fail "the game still runs ${within} ms later"
    sleep 0.01
  done
  wait "$game_pid"
  game_status=$?
  note "ended with status $game_status after $(($(now_ms) - start)) ms"
  game_pid=""
}

expect_status() {
  [[ $game_status == "$1" ]] || fail "exit status $game_status, expected $1"
}

# expect_no_window LINE COMMAND...: the program that COMMAND starts opens no window: it ends at
# once with status 1, and its standard error holds LINE alone.
expect_no_window() {
  local line=$1
  shift
  "$@" >"$work/stdout" 2>"$work/stderr" </dev/null &
  game_pid=$!
  wait_for_end 1000
  expect_status 1
  [[ $(cat "$work/stderr") == "$line" ]] || fail "standard error says: $(cat "$work/stderr")"
}

still_running() { kill -0 "$game_pid" 2>/dev/null || fail "the game ended early: $(tail -n 5 "$trace")"; }

# The number of trace lines that match the pattern (an extended regular expression).
trace_count() { grep -cE "$1" "$trace"; }

# The processes whose parent is PID (such as the process SDL starts to show its message box).
children_of() {
  # Fields: pid (command) state ppid ...; the command may hold spaces, so split after its ")".
  cat /proc/[0-9]*/stat 2>/dev/null | awk -v parent="$1" '
    { pid = $1; sub(/^.*\) /, ""); if ($2 == parent) print pid }' | paste -sd ' '
}

# For the measurements: programs other than the game under test, their windows and their memory.

# Starts a program with SIGINT and SIGTERM at their defaults, so SDL turns them into a quit.
# Sets LAUNCHED to its process id.
launch() {
  env --default-signal=INT,TERM "$@" &
  LAUNCHED=$!
  started+=("$LAUNCHED")
}

# The visible window of a process, waiting up to 5 s for it to appear.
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
