#!/usr/bin/env bash
# Installs whatever the game, its tests and its benchmarks need and the machine lacks (Debian).
# Safe to run again: packages already present are left alone, and nothing asks a question.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config libsdl2-dev libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool x11-utils x11-xserver-utils x11-apps imagemagick xfonts-base libx11-dev
  python3 clang openbox
  # The PNG writer's library (stb_image_write, one header).
  libstb-dev
  # The Debian package and the checks of its man page, desktop entry and AppStream data.
  dpkg-dev file lintian appstream desktop-file-utils groff
  # hardening-check, for the packaged program's protections.
  devscripts
)
# The sanitizer and fuzzer runtimes that match the installed clang.
if command -v clang >/dev/null 2>&1; then
  clang_major=$(clang -dumpversion | cut -d. -f1)
  packages+=("libclang-rt-${clang_major}-dev")
fi

"$(dirname "$0")/install_packages.sh" "${packages[@]}"
# clang was only just installed: add the runtime that matches it.
if [[ -z ${clang_major:-} ]]; then
  clang_major=$(clang -dumpversion | cut -d. -f1)
  "$(dirname "$0")/install_packages.sh" "libclang-rt-${clang_major}-dev"
fi
