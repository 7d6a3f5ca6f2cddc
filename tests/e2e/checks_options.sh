# The checks of the command line: the help, the version and the mistakes with no display, the
# window's scale, and starting fullscreen.
# shellcheck shell=bash

# run_without_display ARGUMENT...: runs korvela where no display can be found, with its output in
# $work/out and $work/err; sets ran_status. A program that started the video at all would end
# with status 1 here (no X server to talk to), or run on unseen.
run_without_display() {
  env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 KORVELA_TRACE=1 \
    timeout 10 "$KORVELA" "$@" >"$work/out" 2>"$work/err"
  ran_status=$?
}

# The mistakes each name their argument on one line of standard error and end with status 2.
bad_command_lines=(
  "--bogus|unknown option '--bogus'"
  "--scale|--scale needs a number"
  "--scale 0|not '0'"
  "--scale 9|not '9'"
  "--scale 2x|not '2x'"
  "--scale abc|not 'abc'"
  "--scale 4294967298|not '4294967298'"
  "--scaling|--scaling needs 'sharp' or 'integer'"
  "--scaling smooth|--scaling takes 'sharp' or 'integer', not 'smooth'"
  "castle|unexpected argument 'castle'"
)

# expect_bad_command_line "ARGUMENTS|TEXT": status 2, nothing on standard output, and one line on
# standard error that says TEXT and points to --help.
expect_bad_command_line() {
  local args=${1%%|*} text=${1#*|}
  [[ $ran_status == 2 ]] || fail "korvela $args: status $ran_status, expected 2"
  [[ ! -s $work/out ]] || fail "korvela $args wrote on standard output: $(cat "$work/out")"
  (($(wc -l <"$work/err") == 1)) || fail "korvela $args: not one line: $(cat "$work/err")"
  grep -qF -- "$text" "$work/err" || fail "korvela $args: no \"$text\" in: $(cat "$work/err")"
  grep -qF -- "korvela --help" "$work/err" || fail "korvela $args: no hint to --help"
}

check_command_line() {
  : "${KORVELA_VERSION:?the project version}"
  local arg
  # -h and --help win wherever they stand, before a mistake or after it.
  for arg in -h --help "-h --bogus" "--bogus -h" "castle --scale 9 --help"; do
    # shellcheck disable=SC2086  # the arguments are words
    run_without_display $arg
    [[ $ran_status == 0 ]] || fail "korvela $arg: status $ran_status: $(cat "$work/err")"
    [[ ! -s $work/err ]] || fail "korvela $arg wrote on standard error: $(cat "$work/err")"
    head -n 1 "$work/out" | grep -qx 'Usage: korvela \[OPTION\]\.\.\.' || fail "korvela $arg: no usage line"
    local option
    for option in --fullscreen --window "--scale N" --unpaced --version; do
      grep -qF -- "$option" "$work/out" || fail "korvela $arg does not mention $option"
    done
  done
  run_without_display --version
  [[ $ran_status == 0 ]] || fail "korvela --version: status $ran_status"
  [[ $(cat "$work/out") == "korvela $KORVELA_VERSION" ]] ||
    fail "korvela --version says: $(cat "$work/out")"
  note "--help and --version need no display: status 0, \"$(cat "$work/out")\""

  local case
  for case in "${bad_command_lines[@]}"; do
    # shellcheck disable=SC2086  # the arguments are words
    run_without_display ${case%%|*}
    expect_bad_command_line "$case"
  done
  note "${#bad_command_lines[@]} mistakes with no display: status 2, one line, a hint to --help"

  # Control codes of the 8-bit set, raw and in UTF-8, would switch an 8-bit terminal to inverse
  # video (CSI) or set its title (OSC ... ST): the error line carries none of them, nor ESC.
  local argument
  for argument in $'--e\x9b7mX' $'--f\x9d2;T\x9c' $'--e\xc2\x9b7mX' $'--f\xc2\x9d2;T\xc2\x9c'; do
    run_without_display "$argument"
    [[ $ran_status == 2 ]] || fail "a control code argument: status $ran_status, expected 2"
    (($(wc -l <"$work/err") == 1)) || fail "a control code argument: not one line: $(cat -v "$work/err")"
    if LC_ALL=C grep -q $'[\x1b\x80-\x9f]' "$work/err"; then
      fail "a control code reaches the terminal: $(cat -v "$work/err")"
    fi
  done
  note "4 arguments with 8-bit control codes: status 2, written as \\xNN: $(cat "$work/err")"

  # With a display to open a window on, a mistake still opens none: the window would write its
  # first trace line ("window ...") and a scale too large for the screen a line of its own.
  start_x
  # shellcheck disable=SC2089,SC2090  # the quotes are part of the text looked for
  for case in "--bogus|unknown option" "--scale 9|not '9'"; do
    # shellcheck disable=SC2086  # the arguments are words
    KORVELA_TRACE=1 timeout 10 "$KORVELA" ${case%%|*} >"$work/out" 2>"$work/err"
    ran_status=$?
    expect_bad_command_line "$case"
  done
  note "with a display too, a mistake ends with status 2 before any window"
}

# --scale 2 opens a 1280 x 960 window showing each pixel of the game as a 2 x 2 block; a scale the
# screen cannot hold gives the largest that fits, and a line saying so.
check_scale() {
  # Three times 640 fits the width, but three times 480 not the height.
  start_x 1920x1000
  start_game "$KORVELA" --scale 2
  local x y w h
  read -r x y w h < <(window_geometry)
  [[ "$w x $h" == "1280 x 960" ]] || fail "--scale 2 opened a window of $w x $h"
  grep -q 'window 1280 x 960$' "$trace" || fail "the window's trace names no 1280 x 960"
  render title "$title_tokens"
  shots double 3
  local result
  result=$("$E2E_PIXELS" "$work/title.ppm" --scale 2 "$work"/double-[1-3].ppm) ||
    fail "--scale 2: $result"
  note "--scale 2: a 1280 x 960 window with each pixel a 2 x 2 block: $result"
  grep -q 'does not fit' "$trace" && fail "--scale 2 said it does not fit: $(cat "$trace")"
  close_window
  wait_for_end 1000
  expect_status 0

  start_game "$KORVELA" --scale 3
  read -r x y w h < <(window_geometry)
  [[ "$w x $h" == "1280 x 960" ]] || fail "--scale 3 on 1920 x 1000 opened a window of $w x $h"
  local said
  said=$(grep -v '^trace: ' "$trace")
  [[ $said == "korvela: a window at scale 3 does not fit the display's 1920 x 1000; it opens at scale 2, 1280 x 960" ]] ||
    fail "--scale 3 on 1920 x 1000 said: $said"
  note "--scale 3 on 1920 x 1000: $said"
  close_window
  wait_for_end 1000
  expect_status 0
}

# expect_smallest_kept WHAT: the window, 640 x 480 under openbox, resized to 700 x 100 from
# outside, is drawn at 700 x 480: the program's smallest size holds, and the resize reached it.
# On X the size goes to the window manager as hints, which keeps the X window to it. Wine hands X
# no smallest size for a window that can be resized, so the X window does become 700 x 100 there,
# while the Windows window, which is what a Windows player sees, stays 700 x 480: it is read from
# the size the program is told it has, in the trace.
expect_smallest_kept() {
  local what=$1 x y w h size
  if ((${#launcher[@]} == 0)); then
    xprop -id "$game_window" WM_NORMAL_HINTS | grep -q 'minimum size: 640 by 480' ||
      fail "$what, the window asks for no smallest size"
  fi
  xdotool windowsize "$game_window" 700 100 || fail "cannot resize the window"
  sleep 1
  size=$(grep ' window resized ' "$trace" | tail -n 1 | sed 's/.* window resized //')
  [[ $size == "700 x 480" ]] ||
    fail "$what, resized to 700 x 100 it is drawn at ${size:-no new size}"
  if ((${#launcher[@]} == 0)); then
    read -r x y w h < <(window_geometry)
    [[ "$w x $h" == "700 x 480" ]] || fail "$what, resized to 700 x 100 the window is $w x $h"
  fi
  note "$what, resized to 700 x 100 it is drawn at $size"
}

# --fullscreen starts covering the screen under a window manager; Alt+Enter then gives the
# window of the scale asked for, and back.
check_start_fullscreen() {
  start_x 1280x960
  start_window_manager
  start_game "$KORVELA" --window --fullscreen
  sleep 0.3
  local x y w h
  read -r x y w h < <(window_geometry)
  [[ "$x $y $w $h" == "0 0 1280 960" ]] || fail "--fullscreen: the window is $w x $h at ($x, $y)"
  expect_title_doubled "--fullscreen covers the 1280 x 960 screen"
  switch_back_to_window "Alt+Enter after --fullscreen"
  expect_smallest_kept "windowed after --fullscreen"
  type_keys 20 alt+Return
  sleep 0.5
  read -r x y w h < <(window_geometry)
  [[ "$x $y $w $h" == "0 0 1280 960" ]] || fail "Alt+Enter again gave $w x $h at ($x, $y)"
  (($(trace_count ' key ') == 0)) || fail "a key reached the game: $(grep ' key ' "$trace")"
  note "Alt+Enter switches to the 640 x 480 window and back to fullscreen"
  close_window
  wait_for_end 1000
  expect_status 0
}

# The processor time the game has used so far, in clock ticks (user and system, all threads).
cpu_ticks() { sed 's/^.*) //' "/proc/$game_pid/stat" | awk '{ print $12 + $13 }'; }

# cpu_share SECONDS: the game's processor time over the next SECONDS, in percent of one core.
cpu_share() {
  local seconds=$1 before after
  before=$(cpu_ticks)
  sleep "$seconds"
  after=$(cpu_ticks)
  echo $(((after - before) * 100 / ($(getconf CLK_TCK) * seconds)))
}

# Standing still in exploration, --unpaced runs the passes back to back and never rests, and the
# paced default rests between the copies that can reach the screen, about once a copy (30 times a
# second). The check counts the rests the window's trace reports at the end, which no load on the
# machine changes; the processor time is shown beside it, and its targets are the benchmark's
# (bench/window_figures.sh).
check_unpaced() {
  start_x
  local option share rests
  for option in --unpaced ""; do
    # shellcheck disable=SC2086  # no option is no word
    start_game "$KORVELA" $option
    type_keys 20 Return
    sleep 0.3
    type_keys 20 space
    sleep 0.5
    still_running
    share=$(cpu_share 2)
    close_window
    wait_for_end 1000
    expect_status 0
    rests=$(sed -n 's/^trace: [0-9]* game rested \([0-9]*\)\r\?$/\1/p' "$trace")
    [[ -n $rests ]] || fail "the trace does not say how often the game rested"
    note "korvela ${option:-(paced)}: rested $rests times, $share % of a core standing in exploration"
    if [[ -n $option ]]; then
      ((rests == 0)) || fail "--unpaced, the game rested $rests times"
    else
      # In the 2 s standing still alone, about 60 copies were presented.
      ((rests >= 30)) || fail "paced, the game rested only $rests times"
    fi
  done
}
