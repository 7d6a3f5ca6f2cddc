# The checks of the window itself: caption and size, closing and signals from every phase, the
# resized and fullscreen window, and the installed program.
# shellcheck shell=bash

# The headless pictures that the window checks compare against: a whole title pass, and the title
# with the highlight moved down once.
title_tokens="polls:2"

check_window() {
  start_x
  start_game
  local x y w h
  read -r x y w h < <(window_geometry)
  [[ "$w x $h" == "640 x 480" ]] || fail "the client area is $w x $h"
  xprop -id "$game_window" WM_NAME | grep -q '= "Untitled"$' || fail "caption: $(xprop -id "$game_window" WM_NAME)"
  note "caption \"Untitled\", client area 640 x 480 at ($x, $y)"
  expect_picture title "$title_tokens"
  close_window
  wait_for_end 1000
  expect_status 0
}

# Brings the game into a phase: title, history (the wait of the history screen), exploration
# (in the middle of its passes), end (the wait of the orderly end).
enter_phase() {
  case $1 in
    title) ;;
    history) type_keys 20 Return ;;
    exploration) type_keys 20 Return space ;;
    end) type_keys 20 Down Down Return ;;
  esac
  sleep 0.3
  still_running
}

# Every phase ends at once, with status 0, when the window is closed.
check_close_window() {
  start_x
  local phase
  for phase in title history exploration end; do
    start_game
    enter_phase "$phase"
    local children
    children=$(children_of "$game_pid")
    close_window
    wait_for_end 1000
    expect_status 0
    note "closed in the $phase phase"
    no_process_left "$children"
  done
}

# SIGTERM, SIGINT and SIGHUP (the terminal closed) end the program like closing its window.
check_signals() {
  start_x
  local phase signal
  for signal in TERM INT HUP; do
    for phase in title history exploration end; do
      start_game
      enter_phase "$phase"
      kill -"$signal" "$game_pid"
      wait_for_end 1000
      expect_status 0
      note "SIG$signal in the $phase phase"
    done
  done
}

# Whether the process runs: a zombie has ended, even where nothing reaps it (as in a container
# whose first process never waits for orphans).
process_runs() {
  local state
  state=$(sed 's/^.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f1)
  [[ -n $state && $state != Z ]]
}

# no_process_left "PIDS": none of the processes the game had started still runs a second after
# the game itself ended. (A sanitized build starts a symbolizer of its own, which ends a moment
# after the program once its pipe closes.)
no_process_left() {
  local pid start
  start=$(now_ms)
  for pid in $1; do
    while process_runs "$pid"; do
      if (($(now_ms) - start > 1000)); then
        fail "process $pid of the game is left behind: $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)"
      fi
      sleep 0.02
    done
  done
  return 0
}

# Resized to twice its size, the window shows every pixel as a 2 x 2 block; resized to a shape
# that is not 4:3 nor a whole multiple, the picture fills its height, sharp, between black bars;
# made smaller than the picture (which only a window manager that ignores the window's least
# size lets happen), it shows the whole picture, shrunk.
check_resize() {
  start_x 1280x960
  start_game
  # With no window manager the window stays where it is put: at the corner it fits the screen.
  xdotool windowmove --sync "$game_window" 0 0 || fail "cannot move the window"
  xdotool windowsize --sync "$game_window" 1280 960 || fail "cannot resize the window"
  sleep 0.3
  local x y w h
  read -r x y w h < <(window_geometry)
  [[ "$w x $h" == "1280 x 960" ]] || fail "resized to $w x $h"
  render title "$title_tokens"
  shots double 3
  local result
  result=$("$E2E_PIXELS" "$work/title.ppm" --scale 2 "$work"/double-[1-3].ppm) ||
    fail "at 1280 x 960: $result"
  note "1280 x 960 shows each pixel as a 2 x 2 block: $result"

  # 1000 x 700: the picture is 933 x 700 (4:3 in whole pixels), grown from 2 x, in the middle.
  xdotool windowsize --sync "$game_window" 1000 700 || fail "cannot resize the window"
  sleep 0.3
  read -r x y w h < <(window_geometry)
  [[ "$w x $h" == "1000 x 700" ]] || fail "resized to $w x $h"
  expect_sharp wide "1000 x 700 shows the picture 933 x 700 between black bars" \
    "$title_tokens" 33,0,933,700

  # 320 x 240: the whole picture at half its size, every row and column of it blended in.
  xdotool windowsize --sync "$game_window" 320 240 || fail "cannot resize the window"
  sleep 0.3
  read -r x y w h < <(window_geometry)
  if [[ "$w x $h" == "320 x 240" ]]; then
    expect_sharp small "320 x 240 shows the whole picture, shrunk" "$title_tokens" 0,0,320,240
  else
    note "the window refused 320 x 240 and is $w x $h"
  fi
  close_window
  wait_for_end 1000
  expect_status 0
}

# The window is never made smaller than 640 x 480: under a window manager its size hints say so,
# and a resize to 700 x 100 ends at 640 x 480 or larger. With no window manager to keep to the
# hints, a window made 320 x 240 shows the whole picture at half its size, never a part of it.
check_small_window() {
  start_x 1280x960
  start_window_manager
  start_game
  local hints x y w h
  hints=$(xprop -id "$game_window" WM_NORMAL_HINTS)
  grep -q 'minimum size: 640 by 480' <<<"$hints" || fail "the window's size hints: $hints"
  xdotool windowsize "$game_window" 700 100 || fail "cannot resize the window"
  sleep 0.5
  read -r x y w h < <(window_geometry)
  ((w >= 640 && h >= 480)) || fail "resized to 700 x 100 under a window manager, it is $w x $h"
  note "under openbox the hints ask for 640 x 480 at least; resized to 700 x 100 it is $w x $h"
  close_window
  wait_for_end 1000
  expect_status 0

  end_process "$wm_pid"
  wm_pid=""
  start_game
  xdotool windowsize --sync "$game_window" 320 240 || fail "cannot resize the window"
  sleep 0.3
  read -r x y w h < <(window_geometry)
  [[ "$w x $h" == "320 x 240" ]] || fail "with no window manager, resized to $w x $h"
  render title "$title_tokens"
  shots half 3
  local result
  result=$("$E2E_PIXELS" "$work/title.ppm" --shrink 2 --diff "$work/half-diff.ppm" \
    "$work"/half-[1-3].ppm) || fail "at 320 x 240: $result"
  note "with no window manager, 320 x 240 shows the whole picture at half its size: $result"
  close_window
  wait_for_end 1000
  expect_status 0
}

# expect_title_doubled WHAT: the screen shows the title at 2 x 2 per pixel in 3 screenshots.
expect_title_doubled() {
  local what=$1 result
  render title "$title_tokens"
  shots full 3
  result=$("$E2E_PIXELS" "$work/title.ppm" --scale 2 "$work"/full-[1-3].ppm) ||
    fail "$what: $result"
  note "$what: $result"
}

# expect_sharp NAME WHAT "TOKENS" X,Y,W,H: the window shows the headless picture of TOKENS at the
# rectangle X,Y,W,H of its area, as sharp scaling shows it (e2e_sharp), with black around it, in
# one of three screenshots.
expect_sharp() {
  local name=$1 what=$2 tokens=$3 rect=$4 result i
  # shellcheck disable=SC2086  # the tokens are words
  render "$name-expected" $tokens
  shots "$name" 3
  for i in 1 2 3; do
    if result=$("$E2E_SHARP" "$work/$name-expected.ppm" "$work/$name-$i.ppm" "$rect"); then
      note "$what: $result"
      return 0
    fi
  done
  fail "$what: $result"
}

# Fullscreen the picture fills the screen's height, sharp: 1024 x 768 from 2 x on a 1366 x 768
# laptop, 1440 x 1080 from 3 x on a 1920 x 1080 screen, with SDL's own choice of renderer and with
# its software renderer. --scaling integer keeps the largest whole multiple in the middle, exact,
# with black bars all round.
check_sharp() {
  local screen size sharp integer multiple driver
  for screen in "1366x768 1024,768,171,0 640,480,363,144 1" \
    "1920x1080 1440,1080,240,0 1280,960,320,60 2"; do
    read -r size sharp integer multiple <<<"$screen"
    start_x "$size"
    start_window_manager
    for driver in "" software; do
      sharp_fullscreen "$size" "$sharp" "$driver"
      integer_fullscreen "$size" "$integer" "$multiple" "$driver"
    done
    end_process "$wm_pid"
    end_process "$xvfb_pid"
    wm_pid=""
    xvfb_pid=""
  done
}

# start_fullscreen_on SIZE DRIVER [ARGUMENT...]: the game fullscreen on a screen of SIZE, with the
# renderer DRIVER (SDL's own choice when empty).
start_fullscreen_on() {
  local size=$1 driver=$2 x y w h
  if [[ -n $driver ]]; then export SDL_RENDER_DRIVER=$driver; else unset SDL_RENDER_DRIVER; fi
  start_game "$KORVELA" --fullscreen "${@:3}"
  unset SDL_RENDER_DRIVER
  [[ -z $driver ]] || grep -q " renderer $driver\$" "$trace" ||
    fail "the trace names another renderer than $driver: $(grep ' renderer ' "$trace")"
  sleep 0.3
  read -r x y w h < <(window_geometry)
  [[ "$x $y $w x $h" == "0 0 ${size/x/ x }" ]] || fail "fullscreen is $w x $h at ($x, $y)"
}

# sharp_fullscreen SIZE W,H,X,Y DRIVER: the picture W x H at (X, Y) is sharp (e2e_sharp), also
# in the rows a later copy changes, and a still picture presents nothing.
sharp_fullscreen() {
  local size=$1 driver=$3 w h x y
  IFS=, read -r w h x y <<<"$2"
  start_fullscreen_on "$size" "$driver"
  local what="fullscreen $size${driver:+ with the $driver renderer}"
  grep -q "picture $w x $h at $x, $y, sharp [0-9] x\$" "$trace" ||
    fail "$what: the trace shows no sharp picture of $w x $h: $(grep ' picture ' "$trace")"
  expect_sharp sharp "$what" "$title_tokens" "$x,$y,$w,$h"
  local before after
  before=$(trace_count ' present [0-9]+ rows')
  sleep 2
  after=$(trace_count ' present [0-9]+ rows')
  ((after == before)) || fail "$what: the still title menu presented $((after - before)) times in 2 s"
  # Down changes the rows of two items only: the rest of the texture stays.
  type_keys 20 Down
  sleep 0.3
  expect_sharp sharp-moved "$what, the highlight moved down" "Down polls:2" "$x,$y,$w,$h"
  close_window
  wait_for_end 1000
  expect_status 0
}

# integer_fullscreen SIZE W,H,X,Y MULTIPLE DRIVER: with --scaling integer the picture W x H at
# (X, Y) is the exact picture at MULTIPLE x, between black bars.
integer_fullscreen() {
  local size=$1 multiple=$3 driver=$4 w h x y
  IFS=, read -r w h x y <<<"$2"
  start_fullscreen_on "$size" "$driver" --scaling integer
  local what="--scaling integer at $size${driver:+ with the $driver renderer}"
  grep -q "picture $w x $h at $x, $y, whole $multiple x\$" "$trace" ||
    fail "$what: the trace shows no whole picture of $w x $h: $(grep ' picture ' "$trace")"
  render title "$title_tokens"
  shots integer 3
  local i result colours
  for i in 1 2 3; do
    convert "$work/integer-$i.ppm" -crop "${w}x$h+$x+$y" +repage -depth 8 \
      "ppm:$work/integer-middle-$i.ppm"
  done
  result=$("$E2E_PIXELS" "$work/title.ppm" --scale "$multiple" "$work"/integer-middle-[1-3].ppm) ||
    fail "$what: the middle is not the picture: $result"
  colours=$(convert "$work/integer-1.ppm" -fill black \
    -draw "rectangle $x,$y $((x + w - 1)),$((y + h - 1))" -unique-colors -format "%k" info:)
  [[ $colours == 1 ]] || fail "$what: the bars around the picture are not all black"
  note "$what: the picture $w x $h between black bars: $result"
  close_window
  wait_for_end 1000
  expect_status 0
}

# switch_back_to_window WHAT: Alt+Enter in fullscreen gives the 640 x 480 window with the title.
switch_back_to_window() {
  local what=$1 x y w h
  type_keys 20 alt+Return
  sleep 0.5
  read -r x y w h < <(window_geometry)
  [[ "$w x $h" == "640 x 480" ]] || fail "$what gave $w x $h"
  expect_picture windowed "$title_tokens"
}

# Alt+Enter switches to fullscreen and back, and no key of it reaches the game.
check_fullscreen() {
  start_x 1280x960
  # Fullscreen is the window manager's to grant: SDL asks for it by _NET_WM_STATE.
  start_window_manager
  start_game
  local x y w h
  type_keys 20 alt+Return
  sleep 0.5
  read -r x y w h < <(window_geometry)
  [[ "$w x $h" == "1280 x 960" ]] || fail "fullscreen is $w x $h"
  expect_title_doubled "fullscreen 1280 x 960 at ($x, $y)"
  switch_back_to_window "Alt+Enter back from fullscreen"
  (($(trace_count 'fullscreen (on|off)') == 2)) || fail "the trace shows no two switches"
  (($(trace_count ' key ') == 0)) || fail "a key reached the game: $(grep ' key ' "$trace")"
  note "Alt+Enter put no key into the buffer"
  # The game still takes keys: Down moves the highlight to the second item.
  type_keys 20 Down
  sleep 0.2
  expect_picture moved "Down polls:2"
  close_window
  wait_for_end 1000
  expect_status 0
}

# expect_installed_files PREFIX [BINDIR]: the files an installation puts under PREFIX: the
# program in BINDIR (bin), the desktop entry that starts it under the icon's name, the castle
# icon, the AppStream data, the manual page and the licence.
expect_installed_files() {
  local prefix=$1 bindir=${2:-bin} id=org.korvela.Korvela
  local entry="$prefix/share/applications/$id.desktop"
  local icon="$prefix/share/icons/hicolor/48x48/apps/$id.png"
  [[ -x $prefix/$bindir/korvela ]] || fail "no $bindir/korvela"
  [[ -f $entry ]] || fail "no desktop entry $id.desktop"
  grep -qx 'Exec=korvela' "$entry" || fail "the desktop entry does not start korvela"
  grep -qx "Icon=$id" "$entry" || fail "the desktop entry does not name the icon $id"
  grep -qx 'Type=Application' "$entry" || fail "the desktop entry is no application"
  [[ -f $icon ]] || fail "no icon"
  [[ $(identify -format "%w x %h" "$icon") == "48 x 48" ]] || fail "the icon is not 48 x 48"
  # The castle square sits at (4, 4): green ground between the towers, dark grey towers, the
  # brown door, black outside the square.
  local want at
  for want in "0,0 #000000" "24,14 #00AA00" "10,20 #555555" "34,30 #555555" "24,36 #AA5500"; do
    at=${want% *}
    [[ $(convert "$icon" -format "%[hex:p{$at}]" info:) == "${want#*#}" ]] ||
      fail "the icon's pixel at ($at) is not ${want#* }"
  done
  local metainfo="$prefix/share/metainfo/$id.metainfo.xml"
  grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    fail "no AppStream data launching $id.desktop"
  local man="$prefix/share/man/man6/korvela.6.gz"
  gzip -dc "$man" 2>/dev/null | grep -q '^\.TH KORVELA 6 ' || fail "no manual page in section 6"
  grep -q 'Permission is hereby granted' "$prefix/share/doc/korvela/copyright" ||
    fail "no licence in share/doc/korvela/copyright"
  note "installed $bindir/korvela, $id.desktop, its icon, its AppStream data, korvela.6.gz, copyright"
}

# cmake --install puts the program and its desktop files into the prefix, and the installed
# program runs.
check_install() {
  : "${KORVELA_BUILD_DIR:?the build folder}"
  local prefix="$work/prefix"
  cmake --install "$KORVELA_BUILD_DIR" --prefix "$prefix" >"$work/install.log" 2>&1 ||
    fail "cmake --install failed: $(tail -n 5 "$work/install.log")"
  expect_installed_files "$prefix"
  start_x
  start_game "$prefix/bin/korvela"
  expect_picture installed "$title_tokens"
  close_window
  wait_for_end 1000
  expect_status 0
}
