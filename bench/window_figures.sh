#!/usr/bin/env bash
# The real program's window figures under a private Xvfb: a held arrow key, peak memory against a
# bare SDL2 window, and the time to the first picture against the same bare window.
#
#   bench/window_figures.sh [held|memory|startup]...     (default: all three)
#
# Uses build-bench (or KORVELA_BUILD). Exit status 1 when a figure misses its bound.
set -euo pipefail
bench=$(cd "$(dirname "$0")" && pwd)
KORVELA_BUILD_DIR=${KORVELA_BUILD:-$bench/../build-bench}
# shellcheck source=../tests/e2e/lib.sh
source "$bench/../tests/e2e/lib.sh"
korvela=$KORVELA
bare=$KORVELA_BUILD_DIR/bin/korvela_bare_window
view_match=$KORVELA_BUILD_DIR/bin/korvela_view_match
first_frame=$KORVELA_BUILD_DIR/bin/korvela_first_frame

checks=("$@")
((${#checks[@]})) || checks=(held memory startup)
failed=0

# The west end of the longest free eastward stretch that the player can reach: row 41 from
# column 15 holds 70 cells in a row that can be entered.
readonly kStretchRow=41 kStretchColumn=15
readonly kStretchCell=$(((kStretchRow - 1) * 98 + kStretchColumn))
readonly kStretchLast=$((kStretchCell + 69))
readonly kHoldSeconds=2

# Starts the game, takes it past the title menu and the history screen, and sets GAME and WINDOW.
start_game_in_exploration() {
  launch env KORVELA_TRACE=1 "$korvela" 2>"$work/trace"
  GAME=$LAUNCHED
  WINDOW=$(window_of "$GAME")
  focus "$WINDOW"
  sleep 0.3
  xdotool key Return
  sleep 0.3
  xdotool key space
  sleep 0.3
}

# The cell whose settled view the screen shows, among the stretch's cells.
shown_cell() {
  screenshot_rgb "$work/shot.rgb"
  "$view_match" match "$work/shot.rgb" "$1" "$2"
}

held() {
  start_game_in_exploration
  local path
  path=$("$view_match" path "$kStretchCell")
  # shellcheck disable=SC2086  # one key name per word
  xdotool key --delay 60 $path
  sleep 0.5
  local at
  read -r at _ _ < <(shown_cell "$kStretchCell" "$kStretchLast")
  if [[ $at != "$kStretchCell" ]]; then
    echo "held: the walk to the stretch ended at cell $at, not $kStretchCell"
    failed=1
    return
  fi
  local presses_before down up
  presses_before=$(grep -c ' key 0 77 kept' "$work/trace" || true)
  down=$(now_ms)
  xdotool keydown Right
  sleep "$kHoldSeconds"
  xdotool keyup Right
  up=$(now_ms)
  sleep 0.5
  local after settled diff second
  read -r after diff second < <(shown_cell "$kStretchCell" "$kStretchLast")
  sleep 1
  read -r settled _ _ < <(shown_cell "$kStretchCell" "$kStretchLast")
  local presses moved held_ms expected
  presses=$(($(grep -c ' key 0 77 kept' "$work/trace" || true) - presses_before))
  moved=$((after - kStretchCell))
  held_ms=$((up - down))
  # The first press, then one after 500 ms and one every 30 ms after that, while held.
  expected=$((held_ms >= 500 ? 2 + (held_ms - 500) / 30 : 1))
  echo "held: Right held ${held_ms} ms: the window gave $presses presses (the schedule gives" \
    "$expected +-1 for that time); the view moved $moved cells (match: $diff differing pixels," \
    "next best $second); 1 s later it shows cell $settled"
  if ((moved != presses || settled != after || presses < expected - 1 || presses > expected + 1)); then
    echo "held: FAILED"
    failed=1
  fi
  quit_and_wait "$GAME"
}

memory() {
  start_game_in_exploration
  xdotool key --delay 40 Right Right Left Right
  sleep 3
  local game_kb status
  game_kb=$(peak_kb "$GAME")
  quit_and_wait "$GAME"
  status=$QUIT_STATUS
  launch "$bare"
  local bare_pid=$LAUNCHED
  window_of "$bare_pid" >/dev/null
  sleep 3
  local bare_kb
  bare_kb=$(peak_kb "$bare_pid")
  quit_and_wait "$bare_pid"
  local ratio
  ratio=$(awk -v g="$game_kb" -v b="$bare_kb" 'BEGIN {printf "%.3f", g / b}')
  echo "memory: peak resident korvela $game_kb kB in exploration (exit status $status)," \
    "bare SDL2 window $bare_kb kB: ratio $ratio (bound 1.25)"
  if awk -v r="$ratio" 'BEGIN {exit !(r > 1.25)}' || [[ $status != 0 ]]; then
    echo "memory: FAILED"
    failed=1
  fi
}

# Milliseconds from starting a program to the moment the X screen first shows its picture: the
# pixel (200, 100) turns light grey (the title menu's box corner; the bare window's fill).
# Sets FIRST_PICTURE_MS (-1 when the picture never came).
time_to_first_picture() {
  rm -f "$work/seen"
  "$first_frame" 200 100 AAAAAA 10000 >"$work/seen" &
  local watcher=$!
  started+=("$watcher")
  sleep 0.05
  local start
  start=$(now_ms)
  launch "$@"
  local pid=$LAUNCHED
  wait "$watcher" || true
  local seen
  seen=$(cat "$work/seen")
  quit_and_wait "$pid"
  FIRST_PICTURE_MS=-1
  [[ -n $seen ]] && FIRST_PICTURE_MS=$((seen - start))
  return 0
}

startup() {
  local runs=7 i game=() bare_times=()
  for ((i = 0; i < runs; ++i)); do
    time_to_first_picture "$korvela"
    game+=("$FIRST_PICTURE_MS")
    time_to_first_picture "$bare"
    bare_times+=("$FIRST_PICTURE_MS")
  done
  local game_median bare_median
  game_median=$(printf '%s\n' "${game[@]}" | sort -n | sed -n "$((runs / 2 + 1))p")
  bare_median=$(printf '%s\n' "${bare_times[@]}" | sort -n | sed -n "$((runs / 2 + 1))p")
  echo "startup: first picture after ${game_median} ms (korvela, median of $runs: ${game[*]})," \
    "${bare_median} ms (bare SDL2 window: ${bare_times[*]})"
}

start_x
for check in "${checks[@]}"; do
  case "$check" in
    held | memory | startup) "$check" ;;
    *) echo "unknown check $check" >&2; exit 2 ;;
  esac
done
exit "$failed"
