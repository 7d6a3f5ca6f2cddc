#!/usr/bin/env bash
# The Debian package: built by CPack from the build folder, checked by lintian, installed into
# this machine with apt-get, started under Xvfb from /usr/games, and removed again. It installs
# into the machine itself, so it needs root and runs only where korvela is not installed already.
#
#   check_deb.sh DEBIAN_VERSION      (the environment of the end-to-end checks, KORVELA_BUILD_DIR)

# shellcheck source-path=SCRIPTDIR
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../e2e/lib.sh
source "$here/../e2e/lib.sh"
# shellcheck source=../e2e/checks_window.sh
source "$here/../e2e/checks_window.sh"

debian_version=${1:?the package version, such as 1.0.0-1}
: "${KORVELA_BUILD_DIR:?the build folder}"
for tool in cpack lintian dpkg-deb dpkg-shlibdeps apt-get appstreamcli hardening-check objdump; do
  command -v "$tool" >/dev/null || fail "$tool is missing (tools/setup.sh installs it)"
done

# expect_hardened_program FILE: hardening-check finds every protection of the build's flags in the
# program. Control flow protection is marked in a program only where every object linked in
# carries the mark, and the start files of some C libraries (Debian 12's) carry none; there the
# program's own code must show it instead: its functions open with endbr64, so the program holds
# more of them than the compiler's start files bring.
expect_hardened_program() {
  local report start_files=0 file ours
  hardening-check "$1" >"$work/hardening.log" 2>&1
  sed 's/^/  hardening-check: /' "$work/hardening.log"
  report=$(<"$work/hardening.log")
  if grep -q '^ Control flow integrity: no' <<<"$report"; then
    for file in crtbeginS.o crtendS.o; do
      file=$("${CXX:-c++}" -print-file-name="$file")
      [[ -f $file ]] && start_files=$((start_files + $(objdump -d "$file" | grep -c endbr64)))
    done
    ours=$(objdump -d --no-show-raw-insn "$1" | grep -c endbr64)
    ((ours > start_files)) ||
      fail "the program's code is not built with control flow protection ($ours endbr64)"
    report=$(grep -v '^ Control flow integrity: no' <<<"$report")
    note "control flow protection: $ours endbr64 in the program ($start_files from the start" \
      "files), not marked as the C library's start files are not"
  fi
  if grep -q ': no' <<<"$report"; then
    fail "hardening-check finds a protection missing: $(grep ': no' <<<"$report")"
  fi
  note "hardening-check: the packaged program has every protection it checks"
}

# The package's copyright file: machine-readable, with the font table's own stanza, and no GPL
# licence named anywhere (nothing in the package is under one).
check_copyright() {
  local copyright=$1
  [[ -f $copyright ]] || fail "the package has no copyright file"
  head -n 1 "$copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' ||
    fail "the copyright file is not in the machine-readable format"
  grep -qx 'Files: src/\*/font_8x16.cc' "$copyright" || fail "the copyright file has no stanza for the font table"
  local gpl='(^|[^a-z])(a|l)?gpl|general public license'
  if grep -Eqi "$gpl" "$copyright"; then
    fail "the copyright file names a GPL licence: $(grep -Ei "$gpl" "$copyright" | head -n 3)"
  fi
  note "the copyright file has the font table's stanza and names no GPL licence"
}

# apt's own user reads the package from here.
chmod 755 "$work"
deb="$work/korvela_${debian_version}_$(dpkg --print-architecture).deb"
(cd "$KORVELA_BUILD_DIR" && cpack -G DEB -B "$work") >"$work/cpack.log" 2>&1 ||
  fail "cpack failed: $(tail -n 5 "$work/cpack.log")"
[[ -f $deb ]] || fail "cpack made no $(basename "$deb"): $(ls "$work")"
note "cpack made $(basename "$deb") ($(stat -c %s "$deb") bytes)"

# lintian, pedantic and with its remarks: nothing but the warning that every package outside
# Debian's archive gets (its first changelog entry closes no "intent to package" bug).
lintian --pedantic --display-info "$deb" >"$work/lintian.log" 2>&1
tags=$(grep -E '^[A-MO-Z]: ' "$work/lintian.log")
grep -E '^[A-MO-Z]: ' "$work/lintian.log" | sed 's/^/  lintian: /'
if grep -qv '^W: korvela: initial-upload-closes-no-bugs ' <<<"$tags"; then
  fail "lintian reports more than the known warning: $tags"
fi
note "lintian: nothing but the warning that no bug is closed by the first upload"

# What the package holds, as AppStream's validator sees the desktop entry, icon and metainfo.
dpkg-deb -x "$deb" "$work/root" || fail "dpkg-deb cannot unpack the package"
expect_hardened_program "$work/root/usr/games/korvela"
expect_installed_files "$work/root/usr" games
out=$(appstreamcli validate-tree --no-net "$work/root" 2>&1) || fail "appstreamcli validate-tree: $out"
[[ -x $work/root/usr/bin/korvela ]] && fail "the package also puts korvela into /usr/bin"
check_copyright "$work/root/usr/share/doc/korvela/copyright"
depends=$(dpkg-deb -f "$deb" Depends)
[[ $depends == *libsdl2-2.0-0* && $depends == *libc6* ]] ||
  fail "the dependencies found miss SDL2 or the C library: $depends"
note "Depends: $depends"

[[ $(id -u) -eq 0 ]] || skip "installing the package needs root"
if dpkg-query -W -f='${Status}' korvela 2>/dev/null | grep -q "install ok installed"; then
  skip "a korvela package is installed on this machine already; this check leaves it alone"
fi

remove_package() {
  if dpkg-query -W -f='${Status}' korvela 2>/dev/null | grep -q "install ok installed"; then
    apt-get remove -y -qq -o DPkg::Lock::Timeout=120 korvela >>"$work/apt.log" 2>&1 ||
      echo "FAIL: cannot remove the korvela package: $(tail -n 3 "$work/apt.log")" >&2
  fi
}
# The package goes again however the check ends, before the check's own cleanup.
trap 'status=$?; remove_package; (exit $status); cleanup' EXIT

export DEBIAN_FRONTEND=noninteractive
apt-get install -y -qq -o DPkg::Lock::Timeout=120 "$deb" >"$work/apt.log" 2>&1 ||
  fail "apt-get install failed: $(tail -n 5 "$work/apt.log")"
[[ $(dpkg-query -W -f='${Version}' korvela) == "$debian_version" ]] ||
  fail "the installed version is not $debian_version"
expect_installed_files /usr games
version=$(timeout 10 /usr/games/korvela --version) || fail "the installed korvela --version failed"
[[ $version == "korvela ${debian_version%-*}" ]] || fail "the installed version says: $version"
note "apt-get installed it; /usr/games/korvela --version says \"$version\""

start_x
start_game /usr/games/korvela
expect_picture installed "$title_tokens"
close_window
wait_for_end 1000
expect_status 0

remove_package
[[ -e /usr/games/korvela ]] && fail "/usr/games/korvela is still there after the removal"
note "the package is removed again"
