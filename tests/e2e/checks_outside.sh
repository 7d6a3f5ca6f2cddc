# The checks of what the world outside does to the program: its standard error closed or a dead
# pipe, its display lost, its window made enormous, Alt+Enter in a storm, the process stopped with
# a key held, signals in its first milliseconds or while the error box is open, and a display
# on which no renderer can be made.
# shellcheck shell=bash

# start_game_as HOW ARGUMENT...: starts the game with its standard error closed
# (stderr-closed), a pipe whose reader is gone (stderr-dead-pipe) or the trace file (stderr-file),
# KORVELA_TRACE as the caller set it, and waits for its window and the first passes of the title.
start_game_as() {
  local how=$1
  shift
  : >"$trace"
  case $how in
    stderr-closed) env --default-signal=INT "$KORVELA" "$@" >"$work/stdout" 2>&- & ;;
    stderr-dead-pipe) env --default-signal=INT "$KORVELA" "$@" >"$work/stdout" 2> >(exit 0) & ;;
    stderr-file) env --default-signal=INT "$KORVELA" "$@" >"$work/stdout" 2>"$trace" & ;;
    *) fail "no way to start the game called $how" ;;
  esac
  game_pid=$!
  await_game_window
}

# The game still plays: a step east and back, and it is still there.
plays_on() {
  type_keys 30 Right Left
  sleep 0.3
  still_running
}

# SIGTERM ends the game in order within two seconds.
ends_on_sigterm() {
  kill -TERM "$game_pid"
  wait_for_end 2000
  expect_status 0
}

# With standard error closed, the display's connection must not take its number, where the first
# line meant for standard error (the trace, the scale notice) would go into the display's stream
# and hang the window for good; a pipe with no reader loses the trace and nothing else; and a
# trace set to anything but yes is off.
check_standard_error() {
  start_x
  local round
  for round in "stderr-closed KORVELA_TRACE=1" "stderr-closed --scale 8" \
    "stderr-dead-pipe KORVELA_TRACE=1" "stderr-file KORVELA_TRACE=off"; do
    local how=${round%% *} what=${round#* }
    if [[ $what == KORVELA_TRACE=* ]]; then
      export KORVELA_TRACE=${what#*=}
      start_game_as "$how"
    else
      unset KORVELA_TRACE
      # shellcheck disable=SC2086  # the arguments are words
      start_game_as "$how" $what
    fi
    unset KORVELA_TRACE
    enter_phase exploration
    plays_on
    ends_on_sigterm
    if [[ $how == stderr-file ]] && grep -q '^trace: ' "$trace"; then
      fail "$what wrote the trace: $(head -n 3 "$trace")"
    fi
    note "$how, $what: played on, and SIGTERM ended it with 0"
  done
}

# expect_one_line_of_its_own WHAT: besides its trace, the program said one line on standard
# error, its own; a sanitizer's report would be more (and end with a status of its own).
expect_one_line_of_its_own() {
  local own
  own=$(grep -v '^trace: ' "$trace")
  [[ $(grep -c . <<<"$own") == 1 && $own == korvela:* ]] ||
    fail "$1: standard error says more than one line of the program's: $(head -c 2000 <<<"$own")"
  note "$1: status 1, \"$own\""
}

# The window destroyed by another client, and the X server killed, while the map is redrawn: the
# program ends by its own path, status 1 with one line, and never in exit() under the game thread
# (whose strings the static destructors would free). In the sanitized run, any report fails it.
check_display_lost() {
  start_x
  start_game
  enter_phase exploration
  "$E2E_X11" destroy "$game_window" || fail "cannot destroy the window"
  wait_for_end 2000
  expect_status 1
  expect_one_line_of_its_own "window destroyed"

  start_game
  enter_phase exploration
  kill -KILL "$xvfb_pid"
  wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=""
  wait_for_end 2000
  expect_status 1
  expect_one_line_of_its_own "X server killed"
}

# A video driver named with a terminal's control codes (set the title, clear the screen, the 8-bit
# CSI) reaches standard error in SDL's error as \xNN, on the program's one line, and no byte of
# ESC, BEL or the 8-bit controls gets through. Needs no X server.
check_outside_text() {
  env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=$'\e]0;x\a\e[2J\x9b' timeout 10 "$KORVELA" \
    >"$work/out" 2>"$work/err" </dev/null
  local status=$?
  [[ $status == 1 ]] || fail "status $status, expected 1: $(cat -v "$work/err")"
  (($(wc -l <"$work/err") == 1)) || fail "not one line: $(cat -v "$work/err")"
  if LC_ALL=C grep -q $'[\x07\x1b\x80-\x9f]' "$work/err"; then
    fail "a control code reaches the terminal: $(cat -v "$work/err")"
  fi
  grep -qF 'korvela: cannot start SDL: \x1B]0;x\x07\x1B[2J\x9B' "$work/err" ||
    fail "the driver's name is not written as \\xNN: $(cat "$work/err")"
  note "SDL_VIDEODRIVER with control codes: status 1, \"$(cat "$work/err")\""
}

# With no window manager to keep the window to its largest size, the program keeps it there
# itself: 30 resizes to 32767 x 32767 while the player walks never make the window larger than
# 8 x 640 by 8 x 480 (on this small screen), and the game plays on. At that size Mesa's OpenGL on
# the processor would send a picture of 4 GB through GLX, and libxcb would abort the program.
check_huge_window() {
  start_x
  start_game
  enter_phase exploration
  local i x y w h
  xdotool keydown Right
  for ((i = 0; i < 30; i++)); do
    xdotool windowsize "$game_window" 32767 32767 || fail "cannot resize the window"
    sleep "$(printf '0.%02d' $((RANDOM % 20)))"
    still_running
    read -r x y w h < <(window_geometry)
    ((w <= 5120 && h <= 3840)) || fail "the window was made ${w} x ${h}"
  done
  xdotool keyup Right
  sleep 0.5
  read -r x y w h < <(window_geometry)
  ((w == 5120 && h == 3840)) || fail "the window is ${w} x ${h}, not its largest size"
  (($(trace_count 'window asked for 32767 x 32767, given 5120 x 3840$') == 30)) ||
    fail "not every resize was taken as a request: $(grep -c 'asked for' "$trace")"
  plays_on
  ends_on_sigterm
  note "resized to 32767 x 32767 30 times: never larger than ${w} x ${h}, played on, then" \
    "ended with 0"
}

# 200 Alt+Enter with no window manager, each switch of which waits for an answer that never comes:
# the presses are taken together, and SIGTERM still ends the game at once.
check_fullscreen_storm() {
  start_x
  start_game
  enter_phase exploration
  local presses=() i
  for ((i = 0; i < 200; i++)); do presses+=(alt+Return); done
  # Apart as a player's fingers would be: each press comes while the switch before is waiting.
  type_keys 10 "${presses[@]}"
  ends_on_sigterm
  note "200 Alt+Enter, then SIGTERM: status 0 ($(trace_count 'fullscreen (on|off)$') switches)"
}

# Right held, the process stopped, the key released while it is stopped: after SIGCONT the repeat
# does not catch up the stopped time with steps no one asked for.
check_stall() {
  start_x
  start_game
  enter_phase exploration
  local before i
  before=$(trace_count 'key 0 77 kept$')
  xdotool keydown Right
  for ((i = 0; i < 200; i++)); do
    (($(trace_count 'key 0 77 kept$') > before)) && break
    sleep 0.01
  done
  kill -STOP "$game_pid"
  local at_stop
  at_stop=$(trace_count 'key 0 77')
  xdotool keyup Right
  sleep 1.5
  kill -CONT "$game_pid"
  sleep 0.6
  still_running
  local after=$(($(trace_count 'key 0 77') - at_stop))
  ((after <= 1)) || fail "$after steps after the stop: $(grep 'key 0 77' "$trace" | tail -n 3)"
  ends_on_sigterm
  note "Right held through a stop of 1.5 s, released during it: $after steps after it"
}

# SIGTERM in the program's first milliseconds, before its window is open or its loop runs, ends
# it with status 0 as later. The milliseconds count from the top of its main, where it catches
# SIGINT, SIGTERM and SIGHUP together (e2e_signal waits for that).
check_early_signal() {
  start_x
  local round delay result
  for ((round = 0; round < 8; round++)); do
    delay=$((round * 10000 / 7))
    result=$("$E2E_SIGNAL" "$delay" 15 "$KORVELA" 2>>"$work/early.err")
    [[ $result == "status 0" ]] || fail "SIGTERM $delay us after the start: $result"
  done
  note "SIGTERM 0 to 10 ms after the start, 8 rounds: status 0 each"
}

# open_error_box: a game walked to the last row and a step south: sets box to the box's window.
open_error_box() {
  start_game
  start_exploring
  walk_to_row61
  type_keys 20 Down
  box=$(wait_for_box) || exit 1
}

# The error box runs in a process of its own. Its client killed alone, the display still there: no
# line says the display was lost, the report is written out and the game plays on. The X server
# killed while the box is open: the program's one line, once (the box's process says nothing),
# and status 1.
check_box_lost() {
  start_x
  local box
  open_error_box
  xkill -id "$box" >/dev/null || fail "cannot kill the box's client"
  sleep 0.5
  still_running
  if grep -q 'display was lost' "$trace"; then
    fail "the box's client killed: $(grep -v '^trace: ' "$trace")"
  fi
  grep -q 'answer unavailable' "$trace" || fail "the trace gives no answer: $(tail -n 3 "$trace")"
  plays_on
  ends_on_sigterm
  note "the box's client killed: no display lost, the report written out, played on"

  open_error_box
  kill -KILL "$xvfb_pid"
  wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=""
  wait_for_end 2000
  expect_status 1
  expect_one_line_of_its_own "X server killed while the box was open"
}

# SIGHUP (the terminal closed) while the error box is open: the box stays to be answered, with no
# process of it left behind, and the game then ends as after a close, with 0 whatever the answer.
check_hangup_in_report() {
  start_x
  start_game
  start_exploring
  walk_to_row61
  type_keys 20 Down
  local box children
  box=$(wait_for_box) || exit 1
  children=$(children_of "$game_pid")
  kill -HUP "$game_pid"
  sleep 0.3
  still_running
  answer_box "$box" Escape
  wait_for_end 1000
  expect_status 0
  no_process_left "$children"
  note "SIGHUP while the box was open: answered No, status 0, no process of the box left"
}

# A display on which no renderer can be made: the program says so and ends with status 1 at once.
# Its game thread, which starts drawing before the window opens, ends with it.
check_no_renderer() {
  ((${#launcher[@]} == 0)) || skip "the renderer is put out of the way by the Linux loader"
  start_x
  expect_no_window 'korvela: cannot open the window: no renderer on this display' \
    env LD_PRELOAD="$E2E_NO_RENDERER${LD_PRELOAD:+ $LD_PRELOAD}" "$KORVELA"
  note "with no renderer: \"$(cat "$work/stderr")\", status 1"
}
