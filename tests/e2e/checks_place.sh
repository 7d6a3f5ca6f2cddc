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
    # Wine names the prefix's user after the one running it.
    echo "${found:-$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/korvela/place.txt}"
  else
    echo "$XDG_DATA_HOME/korvela/place.txt"
  fi
}

# holds_cell FILE CELL: the file holds exactly the version line and the cell, line ends and all.
holds_cell() {
  [[ -f $1 ]] && cmp -s "$1" <(printf 'korvela place 1\ncell %s\n' "$2")
}

# expect_kept CELL [FILE]: the place file (or FILE) keeps the cell.
expect_kept() {
  local file=${2:-$(place_file)}
  [[ -f $file ]] || fail "no place file at $file"
  holds_cell "$file" "$1" || fail "the place file holds '$(od -An -c "$file" | tr -s ' ')', not cell $1"
  note "the place file keeps cell $1"
}

# await_kept CELL: while the game plays, the place file comes to keep the cell within 3 s (the
# writer writes at most once a second).
await_kept() {
  local tries file
  file=$(place_file)
  for tries in $(seq 300); do
    holds_cell "$file" "$1" && break
    sleep 0.01
  done
  still_running
  expect_kept "$1"
}

# The lines on standard error that speak of the place.
place_lines() { grep -v '^trace:' "$trace" | grep -c 'place'; }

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

# XDG_DATA_HOME naming a plain file: no folder can be made there. One line for each file says so
# (the place and the window's settings), the game plays, and ends with status 0; with no HOME
# either, one line for both.
check_place_folder_is_a_file() {
  start_x
  export XDG_DATA_HOME=$work/not-a-folder
  : >"$XDG_DATA_HOME"
  start_game
  start_exploring
  # One line for each file that cannot be kept: the place and the window's settings.
  step_then_close 2
  grep -v '^trace:' "$trace" | grep -q place.txt || fail "no line names place.txt"
  grep -v '^trace:' "$trace" | grep -q settings.txt || fail "no line names settings.txt"
  # With neither XDG_DATA_HOME nor HOME there is no folder to name at all.
  unset XDG_DATA_HOME HOME
  step_with_lines
}

# step_with_lines [COUNT]: a game with a step that cannot be kept: it ends with status 0, and
# COUNT lines (default 1) say why.
step_with_lines() {
  start_game
  start_exploring
  walk Right
  close_window
  wait_for_end 1000
  expect_status 0
  expect_lines_and_plays_on "${1:-1}"
}

# step_then_close LINES: in exploration, a step east that the window shows as the headless game
# does, then the window closed, ending with status 0 and LINES lines on standard error.
step_then_close() {
  walk Right
  expect_picture stepped "$exploring_tokens polls:1 $(paced Right)" "${readout_masks[@]}"
  close_window
  wait_for_end 1000
  expect_status 0
  expect_lines_and_plays_on "$1"
}

# expect_lines_and_plays_on [COUNT]: the run's standard error holds COUNT lines (default 1)
# besides the trace.
expect_lines_and_plays_on() {
  local lines
  lines=$(grep -cv '^trace:' "$trace")
  [[ $lines == "${1:-1}" ]] || fail "$lines lines on standard error: $(grep -v '^trace:' "$trace")"
  note "$lines line(s): $(grep -v '^trace:' "$trace" | paste -sd '|')"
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

# block_folder FOLDER and unblock_folder FOLDER: a folder that no write can go into, and then
# one that takes them again. A mode takes no write from root, so root makes the folder immutable
# (chattr +i); where that is not allowed either (a file system or a container without it), a
# plain file stands in the folder's place.
block_folder() {
  if ((EUID != 0)); then
    chmod a-w "$1"
    blocked_by="its mode"
  elif chattr +i "$1" 2>/dev/null; then
    blocked_by="chattr +i"
    # The check's files can only be removed once the folder takes writes again.
    cleanup_hooks+=("chattr -i $1")
  else
    rm -rf "$1"
    : >"$1"
    blocked_by="a plain file in its place"
  fi
  note "the data folder takes no write ($blocked_by)"
}
unblock_folder() {
  case $blocked_by in
    "its mode") chmod u+w "$1" ;;
    "chattr +i") chattr -i "$1" ;;
    *) rm -f "$1" && mkdir "$1" ;;
  esac
}

# A step that cannot be written (the folder takes no write): one line says so, the game plays
# on, a second step for the same reason says nothing more; once the folder takes writes again,
# the next step is kept while the game plays.
check_failed_write_then_kept() {
  start_x
  start_game
  start_exploring
  walk Right
  await_kept 1799
  local folder
  folder=$(dirname "$(place_file)")
  block_folder "$folder"
  walk Right
  sleep 1.2
  walk Right
  sleep 1.2
  still_running
  (($(place_lines) == 1)) || fail "$(place_lines) lines speak of the place: $(grep place "$trace")"
  note "one line: $(grep -v '^trace:' "$trace" | grep place)"
  unblock_folder "$folder"
  walk Down
  await_kept 1899
  close_window
  wait_for_end 1000
  expect_status 0
  (($(place_lines) == 1)) || fail "$(place_lines) lines speak of the place: $(grep place "$trace")"
}

# The data folder removed while the game runs, its parents too: the next step makes them again
# and is kept, and nothing is said.
check_data_folder_removed() {
  start_x
  start_game
  start_exploring
  walk Right
  await_kept 1799
  rm -rf "$XDG_DATA_HOME"
  walk Right
  await_kept 1800
  close_window
  wait_for_end 1000
  expect_status 0
  (($(place_lines) == 0)) || fail "the place is spoken of: $(grep place "$trace")"
}

# place.txt a relative link to a file elsewhere: Continue goes back to the place it holds, and the
# next step is written there; the link stays a link.
check_place_link() {
  start_x
  local file target=$work/elsewhere/mine.txt link
  file=$(place_file)
  mkdir -p "$(dirname "$file")" "$work/elsewhere"
  printf 'korvela place 1\ncell %s\n' "$walked_cell" >"$target"
  link=$(realpath --relative-to="$(dirname "$file")" "$target")
  ln -s "$link" "$file"
  [[ $(realpath "$file") == "$(realpath "$target")" ]] || fail "the link leads to $(realpath "$file")"
  start_game
  type_keys 20 Down Return
  sleep 0.4
  expect_picture continued "kept:$walked_cell Down Enter polls:5" "${readout_masks[@]}"
  walk Left
  close_window
  wait_for_end 1000
  expect_status 0
  [[ -L $file && $(readlink "$file") == "$link" ]] ||
    fail "place.txt is no longer the link: $(ls -l "$file")"
  expect_kept $((walked_cell - 1)) "$target"
  [[ $(ls -A "$work/elsewhere") == mine.txt ]] || fail "beside the target: $(ls -A "$work/elsewhere")"
  note "place.txt is still the link, and the file it leads to keeps the step"
}

# At the start the game removes its own temporary files older than a minute, which a write cut
# short leaves, and nothing else: a young one (maybe another game's write in progress) and a file
# of another name stay.
check_leftovers() {
  start_x
  local folder
  folder=$(dirname "$(place_file)")
  mkdir -p "$folder"
  local name
  for name in place.txt.Ab12Cd.tmp place.txt.Zz9Yy8.tmp place.txt.backup notes.txt.Ab12Cd.tmp; do
    printf 'korvela place 1\n' >"$folder/$name"
    touch -d '2 minutes ago' "$folder/$name"
  done
  printf 'korvela place 1\n' >"$folder/place.txt.Young1.tmp"
  start_game
  local tries
  for tries in $(seq 200); do
    [[ -e $folder/place.txt.Ab12Cd.tmp || -e $folder/place.txt.Zz9Yy8.tmp ]] || break
    sleep 0.01
  done
  close_window
  wait_for_end 1000
  expect_status 0
  local left
  left=$(ls -A "$folder" | paste -sd ' ')
  # The window's settings are kept beside the place at the end.
  [[ $left == "notes.txt.Ab12Cd.tmp place.txt.Young1.tmp place.txt.backup settings.txt" ]] ||
    fail "the data folder holds $left"
  note "the two old temporary files are gone; left: $left"
}

# An empty XDG_DATA_HOME counts as unset, and a relative one is ignored: the place goes into
# ~/.local/share/korvela/ either way, never into the root folder nor the current one.
check_data_home_rules() {
  start_x
  local value
  for value in "" rel/data; do
    rm -rf "$HOME/.local/share/korvela"
    mkdir -p "$work/started-here"
    export XDG_DATA_HOME=$value
    cd "$work/started-here" || fail "no folder to start in"
    start_game
    cd "$work" || fail "no folder to go back to"
    start_exploring
    walk Right
    close_window
    wait_for_end 1000
    expect_status 0
    expect_kept 1799 "$HOME/.local/share/korvela/place.txt"
    [[ -z $(ls -A "$work/started-here") ]] || fail "the current folder holds $(ls -A "$work/started-here")"
    note "with XDG_DATA_HOME='$value' the place is kept in ~/.local/share/korvela/"
  done
}

# A full disk: the data folder on a small file system of the check's own (a tmpfs, in a mount
# namespace that only this check and its game see, which needs root's rights; elsewhere the check
# is skipped), filled up while the game runs. The step then is not kept, one line says so, and no
# temporary file stays; once space is freed, the next step is kept while the game still runs.
check_disk_full() {
  command -v unshare >/dev/null && command -v nsenter >/dev/null || skip "no unshare or nsenter"
  launch unshare --mount --propagation private sleep infinity
  local holder=$LAUNCHED tries
  for tries in $(seq 100); do
    [[ $(readlink "/proc/$holder/ns/mnt") != "$(readlink /proc/self/ns/mnt)" ]] && break
    sleep 0.01
  done
  in_disk() { nsenter -t "$holder" -m -- "$@"; }
  in_disk mount -t tmpfs -o size=64k,mode=0700 tmpfs "$XDG_DATA_HOME" 2>/dev/null ||
    skip "no file system of the check's own can be mounted here"
  start_x
  start_game nsenter -t "$holder" -m -- "$KORVELA"
  start_exploring
  walk Right
  await_in_disk 1799
  in_disk dd if=/dev/zero of="$XDG_DATA_HOME/filler" bs=4k 2>/dev/null
  walk Right
  for tries in $(seq 300); do
    (($(place_lines) > 0)) && break
    sleep 0.01
  done
  grep -q 'No space left on device' "$trace" || fail "no line says the disk is full: $(grep place "$trace")"
  note "one line: $(grep -v '^trace:' "$trace" | grep place)"
  [[ $(in_disk ls -A "$XDG_DATA_HOME/korvela") == place.txt ]] ||
    fail "the folder holds $(in_disk ls -A "$XDG_DATA_HOME/korvela")"
  in_disk rm "$XDG_DATA_HOME/filler"
  walk Right
  await_in_disk 1801
  close_window
  wait_for_end 1000
  expect_status 0
  (($(place_lines) == 1)) || fail "$(place_lines) lines speak of the place: $(grep place "$trace")"
}

# await_in_disk CELL: the place file on the check's own file system comes to keep the cell.
await_in_disk() {
  local tries file=$XDG_DATA_HOME/korvela/place.txt
  for tries in $(seq 300); do
    in_disk cat "$file" 2>/dev/null | cmp -s - <(printf 'korvela place 1\ncell %s\n' "$1") && break
    sleep 0.01
  done
  still_running
  in_disk cat "$file" | cmp -s - <(printf 'korvela place 1\ncell %s\n' "$1") ||
    fail "the place file holds '$(in_disk cat "$file" | od -An -c | tr -s ' ')', not cell $1"
  note "the place file keeps cell $1"
}
