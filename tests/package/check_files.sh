#!/usr/bin/env bash
# The desktop and Debian files as their own validators see them, and the version each of them
# names against the project's.
#
#   check_files.sh PACKAGING_DIR APP_ID DEBIAN_VERSION      (such as 1.0.0-1)
set -uo pipefail
dir=${1:?the packaging folder} id=${2:?the application id} debian_version=${3:?the version}
version=${debian_version%-*}
problems=0
fail() {
  echo "FAIL: $*" >&2
  problems=$((problems + 1))
}

for tool in desktop-file-validate appstreamcli groff; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (tools/setup.sh installs it)" >&2; exit 1; }
done

# Each validator must say nothing at all: a hint or a warning counts as a problem.
out=$(desktop-file-validate "$dir/$id.desktop" 2>&1) || fail "desktop-file-validate failed"
[[ -z $out ]] || fail "desktop-file-validate: $out"
out=$(appstreamcli validate --no-net "$dir/$id.metainfo.xml" 2>&1) || fail "appstreamcli: $out"
# Errors, warnings and infos all count. Pedantic notes show only with --pedantic; the one there
# is, on the capital letter in the id, follows the desktop's own naming (org.example.App).
remarks=$(grep -E '^[EWI]: ' <<<"$out")
[[ -z $remarks ]] || fail "appstreamcli validate: $remarks"
out=$(LC_ALL=C.UTF-8 groff -man -ww -z "$dir/korvela.6" 2>&1) || fail "groff failed"
[[ -z $out ]] || fail "groff -man -ww: $out"
echo "- desktop-file-validate, appstreamcli validate --no-net and groff -man -ww -z: no remarks"

grep -q "<id>$id</id>" "$dir/$id.metainfo.xml" || fail "the AppStream id is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$dir/$id.metainfo.xml" ||
  fail "the AppStream data does not launch $id.desktop"
grep -qx "Icon=$id" "$dir/$id.desktop" || fail "the desktop entry's icon is not $id"

# Every file that names the version names this one.
head -n 1 "$dir/changelog" | grep -q "^korvela ($debian_version) " ||
  fail "the changelog's first entry is not $debian_version: $(head -n 1 "$dir/changelog")"
first_release=$(grep -m 1 -o '<release version="[^"]*"' "$dir/$id.metainfo.xml")
[[ $first_release == "<release version=\"$version\"" ]] ||
  fail "the AppStream data's newest release is not $version: $first_release"
grep -q "^\.TH KORVELA 6 [0-9-]* \"korvela $version\" " "$dir/korvela.6" ||
  fail "the manual page's title line does not name korvela $version"
echo "- the changelog, the AppStream release and the manual page name version $version"

# The licence the AppStream data names is the manual page's: every licence in its expression is
# named there, and the copyright file (packaging/copyright.in) has a paragraph of each.
expression=$(sed -n 's|.*<project_license>\(.*\)</project_license>.*|\1|p' "$dir/$id.metainfo.xml")
[[ $expression == "MIT AND X11" ]] || fail "the AppStream data's licence is \"$expression\""
grep -q "licence of the whole is $expression" "$dir/korvela.6" ||
  fail "the manual page does not give the licence $expression"
for paragraph in 'License: Expat' 'License: X11'; do
  grep -qx "$paragraph" "$dir/copyright.in" || fail "the copyright file has no \"$paragraph\""
done
echo "- the AppStream data, the manual page and the copyright file agree on $expression"

((problems == 0)) || exit 1
