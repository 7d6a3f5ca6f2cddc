# The checks of the paced game: the passes still seen as they are drawn, the hidden window, the
# title menu's still picture, and no window at all without a display.
# shellcheck shell=bash

# In exploration: 15 screenshots of the steady view differ, and together they show it settled.
expect_passes_seen() {
  sleep 0.3
  # shellcheck disable=SC2086  # the tokens are words
  render settled $exploring_tokens polls:1
  local i x y w h
  read -r x y w h < <(window_geometry)
  for ((i = 1; i <= 15; i++)); do
    import -window root -crop "${w}x${h}+${x}+${y}" +repage -depth 8 "ppm:$work/look-$i.ppm" ||
      fail "no screenshot"
    sleep 0.07
  done
  local distinct
  distinct=$(md5sum "$work"/look-*.ppm | cut -d' ' -f1 | sort -u | wc -l)
  ((distinct > 1)) || fail "all 15 screenshots are the same picture: the passes are not seen"
  note "15 screenshots 70 ms apart show $distinct different pictures"
  local result
  result=$("$E2E_PIXELS" "$work/settled.ppm" "${readout_masks[@]}" "$work"/look-*.ppm) ||
    fail "the screenshots do not show the settled view: $result"
  note "$result"
}

# Paced, the passes still show as they are drawn: 15 screenshots of a steady exploration view,
# 70 ms apart, catch the redraw at different points (its readouts, the cell being drawn), and
# together they show the settled view. Hidden and shown again, the window goes on as before.
check_look() {
  start_x
  start_game
  start_exploring
  expect_passes_seen

  # Hidden, the window copies nothing and its game rests; seen again, it shows the game and the
  # game takes keys as before.
  xdotool windowunmap --sync "$game_window" || fail "cannot hide the window"
  sleep 0.3
  grep -q 'window unseen' "$trace" || fail "the window did not see itself hidden"
  xdotool windowmap --sync "$game_window" || fail "cannot show the window"
  focus_game
  sleep 0.2
  grep -q 'window seen' "$trace" || fail "the window did not see itself shown again"
  walk Right
  expect_picture shown_again "$exploring_tokens polls:1 $(paced Right)" "${readout_masks[@]}"
  close_window
  wait_for_end 1000
  expect_status 0
}

# The title menu draws the same pixels pass after pass: after its first picture the window
# presents nothing (counted in the trace) and the game rests until a key, which moves the
# highlight at once. Minimised and restored, the window shows the picture it kept. Minimising is
# the window manager's, so openbox runs here.
check_still() {
  start_x 1280x960
  start_window_manager
  start_game
  expect_picture title "$title_tokens"
  local before after
  before=$(trace_count ' present [0-9]+ rows')
  sleep 3
  after=$(trace_count ' present [0-9]+ rows')
  ((after == before)) || fail "the still title menu presented $((after - before)) times in 3 s"
  note "left alone for 3 s after its first picture ($before presents), the title menu presented" \
    "nothing"
  type_keys 20 Down
  sleep 0.1
  expect_picture moved "Down polls:2"
  local rows
  rows=$(grep -oE 'present [0-9]+ rows' "$trace" | tail -n +$((after + 1)) | head -n 1)
  note "Down moved the highlight at once; the copy showing it: $rows"

  xdotool windowminimize --sync "$game_window" || fail "cannot minimise the window"
  sleep 0.3
  grep -q 'window unseen' "$trace" || fail "the window did not see itself minimised"
  xdotool windowactivate --sync "$game_window" || fail "cannot restore the window"
  sleep 0.3
  grep -q 'window seen' "$trace" || fail "the window did not see itself restored"
  expect_picture restored "Down polls:2"
  note "minimised and restored, the window shows its picture again"
  close_window
  wait_for_end 1000
  expect_status 0
}

# With no display to open the window on, the program says so and ends with status 1 at once,
# rather than running unseen. Needs no X server.
check_no_display() {
  # The program's line alone: no library's probe of a display says anything before it.
  expect_no_window 'korvela: there is no display to open the window on' \
    env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR "$KORVELA"
  note "without a display: \"$(cat "$work/stderr")\", status 1"
}
