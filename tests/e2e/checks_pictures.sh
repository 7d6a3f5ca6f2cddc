# The checks of F12's pictures: the picture the window shows, kept as a PNG in the pictures
# folder of the run's own HOME under a new name each time, and never a key of the game's.
# shellcheck shell=bash

# The folder the pictures go to: ~/Pictures/Korvela on Linux, unless user-dirs.dirs names
# another pictures folder; the profile's Pictures\Korvela under wine.
pictures_folder() {
  if ((${#launcher[@]})); then
    find "$WINEPREFIX/drive_c/users" -maxdepth 3 -type d -path '*/Pictures/Korvela' 2>/dev/null |
      head -n 1
  else
    echo "${1:-$HOME/Pictures}/Korvela"
  fi
}

# await_pictures COUNT: waits until the program has said COUNT times on standard output that it
# kept a picture; prints the files it named, one a line.
await_pictures() {
  local tries
  for tries in $(seq 100); do
    (($(grep -c 'picture is kept in' "$work/stdout") >= $1)) && break
    sleep 0.05
  done
  (($(grep -c 'picture is kept in' "$work/stdout") == $1)) ||
    fail "standard output says: $(cat "$work/stdout"); standard error: $(grep -v '^trace:' "$trace")"
  sed -n "s/^korvela: the picture is kept in '\(.*\)'\r\?$/\1/p" "$work/stdout"
}

# expect_mid_pass NAME EXPECTED.ppm PICTURE CELLS: the picture is the expected one but for the
# readouts and what a map pass in the middle of its redraw shows: at most CELLS cells part drawn,
# and the edges the cells share.
expect_mid_pass() {
  convert "$3" -depth 8 "ppm:$work/$1.ppm" || fail "cannot read $3"
  local result
  result=$("$E2E_PIXELS" "$2" "${readout_masks[@]}" --cells "$4" "$work/$1.ppm") ||
    fail "$1: not the picture: $result"
  note "$1: $(tail -n 1 <<<"$result")"
}

# F12 in exploration: one PNG of 640 x 480 in the palette's colours, the picture the window
# showed (against the headless game's, and the window's own screenshot at that moment); no key
# reached the game; the view goes on as before. Two more within a second make two more files,
# under the next free names.
check_picture_key() {
  # The server's own key repeat on: a held F12 comes as one press and the system's repeats.
  start_x 640x480 repeat-on
  start_game
  start_exploring
  local keys_before
  keys_before=$(keys_shown)
  type_keys 0 F12
  shots at_press 1
  local first
  first=$(await_pictures 1)
  [[ $first == "$(pictures_folder)"/korvela-[0-9]*-[0-9]*.png ]] || fail "the picture is $first"
  [[ $(identify -format '%w %h' "$first") == "640 480" ]] || fail "the picture is not 640 x 480"
  (($(convert "$first" -format '%k' info:) <= 16)) || fail "the picture has more than 16 colours"
  # shellcheck disable=SC2086  # the tokens are words
  render kept-expected $exploring_tokens polls:1
  # The headless picture is that of a whole pass; the picture kept and the window's screenshot
  # each come from the middle of one, and the screenshot maybe from a later copy.
  expect_mid_pass kept "$work/kept-expected.ppm" "$first" 1
  expect_mid_pass shown "$work/kept.ppm" "$work/at_press-1.ppm" 2
  sleep 0.3
  (($(keys_shown) == keys_before)) || fail "F12 reached the game: $keys_before keys, then $(keys_shown)"
  expect_picture after "$exploring_tokens polls:1" "${readout_masks[@]}"

  # Files of the player's own under the names of this second and the next few: the next two
  # presses take new names beside them, and write over none of them, nor over the first picture.
  local stamp base second decoy decoys=()
  stamp=$(stat -c '%Y %s' "$first")
  base=$(date +%s)
  for second in 0 1 2 3 4 5; do
    decoy="$(pictures_folder)/korvela-$(date -d "@$((base + second))" +%Y%m%d-%H%M%S).png"
    echo "the player's own" >"$decoy"
    decoys+=("$decoy")
  done
  type_keys 100 F12 F12
  local names
  names=$(await_pictures 3 | tail -n 2)
  [[ $(stat -c '%Y %s' "$first") == "$stamp" ]] || fail "the first picture was written over"
  for decoy in "${decoys[@]}"; do
    [[ $(cat "$decoy") == "the player's own" ]] || fail "$decoy was written over"
  done
  local name
  for name in $names; do
    [[ $name == *-[0-9].png && -s $name ]] || fail "the picture is $name"
  done
  [[ $(sort -u <<<"$names" | wc -l) == 2 ]] || fail "two presses, the pictures: $names"
  note "two F12 within a second beside files of those names: $(basename -a $names | paste -sd ' ')"

  # Held for a second, past the system's repeat delay: one picture.
  hold F12 1000
  sleep 0.5
  await_pictures 4 >/dev/null
  (($(trace_count 'system repeat ignored') > 0)) || fail "the held F12 never repeated"
  note "F12 held a second: one picture"
  close_window
  wait_for_end 1000
  expect_status 0
}

# Where the pictures go, and where they cannot: the pictures folder that user-dirs.dirs names;
# one that cannot be made (a file in its place) said in one line on standard error, with play
# going on; and --no-save, which keeps no picture and says so.
check_picture_folders() {
  start_x
  mkdir -p "$HOME/.config"
  # shellcheck disable=SC2016  # $HOME as the file writes it
  printf '# written by the desktop\nXDG_PICTURES_DIR="$HOME/Bilder"\n' >"$HOME/.config/user-dirs.dirs"
  start_game
  type_keys 0 F12
  local kept
  kept=$(await_pictures 1)
  [[ $kept == "$HOME/Bilder/Korvela/korvela-"*.png && -s $kept ]] || fail "the picture is $kept"
  note "with user-dirs.dirs naming ~/Bilder: $kept"
  close_window
  wait_for_end 1000

  : >"$HOME/Bilder.file"
  printf 'XDG_PICTURES_DIR="$HOME/Bilder.file"\n' >"$HOME/.config/user-dirs.dirs"
  start_game
  start_exploring
  type_keys 0 F12
  step_then_close 1
  [[ ! -s $work/stdout ]] || fail "standard output says: $(cat "$work/stdout")"

  rm -rf "$HOME/.config" "$HOME/Bilder"
  start_game "$KORVELA" --no-save
  type_keys 0 F12
  sleep 0.5
  close_window
  wait_for_end 1000
  expect_status 0
  expect_lines_and_plays_on
  [[ ! -e $HOME/Pictures ]] || fail "with --no-save F12 made $(find "$HOME/Pictures")"
}
