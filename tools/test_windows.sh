#!/usr/bin/env bash
# Cross-builds the Windows program and checks it: the file itself, then the program under wine in
# private X servers, from a fresh wine prefix in a temporary folder. Installs what it needs.
#
#   tools/test_windows.sh [CHECK...]      (default: every check, in order)
#
# The checks compare the window with the headless game's pictures, drawn by the Linux build's
# tools: build/ is built first if it lacks them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
native=$root/build
windows=$root/build-windows

checks=("$@")
if ((${#checks[@]} == 0)); then
  checks=(exe version window picture look_passes unpaced keys repeat_x_on exit_prompt close_window
    taskkill error_box flood fullscreen sharp scale start_fullscreen display_scaling continue_windows
    place_folder_is_a_file_windows failed_write_then_kept leftovers place_link settings_windows
    picture_windows)
fi

"$root/tools/install_packages.sh" wine wine64 icoutils unzip binutils-mingw-w64-x86-64 \
  xvfb xauth xdotool x11-utils x11-xserver-utils imagemagick xfonts-base
"$root/tools/build_windows.sh" "$windows"
if [[ ! -x $native/bin/korvela_render || ! -x $native/bin/e2e_x11 ]]; then
  cmake -S "$root" -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$native" --target korvela_render e2e_x11 e2e_pixels e2e_sharp e2e_map >/dev/null

version=$("$root/tools/project_version.sh")
export KORVELA=$windows/korvela.exe KORVELA_ZIP=$windows/korvela-$version-windows.zip
export KORVELA_BUILD_DIR=$native

# One fresh prefix for the run (about 700 MB and 8 s to make), removed at the end.
prefix_root=$(mktemp -d "${TMPDIR:-/tmp}/korvela-wine.XXXXXX")
export WINEPREFIX=$prefix_root/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Wine links the prefix's user folders into the home and writes menu entries under its data
# folder: the run has a home of its own, so none of it reaches the real user's.
export HOME=$prefix_root/home XDG_DATA_HOME=$prefix_root/home/.local/share \
  XDG_CONFIG_HOME=$prefix_root/home/.config XDG_CACHE_HOME=$prefix_root/home/.cache
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
end_prefix() {
  WINEPREFIX=$prefix_root/prefix wineserver -k 2>/dev/null || true
  WINEPREFIX=$prefix_root/prefix wineserver -w 2>/dev/null || true
  rm -rf "$prefix_root"
}
trap end_prefix EXIT
started=$(date +%s)
# With no display wine makes the prefix without showing anything.
env -u DISPLAY wineboot --init >"$prefix_root/wineboot.log" 2>&1 ||
  { cat "$prefix_root/wineboot.log" >&2; exit 1; }
# Wine's Direct3D runs the drawing commands on a thread of its own that spins while it waits for
# them, which a Windows driver does not: off, the processor time measured is the program's own.
env -u DISPLAY wine reg add 'HKCU\Software\Wine\Direct3D' /v csmt /t REG_DWORD /d 0 /f \
  >>"$prefix_root/wineboot.log" 2>&1 || { cat "$prefix_root/wineboot.log" >&2; exit 1; }
wineserver -w
echo "test_windows: a fresh wine prefix in $(($(date +%s) - started)) s"

# The checks share the prefix, so they run one after another.
failed=()
for check in "${checks[@]}"; do
  check_started=$(date +%s)
  status=0
  bash "$root/tests/wine/run.sh" "$check" || status=$?
  case $status in
    0) echo "test_windows: $check passed ($(($(date +%s) - check_started)) s)" ;;
    77) echo "test_windows: $check skipped: no X server can run here" ;;
    *)
      echo "test_windows: $check FAILED" >&2
      failed+=("$check")
      ;;
  esac
done
echo "test_windows: ${#checks[@]} checks in $(($(date +%s) - started)) s"
if ((${#failed[@]})); then
  echo "test_windows: failed: ${failed[*]}" >&2
  exit 1
fi
