# The checks of the explorer's kept place: kept in the data folder of the run's own HOME, gone
# back to by "Continue a game", kept at every way out, and nothing hurt by a bad file or folder.
# shellcheck shell=bash

# The place file of the program under test: in the folder SDL names, $XDG_DATA_HOME/korvela/ on
# Linux, %APPDATA%\korvela\ under wine.
place_file() {
  if ((${#launcher[@]})); then
    local found
    found=$(find "$WINEPREFIX/drive_c/users" -path '*/AppData/Roaming/korvela/place.txt' 2>/dev/null |
      head -n 1)
    echo "${found:-$WINEPREFIX/drive_c/users/$USER/AppData/Roaming/korvela/place.txt}"
  else
    echo "$XDG_DATA_HOME/korvela/place.txt"
  fi
}

# expect_kept CELL: the file holds exactly the version line and the cell, line ends and all.
expect_kept() {
  local file
  file=$(place_file)
  [[ -f $file ]] || fail "no place file at $file"
  local want
  want=$(printf 'korvela place 1\ncell %s\n' "$1" | od -An -c | tr -s ' ')
  [[ $(od -An -c "$file" | tr -s ' ') == "$want" ]] ||
    fail "the place file holds '$(od -An -c "$file" | tr -s ' ')', not cell $1"
  note "the place file keeps cell $1"
}

# The number of keys whose pass the window has shown so far, from its trace.
keys_shown() { grep -oE 'copy after keys [0-9]+' "$trace" | tail -n 1 | grep -oE '[0-9]+$' || echo 0; }

# In the title menu: Continue, which must leave the menu as it is; then a new game, a step east,
# and the window closed, which ends the game with status 0.
continue_in_vain_then_step() {
  type_keys 20 Down Return
  sleep 0.3
  expect_picture menu_stays "Down Enter polls:2"
  type_keys 20 Up Return
  sleep 0.3
  type_keys 20 space
  sleep 0.2
  walk Right
  close_window
  wait_for_end 1000
  expect_status 0
}

# Three steps east and two south of the start stand on grassland: 1798 + 3 + 2 x 98.
walked_cell=1997

# Walk, close the window, start again, Continue: the window shows exploration at the cell the
# walk ended on, exactly as the headless game does with that place kept, and no story screen.
check_continue() {
  start_x
  start_game
  start_exploring
  walk Right Right Right Down Down
  close_window
  wait_for_end 1000
  expect_status 0
  expect_kept "$walked_cell"

  start_game
  type_keys 20 Down Return
  sleep 0.4
  expect_picture continued "kept:$walked_cell Down Enter polls:5" "${readout_masks[@]}"
  walk Left
  expect_picture continued_step "kept:$walked_cell Down Enter polls:4 $(paced Left)" \
    "${readout_masks[@]}"
  close_window
  wait_for_end 1000
  expect_status 0
  expect_kept $((walked_cell - 1))
}

# SIGTERM at once after a step, a step that came too soon after the one before to be written
# yet: the program keeps it on its way out.
check_place_on_signal() {
  start_x
  start_game
  start_exploring
  local before tries
  before=$(keys_shown)
  type_keys 20 Right Right
  for tries in $(seq 200); do
    (($(keys_shown) >= before + 2)) && break
    sleep 0.005
  done
  (($(keys_shown) >= before + 2)) || fail "the two steps were never shown"
  kill -TERM "$game_pid"
  wait_for_end 1000
  expect_status 0
  expect_kept 1800
}

# A damaged file: one line on standard error that names it; Continue then does nothing (the
# menu stays, the second item highlighted), and the first step that stands replaces the file.
check_damaged_place() {
  start_x
  local file
  file=$(place_file)
  mkdir -p "$(dirname "$file")"
  printf 'korvela place 1\ncell 21' >"$file"
  start_game
  continue_in_vain_then_step
  local lines
  lines=$(grep -c 'place' "$trace")
  [[ $lines == 1 ]] || fail "$lines lines on standard error speak of the place: $(grep place "$trace")"
  grep -F "place.txt" "$trace" | grep -qv '^trace:' || fail "the line does not name the file"
  note "one line: $(grep -F place.txt "$trace" | tr -d '\r')"
  expect_kept 1799
}

# XDG_DATA_HOME naming a plain file: no folder can be made there. One line says so, the game
# plays, and ends with status 0; the same with no HOME either.
check_place_folder_is_a_file() {
  start_x
  export XDG_DATA_HOME=$work/not-a-folder
  : >"$XDG_DATA_HOME"
  start_game
  start_exploring
  walk Right
  expect_picture stepped "$exploring_tokens polls:1 $(paced Right)" "${readout_masks[@]}"
  close_window
  wait_for_end 1000
  expect_status 0
  expect_one_line_and_plays_on
  # With neither XDG_DATA_HOME nor HOME there is no folder to name at all.
  unset XDG_DATA_HOME HOME
  start_game
  start_exploring
  walk Right
  close_window
  wait_for_end 1000
  expect_status 0
  expect_one_line_and_plays_on
}

# The run's standard error holds one line besides the trace.
expect_one_line_and_plays_on() {
  local lines
  lines=$(grep -cv '^trace:' "$trace")
  [[ $lines == 1 ]] || fail "$lines lines on standard error: $(grep -v '^trace:' "$trace")"
  note "one line: $(grep -v '^trace:' "$trace")"
}

# --no-save: a fresh folder stays empty after a walk; a kept place is not gone back to, and the
# file stays as it was.
check_no_save() {
  start_x
  start_game "$KORVELA" --no-save
  start_exploring
  walk Right Right
  close_window
  wait_for_end 1000
  expect_status 0
  [[ -z $(ls -A "$XDG_DATA_HOME") ]] || fail "the data folder holds $(ls -A "$XDG_DATA_HOME")"
  note "after a walk with --no-save the data folder is empty"

  local file
  file=$(place_file)
  mkdir -p "$(dirname "$file")"
  printf 'korvela place 1\ncell %s\n' "$walked_cell" >"$file"
  touch -d '2001-01-01' "$file"
  local stamp
  stamp=$(stat -c '%Y %s' "$file")
  start_game "$KORVELA" --no-save
  continue_in_vain_then_step
  [[ $(stat -c '%Y %s' "$file") == "$stamp" ]] || fail "the kept file was written"
  [[ $(ls -A "$(dirname "$file")") == place.txt ]] || fail "the folder holds $(ls -A "$(dirname "$file")")"
  note "with --no-save a kept place is neither gone back to nor written"
}
