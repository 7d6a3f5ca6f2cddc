# The checks of the Windows program that differ from the Linux ones: the file itself (what it
# imports, its icon and version resources, the zip), the error report's modal box, and the
# command line's output from a program without a console.
# shellcheck shell=bash

: "${KORVELA_ZIP:?the path of the Windows zip}"
: "${harness_root:?set by the harness, tests/e2e/lib.sh}"

# Ends every wine process of the prefix, and waits until they are gone.
end_wine() { wineserver -k 2>/dev/null; wineserver -w 2>/dev/null; return 0; }

# The version in the project's CMakeLists.txt, "X.Y" or "X.Y.Z".
project_version() {
  "$harness_root/tools/project_version.sh"
}

# expect_hardened_exe OBJDUMP_P: the program asks Windows for ASLR with the whole 64-bit address
# space and for DEP, and has the stack protector in it. The program is stripped, so the protector
# shows by its check (libssp's, linked in only where compiled code calls it) and its message.
expect_hardened_exe() {
  local flags flag
  flags=$(awk '/^DllCharacteristics/ { on = 1; next } on && /^[ \t]/ { print $1; next } { on = 0 }' \
    <<<"$1" | paste -sd ' ')
  for flag in DYNAMIC_BASE HIGH_ENTROPY_VA NX_COMPAT; do
    [[ " $flags " == *" $flag "* ]] || fail "korvela.exe lacks $flag: its DllCharacteristics are $flags"
  done
  grep -q 'stack smashing detected' <(strings -n 8 "$KORVELA") ||
    fail "korvela.exe has no stack protector: libssp's check is not in it"
  note "DllCharacteristics: $flags; the stack protector's check is linked in"
}

# The program needs no DLL but Windows' own, runs as a windowed program, and carries the castle
# icon and the project's version; the zip holds it with the README, the licence and the notices.
check_exe() {
  local tool
  for tool in x86_64-w64-mingw32-objdump wrestool convert unzip; do
    command -v "$tool" >/dev/null || fail "$tool is missing (tools/test_windows.sh installs it)"
  done
  [[ -f $KORVELA ]] || fail "no $KORVELA"
  local dumped
  dumped=$(x86_64-w64-mingw32-objdump -p "$KORVELA") || fail "objdump cannot read $KORVELA"
  local dll imports=""
  while read -r dll; do
    imports+=" $dll"
    [[ ${dll,,} =~ ^(kernel32|user32|gdi32|winmm|imm32|ole32|oleaut32|version|advapi32|setupapi|shell32|msvcrt)\.dll$ ]] ||
      fail "korvela.exe needs $dll, which Windows does not have"
  done < <(awk '/DLL Name:/ {print $3}' <<<"$dumped")
  [[ -n $imports ]] || fail "no imports found"
  note "imports only Windows' own DLLs:$imports"
  grep -q 'Subsystem.*(Windows GUI)' <<<"$dumped" || fail "not a windowed program"
  expect_hardened_exe "$dumped"

  # The icon, as Explorer shows it: the 48 x 48 castle, the same pixels as the Linux icon's.
  wrestool -x -t 14 "$KORVELA" >"$work/icon.ico" 2>/dev/null || fail "wrestool cannot read it"
  [[ -s $work/icon.ico ]] || fail "no icon resource"
  [[ $(identify -format "%w x %h" "ico:$work/icon.ico") == "48 x 48" ]] || fail "the icon is not 48 x 48"
  local want at
  for want in "0,0 #000000" "24,14 #00AA00" "10,20 #555555" "34,30 #555555" "24,36 #AA5500"; do
    at=${want% *}
    [[ $(convert "ico:$work/icon.ico" -alpha off -format "%[hex:p{$at}]" info:) == "${want#*#}" ]] ||
      fail "the icon's pixel at ($at) is not ${want#* }"
  done
  note "the icon resource is the 48 x 48 castle"

  # The version resource's strings (UTF-16) name the project's version.
  local version strings
  version=$(project_version)
  strings=$(wrestool -x --raw -t 16 "$KORVELA" 2>/dev/null | strings -el -n 3 | paste -sd "|")
  [[ $strings == *"|ProductVersion|$version|"* && $strings == *"|FileVersion|$version|"* ]] ||
    fail "the version resource does not name $version: $strings"
  note "the version resource says $version"

  # The zip: one folder with the program, the README, the notices and, where the project has it,
  # the licence.
  local folder=korvela-$version-windows want_files
  local licence=""
  [[ -f $harness_root/LICENSE ]] && licence="$folder/LICENSE|"
  want_files="$folder/|$licence$folder/README.md|$folder/THIRD-PARTY-NOTICES|$folder/korvela.exe"
  local listed
  listed=$(unzip -Z1 "$KORVELA_ZIP" | sort | paste -sd '|')
  [[ $listed == "$want_files" ]] || fail "the zip holds $listed"
  unzip -p "$KORVELA_ZIP" "$folder/korvela.exe" | cmp -s - "$KORVELA" || fail "the zip's program differs"
  note "the zip holds ${listed//|/ }"
  check_zip_notices "$folder/THIRD-PARTY-NOTICES"
}

# The zip's notices are the project's, and give the notices of what the program holds from
# others: the font, SDL 2 (zlib licence) and winpthreads (MIT licence).
check_zip_notices() {
  local notices
  notices=$(unzip -p "$KORVELA_ZIP" "$1") || fail "the zip has no $1"
  unzip -p "$KORVELA_ZIP" "$1" | cmp -s - "$harness_root/THIRD-PARTY-NOTICES" ||
    fail "the zip's $1 is not the project's THIRD-PARTY-NOTICES"
  local text
  for text in "Copyright © 2000, 2001 by Dmitry Bolkhovityanov" \
    "Copyright (C) 1997-2023 Sam Lantinga" \
    "3. This notice may not be removed or altered from any source distribution." \
    "winpthreads: Copyright (c) 2011-2016 mingw-w64 project"; do
    grep -qF "$text" <<<"$notices" || fail "the zip's notices lack \"$text\""
  done
  note "the zip's THIRD-PARTY-NOTICES give the font's, SDL 2's and winpthreads' notices"
}

# answer_modal_box BOX KEY: the box is listed a moment before it can take the focus.
answer_modal_box() {
  local tries
  for tries in $(seq 150); do
    xdotool windowfocus --sync "$1" 2>/dev/null && break
    sleep 0.02
  done
  ((tries < 150)) || fail "the box takes no focus"
  xdotool key "$2"
}

# The walk to the last row and the step south: the report in SDL's own Windows box, Yes (Return)
# going on with the view where it was, then No (Escape) ending the program with the error's
# number. The box is modal, as Windows boxes are: keys meant for the game while it is open are
# not taken, so the Linux check's keys typed during the box do not apply here.
check_error_box() {
  start_x
  start_game
  start_exploring
  walk_to_row61
  local script=$ROW61_SCRIPT

  type_keys 20 Down
  local box
  box=$(wait_for_box) || exit 1
  note "the box \"Unhandled Error #9\" is shown"
  answer_modal_box "$box" Return
  local tries
  for tries in $(seq 100); do
    grep -q 'answer ' "$trace" && break
    sleep 0.02
  done
  local lines
  lines=$(cat "$trace")
  grep -qx 'trace: [0-9]* report Unhandled Error #9' <<<"$lines" || fail "no report in the trace"
  grep -A 2 'report text' <<<"$lines" |
    sed -E 's/^trace: [0-9]+ (report text )?//' | paste -sd '|' |
    grep -qx 'Line: 402|Subscript out of range|Continue?' || fail "the box's lines differ"
  grep -q 'answer yes' "$trace" || fail "Return was not Yes: $(grep 'answer ' "$trace")"
  still_running
  expect_picture after_yes "$script $(paced Down)" "${readout_masks[@]}"

  focus_game
  type_keys 20 Down
  box=$(wait_for_box) || exit 1
  answer_modal_box "$box" Escape
  wait_for_end 1000
  expect_status 9
  grep -q 'answer no' "$trace" || fail "Escape was not No"
}

# The command line from a windowed program, as on Linux: the version and the help on standard
# output with status 0, and each mistake as one line on standard error with status 2, with no
# window.
check_version() {
  start_x
  local out status=0
  out=$(wine "$KORVELA" --version 2>"$work/err" | tr -d '\r') || status=$?
  [[ $status == 0 ]] || fail "--version ended with status $status: $(cat "$work/err")"
  [[ $out == "korvela $(project_version)" ]] || fail "--version printed '$out'"
  note "--version printed '$out'"
  status=0
  out=$(wine "$KORVELA" --help 2>"$work/err" | tr -d '\r') || status=$?
  [[ $status == 0 ]] || fail "--help ended with status $status"
  head -n 1 <<<"$out" | grep -qx 'Usage: korvela \[OPTION\]\.\.\.' || fail "--help printed '$out'"
  local case
  for case in "${bad_command_lines[@]}"; do
    # shellcheck disable=SC2086  # the arguments are words
    wine "$KORVELA" ${case%%|*} >"$work/out" 2>"$work/err.crlf"
    ran_status=$?
    tr -d '\r' <"$work/err.crlf" >"$work/err"
    expect_bad_command_line "$case"
  done
  [[ -z $(xdotool search --name '^Untitled$' 2>/dev/null) ]] || fail "a window opened"
  note "--help, and ${#bad_command_lines[@]} mistakes: status 2, one line, a hint to --help"
}

# Windows' way of asking a program to end, taskkill without /f, closes its window: in a wait and
# while exploring the game ends at once with status 0, as on closing the window.
check_taskkill() {
  start_x
  local phase
  for phase in history exploration; do
    start_game
    enter_phase "$phase"
    wine taskkill /im korvela.exe >"$work/taskkill.log" 2>&1 ||
      fail "taskkill failed: $(cat "$work/taskkill.log")"
    wait_for_end 1000
    expect_status 0
    note "taskkill in the $phase phase"
  done
}

# Paced, the passes still show as they are drawn, as on Linux. (Hiding the window from outside is
# checked on Linux only: wine with no window manager does not take an unmapped window as hidden.)
check_look_passes() {
  start_x
  start_game
  start_exploring
  expect_passes_seen
  walk Right
  expect_picture stepped "$exploring_tokens polls:1 $(paced Right)" "${readout_masks[@]}"
  close_window
  wait_for_end 1000
  expect_status 0
}

# The kept place in %APPDATA%\korvela\ of the prefix: walk, close the window, start again and
# Continue, which shows exploration at the walk's last cell exactly (tests/e2e/checks_place.sh).
check_continue_windows() {
  check_continue
  [[ $(place_file) == */AppData/Roaming/korvela/place.txt ]] ||
    fail "the place was kept in $(place_file), not in %APPDATA%\\korvela\\"
  note "kept in %APPDATA%\\korvela\\place.txt"
}

# %APPDATA%\korvela a plain file: the one line names the real reason, that the path is a file
# (Windows' own answer, "No such file or directory", would send the player looking for a missing
# folder); the game plays on and ends with status 0.
check_place_folder_is_a_file_windows() {
  start_x
  local folder
  folder=$(dirname "$(place_file)")
  [[ -d $(dirname "$folder") ]] || fail "no %APPDATA% folder at $(dirname "$folder")"
  : >"$folder"
  # One line for each file that cannot be kept: the place and the window's settings.
  step_with_lines 2
  grep -v '^trace:' "$trace" | grep -qF "\\korvela' is a file, not a folder" ||
    fail "the line does not say that %APPDATA%\\korvela is a file"
}

# set_display_scaling DPI: the dots per inch that wine's Windows reports from now on, as the
# display settings set them (96 is 100 %, 144 is 150 %).
set_display_scaling() {
  end_wine
  env -u DISPLAY wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f \
    >"$work/reg.log" 2>&1 || fail "cannot set LogPixels: $(cat "$work/reg.log")"
  end_wine
}

# The program's manifest says it is aware of the display's scaling, monitor by monitor, so Windows
# never stretches its window as a bitmap. At 150 % the window then opens at 960 x 720, sharp;
# --scaling integer keeps the nearest whole multiple, 1 x, and --scale 2 its own. (Wine tells
# even an unaware program the display's true scaling, so only the manifest shows the awareness
# here.)
check_display_scaling() {
  command -v wrestool >/dev/null || fail "wrestool is missing (tools/test_windows.sh installs it)"
  local manifest
  manifest=$(wrestool -x --raw -t 24 -n 1 "$KORVELA" 2>/dev/null) || fail "no manifest resource"
  grep -q '<dpiAwareness[^>]*>PerMonitorV2' <<<"$manifest" ||
    fail "the manifest asks for no per-monitor awareness: $manifest"
  grep -q '<dpiAware[^>]*>true/pm<' <<<"$manifest" || fail "the manifest lacks dpiAware true/pm"
  note "the manifest resource declares the program per-monitor DPI-aware"

  start_x 1280x960
  set_display_scaling 144
  cleanup_hooks+=(restore_display_scaling)
  local option want x y w h
  for option in "|960 x 720" "--scaling integer|640 x 480" "--scale 2|1280 x 960"; do
    want=${option#*|}
    # Each start as a first one: the size the last one left is not kept.
    rm -f "$(dirname "$(place_file)")/settings.txt"
    # shellcheck disable=SC2086  # the options are words
    start_game "$KORVELA" ${option%%|*}
    read -r x y w h < <(window_geometry)
    [[ "$w x $h" == "$want" ]] || fail "at 150 % with '${option%%|*}' the window is $w x $h"
    if [[ -z ${option%%|*} ]]; then
      expect_sharp scaled "at 150 % the window of 960 x 720" "$title_tokens" 0,0,960,720
    fi
    note "at 150 % with '${option%%|*}': a window of $w x $h"
    close_window
    wait_for_end 1000
    expect_status 0
  done
}

# The prefix is shared by the checks that follow: its scaling goes back to 100 %.
restore_display_scaling() { set_display_scaling 96; }

# The window's settings kept across two runs: Alt+Enter to fullscreen, closed, started again:
# fullscreen, as settings.txt in %APPDATA%\korvela\ says.
check_settings_windows() {
  start_x 1280x960
  start_game
  type_keys 20 alt+Return
  local x y w h tries
  for tries in $(seq 40); do
    read -r x y w h < <(window_geometry)
    [[ "$w x $h" == "1280 x 960" ]] && break
    sleep 0.05
  done
  [[ "$w x $h" == "1280 x 960" ]] || fail "Alt+Enter gave $w x $h"
  close_window
  wait_for_end 1000
  expect_status 0
  local file
  file=$(find "$WINEPREFIX/drive_c/users" -path '*/AppData/Roaming/korvela/settings.txt' | head -n 1)
  [[ -s $file ]] || fail "no settings.txt in %APPDATA%\\korvela\\"
  tr -d '\r' <"$file" | grep -qx 'window fullscreen' || fail "the settings say: $(cat "$file")"
  note "kept in %APPDATA%\\korvela\\settings.txt: $(paste -sd '|' "$file")"
  start_game
  for tries in $(seq 40); do
    read -r x y w h < <(window_geometry)
    [[ "$w x $h" == "1280 x 960" ]] && break
    sleep 0.05
  done
  [[ "$w x $h" == "1280 x 960" ]] || fail "started again, the window is $w x $h, not fullscreen"
  note "started again: fullscreen, $w x $h"
  close_window
  wait_for_end 1000
  expect_status 0
}

# F12 under wine: the picture in Korvela\ of the profile's Pictures folder (under %USERPROFILE%),
# named on standard output, the picture the window showed.
check_picture_windows() {
  start_x
  start_game
  type_keys 0 F12
  local tries line
  for tries in $(seq 100); do
    line=$(tr -d '\r' <"$work/stdout" | grep 'picture is kept in')
    [[ -n $line ]] && break
    sleep 0.05
  done
  [[ $line == "korvela: the picture is kept in 'C:\\users\\"*"\\Pictures\\Korvela\\korvela-"*".png'" ]] ||
    fail "standard output says: $(cat "$work/stdout"); standard error: $(grep -v '^trace:' "$trace")"
  note "$line"
  local picture
  picture=$(find -L "$WINEPREFIX/drive_c/users" -path '*/Pictures/Korvela/korvela-*.png' | head -n 1)
  [[ -s $picture ]] || fail "no picture under the prefix's users"
  render title "$title_tokens"
  convert "$picture" -depth 8 "ppm:$work/kept.ppm" || fail "cannot read $picture"
  local result
  result=$("$E2E_PIXELS" "$work/title.ppm" "$work/kept.ppm") || fail "the picture: $result"
  note "the picture is the title screen exactly: $result"
  close_window
  wait_for_end 1000
  expect_status 0
}
