# The checks of the window's kept settings: the window comes back as the player left it, brought
# onto the screen there is, and the command line wins for its run.
# shellcheck shell=bash

# The settings file of the program under test, beside the place file.
settings_file() { echo "$(dirname "$(place_file)")/settings.txt"; }

# await_geometry "X Y W H" | "W H": waits up to two seconds for the window's client area to be
# that (where the window manager moves it in steps); prints what it is at the end.
await_geometry() {
  local want=$1 tries x y w h
  for tries in $(seq 40); do
    read -r x y w h < <(window_geometry)
    [[ "$x $y $w $h" == "$want" || "$w $h" == "$want" ]] && break
    sleep 0.05
  done
  echo "$x $y $w $h"
}

# expect_on_screen SCREEN_W SCREEN_H WHAT: within two seconds the window's own area lies wholly
# on the screen, beside the frame the window manager adds.
expect_on_screen() {
  local x y w h tries
  for tries in $(seq 40); do
    read -r x y w h < <(window_geometry)
    ((x >= 0 && y >= 0 && x + w <= $1 && y + h <= $2)) && break
    sleep 0.05
  done
  ((x >= 0 && y >= 0 && x + w <= $1 && y + h <= $2)) ||
    fail "the window is $w x $h at ($x, $y), not on the $1 x $2 screen"
  note "$3: the window is $w x $h at ($x, $y)"
}

close_and_end() {
  close_window
  wait_for_end 1000
  expect_status 0
}

# Resized to 1000 x 750 and closed: the next start opens at 1000 x 750, where it was. Alt+Enter to
# fullscreen and closed: the next start is fullscreen, and --window then gives the window of
# 1000 x 750 for that run alone: the start after it is fullscreen again.
check_settings_kept() {
  start_x 1280x960
  start_window_manager
  start_game
  xdotool windowsize --sync "$game_window" 1000 750 || fail "cannot resize the window"
  xdotool windowmove --sync "$game_window" 100 60 || fail "cannot move the window"
  local left
  left=$(await_geometry "1000 750")
  close_and_end
  grep -qx 'size 1000 750' "$(settings_file)" || fail "the settings say: $(cat "$(settings_file)")"
  note "kept: $(paste -sd '|' "$(settings_file)")"
  start_game
  local back
  back=$(await_geometry "$left")
  [[ $back == "$left" ]] || fail "left at $left (x y w h), back at $back"
  note "left at $left, back at $back"

  type_keys 20 alt+Return
  back=$(await_geometry "0 0 1280 960")
  [[ $back == "0 0 1280 960" ]] || fail "Alt+Enter gave $back"
  close_and_end
  grep -qx 'window fullscreen' "$(settings_file)" || fail "the settings say: $(cat "$(settings_file)")"
  start_game
  back=$(await_geometry "0 0 1280 960")
  [[ $back == "0 0 1280 960" ]] || fail "kept fullscreen, the window is $back"
  note "fullscreen kept: $back"
  close_and_end

  start_game "$KORVELA" --window
  back=$(await_geometry "1000 750")
  [[ $back == *" 1000 750" ]] || fail "kept fullscreen with --window, the window is $back"
  note "kept fullscreen with --window: a window, $back"
  close_and_end
  grep -qx 'window fullscreen' "$(settings_file)" || fail "after --window: $(cat "$(settings_file)")"
}

# Kept settings the screen cannot hold: a window of 5000 x 4000 opens within the 1366 x 768
# screen, one kept at x = 5000 opens on it, and a line not understood is named once on standard
# error and ignored. With --no-save neither is read, and no file is made.
check_settings_clamped() {
  start_x 1366x768
  start_window_manager
  mkdir -p "$(dirname "$(settings_file)")"
  printf 'korvela settings 1\nsize 5000 4000\nposition 0 0\nscaling smooth\n' >"$(settings_file)"
  start_game
  # Brought to the screen's size, and once the frame is known, to the screen less the frame.
  expect_on_screen 1366 768 "kept 5000 x 4000"
  local lines
  lines=$(grep -v '^trace:' "$trace")
  [[ $(wc -l <<<"$lines") == 1 && $lines == *settings.txt*"line 4 is not understood"* ]] ||
    fail "standard error says: $lines"
  note "one line: $lines"
  close_and_end

  printf 'korvela settings 1\nsize 800 600\nposition 5000 100\n' >"$(settings_file)"
  start_game
  await_geometry "800 600" >/dev/null
  expect_on_screen 1366 768 "kept at x = 5000"
  close_and_end

  rm -rf "$(dirname "$(settings_file)")"
  start_game "$KORVELA" --no-save
  xdotool windowsize --sync "$game_window" 900 700 || fail "cannot resize the window"
  type_keys 20 alt+Return
  sleep 0.3
  close_and_end
  [[ ! -e $(settings_file) ]] || fail "with --no-save the settings were written"
  note "with --no-save no settings are kept"
}
