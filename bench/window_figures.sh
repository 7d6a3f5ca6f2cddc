#!/usr/bin/env bash
# The real program's window figures under a private Xvfb: a held arrow key, peak memory against a
# bare SDL2 window, the time to the first picture against the same bare window, the processor
# time of the paced and the unpaced game against the bare window, and the time from a key press
# to the first picture on the screen that shows its pass, in exploration and in the title menu;
# and the processor time and memory of the game fullscreen on screens of 1920 x 1080, 1366 x 768
# and 2560 x 1440, by sharp and by integer scaling, against the bare window fullscreen.
#
#   bench/window_figures.sh [held|memory|startup|cpu|latency|scaling]...  (default: all of them)
#
# The machine's other work moves the figures: run it pinned to a core that is free, such as
# `taskset -c 7 bench/window_figures.sh scaling`.
#
# Uses build-bench (or KORVELA_BUILD). Exit status 1 when a figure misses its bound.
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=programs.sh
source "$(dirname "$0")/programs.sh"

checks=("$@")
((${#checks[@]})) || checks=(held memory startup cpu latency scaling)
failed=0

# The west end of the longest free eastward stretch that the player can reach: row 41 from
# column 15 holds 70 cells in a row that can be entered.
readonly kStretchRow=41 kStretchColumn=15
readonly kStretchCell=$(((kStretchRow - 1) * 98 + kStretchColumn))
readonly kStretchLast=$((kStretchCell + 69))
readonly kHoldSeconds=2

# start_game_in_title [OPTION...]: starts the game with its trace on (and the options given) and
# sets GAME and WINDOW.
start_game_in_title() {
  launch env KORVELA_TRACE=1 "$korvela" "$@" 2>"$work/trace"
  GAME=$LAUNCHED
  WINDOW=$(window_of "$GAME")
  focus "$WINDOW"
  sleep 0.3
}

# Starts the game, takes it past the title menu and the history screen, and sets GAME and WINDOW.
start_game_in_exploration() {
  start_game_in_title "$@"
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
  local ratio
  ratio=$(awk -v g="$game_median" -v b="$bare_median" 'BEGIN {printf "%.2f", g / b}')
  echo "startup: first picture after ${game_median} ms (korvela, median of $runs: ${game[*]})," \
    "${bare_median} ms (bare SDL2 window: ${bare_times[*]}): ratio $ratio (bound 1.1)"
  # A picture that never came counts as a miss, whatever the medians.
  if awk -v r="$ratio" 'BEGIN {exit !(r > 1.1)}' || [[ " ${game[*]} " == *" -1 "* ]]; then
    echo "startup: FAILED"
    failed=1
  fi
}

# cpu_percent PID SECONDS: the processor time of the whole process (all its threads, user and
# system) over the next SECONDS, in percent of one core.
readonly kTicksPerSecond=$(getconf CLK_TCK)
process_ticks() { sed 's/^.*) //' "/proc/$1/stat" | awk '{print $12 + $13}'; }
cpu_percent() {
  local before after
  before=$(process_ticks "$1")
  sleep "$2"
  after=$(process_ticks "$1")
  awk -v a="$before" -v b="$after" -v hz="$kTicksPerSecond" -v s="$2" \
    'BEGIN {printf "%.1f", (b - a) * 100 / hz / s}'
}
readonly kCpuSeconds=5

# The processor time of korvela in each phase, paced (the default) and unpaced, beside the bare
# window's in the same run. An arrow is held at the start cell, where Up is refused: every repeat
# makes a pass, as a walk does, for as long as it is held. Hidden: the window unmapped.
declare -A usage
readonly kCpuPhases=(title "history wait" "exploration standing" "arrow held" "window hidden")
measure_phases() {
  local mode=$1
  shift
  start_game_in_title "$@"
  sleep 0.7
  usage[title,$mode]=$(cpu_percent "$GAME" "$kCpuSeconds")
  xdotool key Return
  sleep 0.5
  usage[history wait,$mode]=$(cpu_percent "$GAME" "$kCpuSeconds")
  xdotool key space
  sleep 0.5
  usage[exploration standing,$mode]=$(cpu_percent "$GAME" "$kCpuSeconds")
  xdotool keydown Up
  sleep 0.7
  usage[arrow held,$mode]=$(cpu_percent "$GAME" "$kCpuSeconds")
  xdotool keyup Up
  sleep 0.3
  xdotool windowunmap --sync "$WINDOW"
  sleep 0.5
  usage[window hidden,$mode]=$(cpu_percent "$GAME" "$kCpuSeconds")
  xdotool windowmap --sync "$WINDOW"
  quit_and_wait "$GAME"
  [[ $QUIT_STATUS == 0 ]] || { echo "cpu: $mode ended with status $QUIT_STATUS"; failed=1; }
}

# The bare window's processor time over the same 5 s.
bare_percent() {
  launch "$bare"
  local bare_pid=$LAUNCHED
  window_of "$bare_pid" >/dev/null
  sleep 1
  cpu_percent "$bare_pid" "$kCpuSeconds"
  quit_and_wait "$bare_pid"
}

# The paced game is measured in rounds, each between a bare window before it and one after it,
# and each phase's figure is the median of the rounds' ratios: Mesa's renderer threads take a
# different share from one launch of the same program to the next (a tenth either way here),
# more than the bounds leave. The unpaced game, which has no bound, is measured once.
readonly kCpuRounds=${KORVELA_CPU_ROUNDS:-3}
cpu() {
  local round phase bare_before bare_after bare_usage
  local -A ratios percents
  local bares=()
  for ((round = 1; round <= kCpuRounds; ++round)); do
    bare_before=$(bare_percent)
    measure_phases paced
    bare_after=$(bare_percent)
    bare_usage=$(awk -v a="$bare_before" -v b="$bare_after" 'BEGIN {printf "%.1f", (a + b) / 2}')
    bares+=("$bare_usage")
    for phase in "${kCpuPhases[@]}"; do
      percents[$phase]+="${usage[$phase,paced]} "
      ratios[$phase]+="$(awk -v g="${usage[$phase,paced]}" -v b="$bare_usage"         'BEGIN {printf "%.2f", g / b}') "
    done
  done
  measure_phases unpaced --unpaced
  echo "cpu: bare SDL2 window ${bares[*]} % of a core in the $kCpuRounds rounds (each the" \
    "mean of one before the game and one after it)"
  local bound median
  # The most each phase may take, in times the bare window's.
  local -A bounds=([title]=0.1 ["exploration standing"]=1.05 ["arrow held"]=1.15
    ["history wait"]=0.1 ["window hidden"]=0.1)
  for phase in "${kCpuPhases[@]}"; do
    bound=${bounds[$phase]}
    # shellcheck disable=SC2086  # one ratio per word
    median=$(printf '%s\n' ${ratios[$phase]} | sort -n | sed -n "$((kCpuRounds / 2 + 1))p")
    echo "cpu: $phase: korvela paced ${median} x the bare window (median; rounds:" \
      "${ratios[$phase]% } x, ${percents[$phase]% } % of a core; bound ${bound} x)," \
      "${usage[$phase,unpaced]} % unpaced"
    if awk -v r="$median" -v b="$bound" 'BEGIN {exit !(r > b)}'; then
      echo "cpu: FAILED"
      failed=1
    fi
  done
}

# The times from each key pressed to the first picture on the screen that shows its pass, by the
# window's trace: the press's wall time (taken just before xdotool) against the present of the
# first copy whose keys handled include it. In exploration each Right steps on the free stretch;
# in the title menu Down and Up by turns move the highlight, each after the menu has stood still
# and its game rested for seconds. Prints "MEDIAN MAX" in ms and, for the same presses, the times
# from the window's key event to that present; then the two means.
readonly kLatencyPresses=40 kMenuLatencyPresses=10
key_latencies() {
  local where=$1 presses=$kLatencyPresses
  shift
  if [[ $where == menu ]]; then
    presses=$kMenuLatencyPresses
    start_game_in_title "$@"
  else
    start_game_in_exploration "$@"
    local path
    path=$("$view_match" path "$kStretchCell")
    # shellcheck disable=SC2086  # one key name per word
    xdotool key --delay 60 $path
    sleep 0.5
  fi
  local kept_before i
  kept_before=$(grep -c ' kept' "$work/trace" || true)
  : >"$work/pressed"
  for ((i = 0; i < presses; ++i)); do
    if [[ $where == menu ]]; then
      sleep "$((1 + RANDOM % 2)).$((RANDOM % 10))"
      now_ms >>"$work/pressed"
      if ((i % 2 == 0)); then xdotool key Down; else xdotool key Up; fi
    else
      now_ms >>"$work/pressed"
      xdotool key Right
      # Presses at every phase of the copies.
      sleep "0.$((150 + RANDOM % 100))"
    fi
  done
  sleep 0.3
  quit_and_wait "$GAME"
  awk -v base="$kept_before" '
    FNR == NR {pressed[++n] = $1; next}
    / wall clock / {offset = $5 - $2}
    / kept/ {++kept; if (kept > base) event[kept - base] = $2}
    / copy after keys / {shown[++m] = $2; count[m] = $6}
    END {
      for (k = 1; k <= n; ++k) {
        for (j = 1; j <= m && count[j] < base + k; ++j) {}
        if (j > m) {print "missing"; continue}
        print shown[j] + offset - pressed[k], shown[j] - event[k]
      }
    }' "$work/pressed" "$work/trace" >"$work/latencies"
  if grep -q missing "$work/latencies"; then
    echo "latency: a key's pass never reached the screen" >&2
    failed=1
  fi
  local column figures=()
  for column in 1 2; do
    figures+=("$(cut -d' ' -f"$column" "$work/latencies" | sort -n | awk '{v[NR] = $1}
      END {printf "%d %d", v[int((NR + 1) / 2)], v[NR]}')")
  done
  figures+=("$(awk '{sum1 += $1; sum2 += $2} END {printf "%.1f %.1f", sum1 / NR, sum2 / NR}' \
    "$work/latencies")")
  echo "${figures[*]}"
}

latency() {
  local where paced unpaced count
  for where in exploration menu; do
    read -r -a paced < <(key_latencies "$where")
    read -r -a unpaced < <(key_latencies "$where" --unpaced)
    count=$kLatencyPresses
    [[ $where == menu ]] && count=$kMenuLatencyPresses
    echo "latency in the $where: key press to the first picture showing its pass, over" \
      "$count presses:" \
      "paced median ${paced[0]} ms (mean ${paced[4]}), worst ${paced[1]} ms; unpaced median" \
      "${unpaced[0]} ms (mean ${unpaced[4]}), worst ${unpaced[1]} ms (bounds: median 30 ms, worst" \
      "under 70 ms, and no worse than unpaced). From the window's key event: paced median" \
      "${paced[2]}, worst ${paced[3]} ms; unpaced ${unpaced[2]}, worst ${unpaced[3]} ms"
    # A press falls anywhere between two copies, 33 ms apart: the means of 40 presses differ by
    # a few milliseconds from run to run, so "worse" is more than a quarter of that interval.
    if ((paced[0] > 30 || paced[1] >= 70)) ||
      awk -v p="${paced[4]}" -v u="${unpaced[4]}" 'BEGIN {exit !(p > u + 8)}'; then
      echo "latency: FAILED"
      failed=1
    fi
  done
}

# The bare window's processor time over 5 s, fullscreen on the screen.
bare_fullscreen_percent() {
  launch "$bare" --fullscreen
  local bare_pid=$LAUNCHED
  window_of "$bare_pid" >/dev/null
  sleep 1
  cpu_percent "$bare_pid" "$kCpuSeconds"
  quit_and_wait "$bare_pid"
}

# median VALUE...: the middle one of an odd number of values.
median() { printf '%s\n' "$@" | sort -n | sed -n "$(($# / 2 + 1))p"; }

# ratio A B: A / B to two places.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

# On each screen, fullscreen: the game standing in exploration and with an arrow held (a pass and
# a present every 33 ms), by each scaling, and its peak memory, beside the bare window fullscreen,
# in rounds; each figure the median of the rounds. The bounds, sharp against the bare window:
# standing 1.1 x, held 1.2 x; and sharp's peak memory at most 1.05 x integer's.
# KORVELA_SCALING_SCREENS names others, such as "1920x1080".
# shellcheck disable=SC2206  # one screen per word
readonly kScalingScreens=(${KORVELA_SCALING_SCREENS:-1920x1080 1366x768 2560x1440})
scaling() {
  local screen round mode
  for screen in "${kScalingScreens[@]}"; do
    # A server of the screen's size, and a window manager to grant fullscreen.
    end_process "$wm_pid"
    end_process "$xvfb_pid"
    rm -f "$work/display"
    start_x "$screen"
    start_window_manager
    local -A figures=()
    for ((round = 1; round <= kCpuRounds; ++round)); do
      figures[bare fullscreen]+="$(bare_fullscreen_percent) "
      for mode in sharp integer; do
        start_game_in_exploration --fullscreen --scaling "$mode"
        figures[$mode standing]+="$(cpu_percent "$GAME" "$kCpuSeconds") "
        xdotool keydown Up
        sleep 0.7
        figures[$mode held]+="$(cpu_percent "$GAME" "$kCpuSeconds") "
        xdotool keyup Up
        figures[$mode memory]+="$(peak_kb "$GAME") "
        figures[$mode picture]=$(grep -o 'picture .*' "$work/trace" | tail -n 1)
        quit_and_wait "$GAME"
      done
    done
    local -A medians=()
    local name
    for name in "${!figures[@]}"; do
      # shellcheck disable=SC2086  # one figure per word
      [[ $name == *picture ]] || medians[$name]=$(median ${figures[$name]})
    done
    local yardstick=${medians[bare fullscreen]}
    echo "scaling $screen: bare window fullscreen $yardstick % of a core" \
      "(rounds: ${figures[bare fullscreen]% })"
    for mode in sharp integer; do
      echo "scaling $screen: $mode (${figures[$mode picture]}), standing" \
        "${medians[$mode standing]} % ($(ratio "${medians[$mode standing]}" "$yardstick") x), an arrow" \
        "held ${medians[$mode held]} % ($(ratio "${medians[$mode held]}" "$yardstick") x) of a core" \
        "(rounds: ${figures[$mode standing]% }; ${figures[$mode held]% }), peak resident" \
        "${medians[$mode memory]} kB"
    done
    local standing held memory
    standing=$(ratio "${medians[sharp standing]}" "$yardstick")
    held=$(ratio "${medians[sharp held]}" "$yardstick")
    memory=$(ratio "${medians[sharp memory]}" "${medians[integer memory]}")
    echo "scaling $screen: sharp against the bare window: standing $standing x (bound 1.1)," \
      "held $held x (bound 1.2); peak memory sharp / integer $memory x (bound 1.05)"
    if awk -v s="$standing" -v h="$held" -v m="$memory" \
      'BEGIN { exit !(s > 1.1 || h > 1.2 || m > 1.05) }'; then
      echo "scaling $screen: FAILED"
      failed=1
    fi
  done
}

start_x
for check in "${checks[@]}"; do
  case "$check" in
    held | memory | startup | cpu | latency | scaling) "$check" ;;
    *) echo "unknown check $check" >&2; exit 2 ;;
  esac
done
exit "$failed"
