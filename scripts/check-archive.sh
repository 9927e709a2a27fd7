#!/bin/bash
# Checks the release archive as a user unpacks it and reads it, in one of two ways:
#
#   bash scripts/check-archive.sh                  the test command's check (below)
#   bash scripts/check-archive.sh BUILD ARCHIVE    the archive that the release build in BUILD
#                                                  has just packed, before it goes to dist/ (the
#                                                  release's target release_archive runs this)
#
# The test command's check:
#   - the release (cmake --preset release) stops while the help host or the distribution page is
#     its placeholder, and when the page is no https address;
#   - the test builds have the test host and page (help.nimbra.test, nimbra.test: the top-level
#     domain reserved for tests), which this check says;
#   - it packs the archive of the i686 programs that the tests ran (build/win32, target
#     release_archive) as build/win32/archive/NimbraChooser-<version>-win32-test-build.zip, and
#     nothing under the release's name NimbraChooser-<version>-win32;
#   - then checks that archive as the release checks its own.
# What both check in an archive, against the build's settings (its CMakeCache.txt):
#   - one top folder NimbraChooser-<version>-win32 (the version of cmake/versions.cmake, which is
#     the file version in the chooser's version block), holding exactly NimbraChooser.exe,
#     Quarnet.exe, readme.txt and SHA256SUMS.txt, every entry with the release's time;
#   - the exes are the build's programs (NIMBRA_DIST_DIR), byte for byte, and the chooser opens
#     the help page of the build's host, whose address is printed;
#   - SHA256SUMS.txt names exactly the two exes, one CRLF line each, and `sha256sum -c` accepts it;
#   - readme.txt is the user guide as Notepad shows it: UTF-8 with a byte-order mark, CRLF line
#     ends only, no line wider than 80 columns (a full-width character counts two; a URL may
#     stand alone on a longer line), no picture lines, comments or Markdown marks left (headings,
#     backticks, list dashes, emphasis, links); its sections 免責事項 and 連絡先, which names the
#     distribution page, as the steps to hash the archive do; and 更新履歴, whose newest entry
#     has the release's date and names the versions of both programs.
# Prints "PASS ..." or "FAIL ..." per check and ends with "archive checks: N passed, M failed"
# (scripts/checks.sh). Exit code 0 only when every check passed. The test build's output:
# build/test-logs/release.log.
set -uo pipefail

# shellcheck source=scripts/common.sh
if [ $# -eq 0 ]; then
  source "$(dirname "$0")/common.sh" && script_start || exit 1
elif [ $# -eq 2 ]; then
  build=$(realpath -- "$1") && archive=$(realpath -- "$2") || exit 1
  source "$(dirname "$0")/common.sh" && cd "$root" || exit 1
else
  echo "usage: check-archive.sh [BUILD ARCHIVE]" >&2
  exit 2
fi
# shellcheck source=scripts/checks.sh
source scripts/checks.sh
checks_begin "archive checks"
guide_source=docs/user-guide-ja.md
guide_name=readme.txt
sums_name=SHA256SUMS.txt
expected=(NimbraChooser.exe Quarnet.exe "$sums_name" "$guide_name")
expected_files="${expected[*]}"
# The test builds name a help host and a distribution page of the domain reserved for tests
# (".test", RFC 2606), never one that could be real.
is_test_host() { [[ $1 == *.test ]]; }
test_host=help.nimbra.test  # for the release's refusals
version=$(sed -n 's/^set(NIMBRA_CHOOSER_FILE_VERSION \(.*\))$/\1/p' cmake/versions.cmake)
top=NimbraChooser-$version-win32

finish() {
  checks_end
  exit
}

setting() {  # setting BUILD NAME: the value of a cache variable of BUILD
  sed -n "s|^$2:[A-Z]*=||p" "$1/CMakeCache.txt" 2>/dev/null
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# ---- The test command's own checks ----------------------------------------------------------
if [ $# -eq 0 ]; then
  log=build/test-logs/release.log
  mkdir -p "$(dirname "$log")"
  : >"$log"

  # The release refuses the placeholders: its configure step stops with a message that says
  # what to do. Tried in a folder of its own, so that this build keeps its state.
  if ! refusal=$(cmake --preset release -B "$scratch/build" 2>&1) &&
     grep -q "No release with a placeholder" <<<"$refusal" &&
     grep -q "NIMBRA_HELP_HOST is " <<<"$refusal" && grep -q "NIMBRA_DISTRIBUTION_PAGE is " <<<"$refusal"; then
    pass "the release stops while the help host and the distribution page are their placeholders"
  else
    echo "$refusal" | tail -n 20
    fail "the release does not stop, naming both, with the placeholder help host and distribution page"
  fi
  if ! refusal=$(cmake --preset release -B "$scratch/build" -DNIMBRA_HELP_HOST=$test_host \
                    -DNIMBRA_DISTRIBUTION_PAGE=http://nimbra.test/ 2>&1) &&
     grep -q "NIMBRA_DISTRIBUTION_PAGE 'http://nimbra.test/' is no https address" <<<"$refusal"; then
    pass "the release stops while the distribution page is no https address"
  else
    echo "$refusal" | tail -n 20
    fail "the release does not stop with the distribution page http://nimbra.test/"
  fi

  build=$root/build/win32
  host=$(setting "$build" NIMBRA_HELP_HOST)
  page=$(setting "$build" NIMBRA_DISTRIBUTION_PAGE)
  page_host=${page#https://}
  page_host=${page_host%%/*}
  if is_test_host "$host" && [[ $page == https://* ]] && is_test_host "$page_host"; then
    pass "help host $host and distribution page $page, of the domain reserved for tests"
  else
    fail "build/win32 has the help host '$host' and the distribution page '$page', not ones of the domain reserved for tests (.test)"
  fi

  # The archive of the programs that the tests ran, packed as the release packs its own; the
  # release workflow itself runs in scripts/check-reproducible.sh, which compares the two.
  started=$(date +%s)
  if cmake --build --preset win32 --target release_archive >>"$log" 2>&1; then
    pass "cmake --build --preset win32 --target release_archive"
  else
    tail -n 30 "$log"
    fail "cmake --build --preset win32 --target release_archive (log: $log)"
    finish
  fi
  archive=$build/archive/$top-test-build.zip
  if [ -n "$(find "$archive" -newermt "@$started" 2>/dev/null)" ]; then
    pass "the test build's archive ${archive#"$root"/}"
  else
    fail "no new ${archive#"$root"/}"
    finish
  fi
  named=$(find "$root/dist" "$build" -name "$top*" ! -path "$archive" -newermt "@$started" 2>/dev/null | head -n 3)
  if [ -z "$named" ]; then
    pass "nothing of the test build under the release's name $top"
  else
    fail "the test build left what takes the release's name: $named"
  fi
fi

# ---- The archive as a user unpacks it -------------------------------------------------------
host=$(setting "$build" NIMBRA_HELP_HOST)
page=$(setting "$build" NIMBRA_DISTRIBUTION_PAGE)
programs=$(setting "$build" NIMBRA_DIST_DIR)
if [ -z "$host" ] || [ -z "$page" ] || [ -z "$programs" ]; then
  fail "$build/CMakeCache.txt names no help host, distribution page or program folder"
  finish
fi

# Unpacked in UTC, in which the archive gives its entries' times.
unpacked=$scratch/unpacked
mkdir "$unpacked"
(cd "$unpacked" && TZ=UTC0 cmake -E tar xf "$archive") || fail "$archive cannot be unpacked"

tops=$(cd "$unpacked" && find . -mindepth 1 -maxdepth 1 -printf '%P%y\n' | LC_ALL=C sort | paste -sd' ')
if [ "$tops" = "${top}d" ]; then
  pass "one top folder $top"
else
  fail "top level: '$tops' (expected the one folder $top)"
fi
folder=$unpacked/$top

files=$(cd "$folder" 2>/dev/null && find . -mindepth 1 -printf '%P\n' | LC_ALL=C sort | paste -sd' ')
if [ "$files" = "$expected_files" ]; then
  pass "in $top: $files"
else
  fail "in $top: '$files' (expected: $expected_files)"
fi

# Every entry carries the release's time (cmake/release-time.cmake), which a zip keeps to two
# seconds.
release_time=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
times=$(cd "$folder" 2>/dev/null && stat -c %Y "${expected[@]}" 2>/dev/null | sort -u | paste -sd' ')
if [[ $times =~ ^[0-9]+$ ]] && [ $((times - release_time)) -ge -1 ] && [ $((times - release_time)) -le 1 ]; then
  pass "every entry has the release's time $(date -u -d "@$times" '+%Y-%m-%d %H:%M:%S') UTC"
else
  fail "entry times '$times' against the release's $release_time"
fi

file_version() {  # file_version EXE: the FileVersion of its version block
  i686-w64-mingw32-windres "$1" -O rc 2>/dev/null | sed -n 's/^ *VALUE "FileVersion", "\(.*\)"$/\1/p'
}
chooser_version=$(file_version "$folder/NimbraChooser.exe")
quarnet_version=$(file_version "$folder/Quarnet.exe")
if [ -n "$version" ] && [ "$chooser_version" = "$version" ]; then
  pass "name carries the chooser's file version $version"
else
  fail "name $top against the chooser's file version '$chooser_version'"
fi

for exe in NimbraChooser.exe Quarnet.exe; do
  if cmp -s "$folder/$exe" "$programs/$exe"; then
    pass "$exe is the build's $programs/$exe"
  else
    fail "$exe differs from the build's $programs/$exe"
  fi
done

# The help page: https://HOST/kb/setting/orz, HOST the configured NIMBRA_HELP_HOST, which the
# chooser holds as a UTF-16 string (alone or within the address).
help_page=https://$host/kb/setting/orz
note=
is_test_host "$host" && note=" (a host of the domain reserved for tests)"
if i686-w64-mingw32-strings -el "$folder/NimbraChooser.exe" | grep -qxF -e "$host" -e "$help_page"; then
  pass "the chooser opens $help_page$note"
else
  fail "the chooser does not hold the configured help host '$host'"
fi

sums=$folder/$sums_name
named=$(sed -E 's/^[0-9a-f]{64}  (.*)\r$/\1/' "$sums" 2>/dev/null | LC_ALL=C sort | paste -sd' ')
if [ "$named" = "NimbraChooser.exe Quarnet.exe" ]; then
  pass "$sums_name names $named, one CRLF line each"
else
  fail "$sums_name names '$named' (expected: NimbraChooser.exe Quarnet.exe)"
fi
if (cd "$folder" && sha256sum --quiet -c "$sums_name"); then
  pass "sha256sum -c $sums_name"
else
  fail "sha256sum -c $sums_name"
fi

# ---- readme.txt ---------------------------------------------------------------------------
guide=$folder/$guide_name
if [ "$(head -c 3 "$guide" | od -An -tx1 | tr -d ' ')" = efbbbf ]; then
  pass "$guide_name starts with a UTF-8 byte-order mark"
else
  fail "$guide_name has no UTF-8 byte-order mark"
fi
if iconv -f UTF-8 -t UTF-8 "$guide" >/dev/null 2>&1; then
  pass "$guide_name is valid UTF-8"
else
  fail "$guide_name is not valid UTF-8"
fi
bare_lf=$(grep -c $'[^\r]$\|^$' "$guide")
if [ "$bare_lf" -eq 0 ] && [ "$(tail -c 2 "$guide" | od -An -tx1 | tr -d ' ')" = 0d0a ]; then
  pass "$guide_name has CRLF line ends only"
else
  fail "$guide_name has $bare_lf lines without CR, or does not end in CRLF"
fi
# Its lines as Notepad shows them, without the byte-order mark and the CRs.
text=$(sed $'1s/^\xef\xbb\xbf//; s/\r$//' "$guide")

# Notepad wraps no line unless asked to. East Asian wide, full-width and ambiguous characters
# (■, ・, →) count two columns, as a Japanese font draws them.
wide=$(python3 - "$guide" <<'PY'
import re, sys, unicodedata
def columns(line):
    return sum(2 if unicodedata.east_asian_width(c) in "WFA" else 1 for c in line)
text = open(sys.argv[1], encoding="utf-8-sig", newline="").read()
for number, line in enumerate(text.split("\r\n"), 1):
    if columns(line) > 80 and not re.fullmatch(r" *https?://\S+", line):
        print(f"line {number} ({columns(line)} columns): {line}")
PY
)
if [ -z "$wide" ]; then
  pass "every line of $guide_name fits 80 columns (a full-width character counts two)"
else
  fail "$guide_name has lines wider than 80 columns: $(head -n 3 <<<"$wide")"
fi

title=$(head -n 1 "$guide_source" | sed 's/^# //')
if [ "$(head -n 1 <<<"$text")" = "$title" ]; then
  pass "$guide_name begins with the title of $guide_source, $title"
else
  fail "$guide_name does not begin with the title of $guide_source, $title"
fi
if grep -q '^!\[' <<<"$text"; then
  fail "$guide_name still holds picture lines"
else
  pass "$guide_name holds no picture lines"
fi
marks=$(grep -nE '^#|`|\*\*|__|\]\(|^ {0,3}[-*+] |<!--|-->|@[A-Z_]+@' <<<"$text" | head -n 5)
if [ -z "$marks" ]; then
  pass "$guide_name holds no Markdown marks, comments or words left to fill in"
else
  fail "$guide_name holds Markdown marks, comments or words left to fill in: $marks"
fi

section() {  # section HEADING: the lines of readme.txt's section "■ HEADING" or "◆ HEADING"
  awk -v heading="$1" '/^(■|◆) / { inside = ($0 == "■ " heading || $0 == "◆ " heading) } inside' <<<"$text"
}
for heading in 免責事項 連絡先 更新履歴; do
  if [ -n "$(section "$heading")" ]; then
    pass "$guide_name has its section ■ $heading"
  else
    fail "$guide_name has no section ■ $heading"
  fi
done
if section 連絡先 | grep -qxF "  $page"; then
  pass "$guide_name: 連絡先 names the distribution page $page"
else
  fail "$guide_name: 連絡先 does not name the distribution page $page on a line of its own"
fi
# The steps that hash the archive, and the page to compare with, in one subsection.
hashing=$(awk -v command="certutil -hashfile $top.zip SHA256" '
  /^(■|◆) / { if (found) exit; part = "" }
  { part = part $0 "\n"; if (index($0, command)) found = 1 }
  END { if (found) printf "%s", part }' <<<"$text")
if [ -n "$hashing" ] && grep -qxF "  $page" <<<"$hashing"; then
  pass "$guide_name shows how to hash $top.zip and names the page to compare with"
else
  fail "$guide_name has no section with certutil -hashfile $top.zip SHA256 and the page $page"
fi
# The history's newest entry: the release's date in Japan (UTC+9), then both programs' versions.
release_date=$(date -u -d "@$((release_time + 9 * 3600))" '+%Y年%-m月%-d日')
newest=$(section 更新履歴 | grep -m 1 '^・')
if [[ $newest == "・$release_date"* ]] && [ -n "$quarnet_version" ] &&
   grep -qF "NimbraChooser $version" <<<"$newest" && grep -qF "Quarnet $quarnet_version" <<<"$newest"; then
  pass "$guide_name: 更新履歴 begins with $release_date, NimbraChooser $version and Quarnet $quarnet_version"
else
  fail "$guide_name: 更新履歴's newest entry '$newest' is not of $release_date, NimbraChooser $version and Quarnet '$quarnet_version'"
fi

finish
