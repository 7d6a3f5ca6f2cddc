# The checks of playing in the window: its picture against the headless game's, the keys and their
# codes, the repeat, the error report, the orderly end and a key flood.
# shellcheck shell=bash

# The render tokens for keys typed one at a time, each followed by a second pass over the same view.
# A pass draws over what the last one left, so the first pass after a step can leave a square
# unlike the second: a mountain under the counter readout keeps the dots of the grassland that
# stood there before, and loses them in the next pass, when its first fill starts on the readout's
# black and runs through the grey. From the second pass on the picture stays the same.
# The window's game runs many passes between keys typed 40 ms apart, so its picture is the
# settled one.
paced() {
  local key tokens=""
  for key in "$@"; do tokens+=" $(render_name "$key") polls:2"; done
  echo "$tokens"
}
render_name() {
  case $1 in
    Return) echo Enter ;;
    space) echo Space ;;
    *) echo "$1" ;;
  esac
}

# The trace's key lines from line FIRST on, as "key C S" or "press without key".
presses_from() { tail -n +"$1" "$trace" | grep -oE 'key [0-9]+ [0-9]+|press without key'; }
trace_lines() { wc -l <"$trace"; }

# Leaves the title for exploration: Enter, the history screen's wait ended by Space.
start_exploring() {
  type_keys 20 Return
  sleep 0.3
  type_keys 20 space
  sleep 0.2
}
exploring_tokens="Enter inwait Space polls:1"

# Types the keys one every 40 ms, which each pass keeps up with, and checks that none was lost.
walk() {
  local first
  first=$(($(trace_lines) + 1))
  type_keys 40 "$@"
  sleep 0.3
  (($(tail -n +"$first" "$trace" | grep -c ' lost') == 0)) || fail "keys were lost on the walk"
}

check_picture() {
  start_x
  start_game
  expect_picture title "polls:2"
  type_keys 20 Down
  sleep 0.2
  expect_picture moved "Down polls:2"
  type_keys 20 Up Return
  sleep 0.3
  expect_picture history "Down Up Enter inwait"
  type_keys 20 space
  sleep 0.3
  expect_picture exploring "Down Up Enter inwait Space polls:2" "${readout_masks[@]}"
  # Several steps, each seen settled.
  walk Right Right Right Down Down
  expect_picture walked "Down Up Enter inwait Space polls:1 $(paced Right Right Right Down Down)" \
    "${readout_masks[@]}"
  close_window
  wait_for_end 1000
  expect_status 0
}

check_keys() {
  start_x
  start_game
  # The codes of a PC BIOS for a US keyboard; the Shift of shift+a is a press without a key.
  type_keys 20 a z q m p l shift+a 1 0 Escape space Up Down Return
  local want="key 97 30|key 122 44|key 113 16|key 109 50|key 112 25|key 108 38|press without key"
  want+="|key 65 30|key 49 2|key 48 11|key 27 1|key 32 57|key 0 72|key 0 80|key 13 28"
  # The last keys may still be on their way from the X server, slowly under the sanitizers.
  local got tries
  for tries in $(seq 100); do
    got=$(presses_from 1 | paste -sd '|')
    [[ $got == "$want" ]] && break
    sleep 0.02
  done
  [[ $got == "$want" ]] || fail "the keys reached the buffer as $got"
  note "letters, digits, Escape, Space, the arrows and Enter reach the buffer as their BIOS codes"
  # Every key was read by a pass of its own: only Up and Down moved the highlight, and Enter on
  # the second item does nothing.
  sleep 0.2
  local menu="a z q m p l A 1 0 Escape Space Up Down Enter polls:15"
  expect_picture menu_keys "$menu"

  # A lone Shift ends the history screen's wait and leaves nothing to read.
  type_keys 20 Up Return
  sleep 0.3
  local before
  before=$(trace_lines)
  xdotool key shift
  sleep 0.3
  [[ $(presses_from $((before + 1))) == "press without key" ]] || fail "Shift gave a key"
  expect_picture shifted "$menu Up Enter inwait shift polls:2" "${readout_masks[@]}"
  walk Right
  local script="$menu Up Enter inwait shift polls:1 $(paced Right)"
  expect_picture one_step "$script" "${readout_masks[@]}"

  # Keys typed ahead of the passes are handled in order, one per pass: typed while the program
  # is stopped, they reach it at once when it goes on. The walk south-east from the start leads
  # between obstacles that another order would run into, and with one pass per step the picture
  # differs from that of steps made one at a time.
  local ahead="Right Right Down Down Down Down Down Right Down Right Down Right Right"
  kill -STOP "$game_pid"
  # shellcheck disable=SC2086  # key names
  type_keys 5 $ahead
  kill -CONT "$game_pid"
  sleep 0.4
  # The last step is seen settled, after its second pass.
  expect_picture in_order "$script $ahead polls:15" "${readout_masks[@]}"
  close_window
  wait_for_end 1000
  expect_status 0
}

# hold KEY MS: holds the key down for MS milliseconds, then lets it go.
hold() {
  check_key_names "$1"
  xdotool keydown "$1"
  sleep "$(printf '%d.%03d' $(($2 / 1000)) $(($2 % 1000)))"
  xdotool keyup "$1"
}

# expect_repeats FIRST_LINE HELD_MS CODE: the held key's presses in the trace since FIRST_LINE,
# timed by the window's clock: the first repeat 500 ms after the press, then one every 30 ms,
# none after the key went up or the focus went away. Their number must fit the time the suite held
# the key within 2 presses either way (the X server and xdotool add 3 to 20 ms at each end).
# Prints the number of presses.
expect_repeats() {
  local first=$1 held=$2 code=$3
  local times
  times=$(tail -n +"$first" "$trace" | awk -v code="key 0 $code" '
    $0 ~ code {print $2} /release|focus lost/ {print "end", $2; exit}')
  echo "$times" | tail -n 1 | grep -q '^end ' || fail "the trace shows no end of the hold"
  local presses end
  presses=$(echo "$times" | grep -vc '^end')
  end=$(echo "$times" | tail -n 1 | cut -d' ' -f2)
  local pressed
  pressed=$(echo "$times" | head -n 1)
  local expected=$((held < 500 ? 1 : 2 + (held - 500) / 30))
  ((presses >= expected - 2 && presses <= expected + 2)) ||
    fail "$presses presses for a hold of $held ms, expected $expected"
  local i=0 at
  for at in $(echo "$times" | grep -v '^end' | tail -n +2); do
    ((at == pressed + 500 + 30 * i)) || fail "repeat $((i + 1)) at $((at - pressed)) ms"
    i=$((i + 1))
  done
  ((end >= pressed + 500 + 30 * (i - 1))) || fail "a repeat came after the end of the hold"
  (($(tail -n +"$first" "$trace" | awk -v code="key 0 $code" '/release|focus lost/ {over = 1}
    over && $0 ~ code {n++} END {print n + 0}') == 0)) || fail "the key went on repeating"
  echo "$presses"
}

repeat_check() {
  start_game
  start_exploring
  local to_stretch
  to_stretch=$("$E2E_MAP" stretch 30) || fail "no free stretch on the map"
  # shellcheck disable=SC2086  # key names
  walk $to_stretch
  # shellcheck disable=SC2086
  local script="$exploring_tokens $(paced $to_stretch)"

  # Held for one second on a free stretch: the view moves once per press.
  local first rights lefts
  first=$(($(trace_lines) + 1))
  hold Right 1000
  sleep 0.4
  rights=$(expect_repeats "$first" 1000 77) || exit 1
  note "Right held 1000 ms: $rights presses, each moved the view"
  (($(trace_count 'lost') == 0)) || fail "repeats were lost"
  # shellcheck disable=SC2046
  script+=" $(paced $(yes Right | head -n "$rights"))"
  expect_picture held "$script polls:1" "${readout_masks[@]}"

  # Switching the focus away stops the repeat while the key is still down.
  "$E2E_X11" window >"$work/other" </dev/zero &
  other_pid=$!
  sleep 0.3
  local other
  other=$(head -n 1 "$work/other")
  [[ -n $other ]] || fail "no other window"
  focus_game
  first=$(($(trace_lines) + 1))
  xdotool keydown Left
  sleep 0.8
  xdotool windowfocus --sync "$other"
  sleep 0.4
  xdotool keyup Left
  grep -q 'focus lost' "$trace" || fail "the window never saw the focus go"
  lefts=$(expect_repeats "$first" 800 75) || exit 1
  note "Left held 800 ms until the focus went: $lefts presses, then none"
  end_process "$other_pid"
  other_pid=""
  focus_game
  sleep 0.3
  # shellcheck disable=SC2046
  script+=" $(paced $(yes Left | head -n "$lefts"))"
  expect_picture focus "$script polls:1" "${readout_masks[@]}"
  local system_repeats
  system_repeats=$(trace_count 'system repeat')
  if [[ $1 == on ]]; then
    ((system_repeats > 0)) || fail "the X server sent no repeats of its own"
  else
    ((system_repeats == 0)) || fail "repeats came from the X server"
  fi
  note "the X server's own repeats, all ignored: $system_repeats"
  close_window
  wait_for_end 1000
  expect_status 0
}

# The X server's own repeat off (as under -r) and on: the program's repeat is the same.
check_repeat() {
  start_x 640x480
  xset r off
  repeat_check off
}
check_repeat_x_on() {
  start_x 640x480 repeat-on
  xset r on
  xset q | grep -q 'auto repeat:  on' || fail "the X server's repeat is not on"
  repeat_check on
}

# Walks from the start of exploration along the last row's way, to the cell whose step south meets
# the report. Sets ROW61_SCRIPT to the renderer's tokens of the game so far, and ROW61_SIDE to
# the side step that stays on the last row.
walk_to_row61() {
  local route to_row61
  route=$("$E2E_MAP" walk61) || fail "no walk to row 61"
  to_row61=$(echo "$route" | head -n 1)
  ROW61_SIDE=$(echo "$route" | tail -n 1)
  # shellcheck disable=SC2086  # key names
  walk $to_row61
  # shellcheck disable=SC2086
  ROW61_SCRIPT="$exploring_tokens $(paced $to_row61)"
}

# The box's window id, once the report is shown.
wait_for_box() {
  local tries box
  for tries in $(seq 100); do
    box=$(xwininfo -root -children | awk '/"Unhandled Error #9"/ {print $1; exit}')
    [[ -n $box ]] && echo "$box" && return 0
    sleep 0.03
  done
  fail "no box titled \"Unhandled Error #9\" within 3 s"
}
answer_box() {
  xdotool windowfocus --sync "$1" || fail "the box takes no focus"
  xdotool key "$2"
}

# The walk to the last row, the report of the step south, Yes, the keys typed while the box is
# open, and No.
check_error_report() {
  start_x
  start_game
  start_exploring
  walk_to_row61
  local script=$ROW61_SCRIPT side=$ROW61_SIDE

  # The step south off the last row: the box, its title and its three lines; Yes goes on with the
  # view where it was.
  type_keys 20 Down
  local box
  box=$(wait_for_box) || exit 1
  note "the box \"Unhandled Error #9\" is shown"
  answer_box "$box" Return
  sleep 0.3
  grep -qx 'trace: [0-9]* report Unhandled Error #9' "$trace" || fail "no report in the trace"
  grep -A 2 'report text' "$trace" |
    sed -E 's/^trace: [0-9]+ (report text )?//' | paste -sd '|' |
    grep -qx 'Line: 402|Subscript out of range|Continue?' || fail "the box's lines differ"
  grep -q 'answer yes' "$trace" || fail "Return was not Yes"
  still_running
  script+=" $(paced Down)"
  expect_picture after_yes "$script" "${readout_masks[@]}"

  # Twenty keys typed while the box is open: the first 15 are kept, in order, the rest lost.
  # Up and Down by turns leave the player one cell north; a side step among the kept keys
  # would show.
  type_keys 20 Down
  box=$(wait_for_box) || exit 1
  focus_game
  local twenty="Up Down Up Down Up Down Up Down Up Down Up Down Up Down Up"
  twenty+=" $side $side $side $side $side"
  local first
  first=$(($(trace_lines) + 1))
  # shellcheck disable=SC2086
  type_keys 10 $twenty
  # The keys are on their way to the window's queue before Return reaches the box.
  sleep 0.3
  answer_box "$box" Return
  sleep 0.4
  local kept
  kept=$(tail -n +"$first" "$trace" | grep -oE 'key [0-9]+ [0-9]+ (kept|lost)' |
    awk '{print $4}' | uniq -c | awk '{print $1, $2}' | paste -sd ' ')
  [[ $kept == "15 kept 5 lost" ]] || fail "keys typed during the box: $kept"
  note "20 keys typed while the box was open: the first 15 kept, 5 lost"
  # Typed at once into the headless game's buffer, the same 20 keys keep the same 15.
  script+=" $(render_name Down) polls:1 $twenty polls:16"
  expect_picture fifteen "$script" "${readout_masks[@]}"

  # Back to the last row, and south again: No ends the program with the error's number.
  type_keys 40 Down Down
  box=$(wait_for_box) || exit 1
  local children
  children=$(children_of "$game_pid")
  [[ -n $children ]] && note "the box runs as process $children of the game"
  answer_box "$box" Escape
  wait_for_end 1000
  expect_status 9
  no_process_left "$children"
}

# "Exit this game": the prompt on row 30, and the end only after one more key.
check_exit_prompt() {
  start_x
  start_game
  type_keys 20 Down Down Return
  sleep 0.3
  expect_picture prompt "Down Down Enter inwait"
  # A lone Shift is no key that the poll returns: the prompt stays.
  xdotool key shift
  sleep 0.7
  still_running
  note "the prompt waits (a lone Shift does not end it)"
  type_keys 20 x
  wait_for_end 1000
  expect_status 0
}

# A few thousand keys at full speed into exploration: the program keeps up, keeps answering and
# closes as usual.
check_flood() {
  start_x
  start_game
  start_exploring
  local keys count=3000
  # Up, Left and Down by turns: at the start cell each of them is refused.
  keys=$(yes "Up Left Down" | head -n $((count / 3)) | paste -sd ' ')
  local first
  first=$(($(trace_lines) + 1))
  # shellcheck disable=SC2086  # key names
  type_keys 0 $keys
  local seen tries
  for tries in $(seq 50); do
    seen=$(tail -n +"$first" "$trace" | grep -cE ' key |system repeat')
    ((seen == count)) && break
    sleep 0.1
  done
  still_running
  note "all keys taken $((tries * 100)) ms after the last one was sent"
  ((seen == count)) || fail "the window took $seen of the $count keys"
  # At full speed SDL takes some taps for repeats of the key before (they come less than 2 ms
  # after its release), and the program makes its own repeat: those are ignored.
  note "the window took all $count keys: $(tail -n +"$first" "$trace" | grep -c ' kept') kept, $(tail -n +"$first" "$trace" | grep -c ' lost') lost to a full buffer, $(tail -n +"$first" "$trace" | grep -c 'system repeat') taken by SDL for repeats"
  expect_picture after_flood "$exploring_tokens polls:1" "${readout_masks[@]}"
  # And the game goes on taking keys.
  walk Right
  expect_picture still_playing "$exploring_tokens polls:1 $(paced Right)" "${readout_masks[@]}"
  close_window
  wait_for_end 1000
  expect_status 0
}
