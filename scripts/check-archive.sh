#!/bin/bash
# Packs the release archive of the i686 programs that the tests ran (build/win32, target
# release_archive) and checks what a user unpacks from dist/NimbraChooser-<version>-win32.zip:
#   - the release (cmake --preset release) stops while the help host is the placeholder; the
#     test builds have a test host (help.nimbra.test, under the top-level domain reserved for
#     tests), which this check says;
#   - one top folder, named as the archive, holding exactly NimbraChooser.exe, Quarnet.exe,
#     readme.txt and SHA256SUMS.txt, every entry with the last commit's time;
#   - the version in the name is the file version in the chooser's version block;
#   - the exes are the i686 release programs of dist/win32, byte for byte;
#   - SHA256SUMS.txt names exactly the two exes, one CRLF line each, and `sha256sum -c` accepts it;
#   - readme.txt is the user guide as Notepad needs it: UTF-8 with a byte-order mark, CRLF line
#     ends only, no picture lines and no Markdown marks left (headings, backticks, list dashes,
#     emphasis, links), and its 更新履歴 names the versions of both programs;
#   - the help page that the release's chooser opens is the one of the configured host; its
#     address is printed.
# Prints "PASS ..." or "FAIL ..." per check and ends with "archive checks: N passed, M failed"
# (scripts/checks.sh). Exit code 0 only when every check passed. The build's output:
# build/test-logs/release.log.
set -uo pipefail

# shellcheck source=scripts/common.sh
source "$(dirname "$0")/common.sh" && script_start || exit 1
# shellcheck source=scripts/checks.sh
source scripts/checks.sh
checks_begin "archive checks"
guide_source=docs/user-guide-ja.md
guide_name=readme.txt
sums_name=SHA256SUMS.txt
expected=(NimbraChooser.exe Quarnet.exe "$sums_name" "$guide_name")
expected_files="${expected[*]}"
test_host=help.nimbra.test
placeholder=$(sed -n 's/^set(NIMBRA_PLACEHOLDER_HELP_HOST \(.*\))$/\1/p' CMakeLists.txt)

finish() {
  checks_end
  exit
}

log=build/test-logs/release.log
mkdir -p "$(dirname "$log")"
: >"$log"

# The release refuses the placeholder: its configure step stops with a message that says what
# to do. Tried in a folder of its own, so that this build keeps its state.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
refusal=$(cmake --preset release -B "$scratch/build" -DNIMBRA_HELP_HOST="$placeholder" 2>&1)
refused=$?
if [ "$refused" -ne 0 ] && grep -q "No release with the placeholder help page" <<<"$refusal"; then
  pass "the release stops while the help host is the placeholder $placeholder"
else
  echo "$refusal" | tail -n 20
  fail "the release does not stop with the placeholder help host $placeholder"
fi

# The archive of the programs that the tests ran, packed as the release packs its own; the
# release workflow itself runs in scripts/check-reproducible.sh, which compares the two.
host=$(sed -n 's/^NIMBRA_HELP_HOST:STRING=//p' build/win32/CMakeCache.txt)
if [ "$host" = "$test_host" ]; then
  pass "help host $test_host, the TEST host of the test builds (CMakePresets.json), not for a published release"
else
  fail "build/win32 has the help host '$host', not the test builds' $test_host"
fi
started=$(date +%s)
if cmake --build --preset win32 --target release_archive >>"$log" 2>&1; then
  pass "cmake --build --preset win32 --target release_archive"
else
  tail -n 30 "$log"
  fail "cmake --build --preset win32 --target release_archive (log: $log)"
  finish
fi

# The archive that the command has just written.
archive=$(find dist -maxdepth 1 -name 'NimbraChooser-*-win32.zip' -newermt "@$started" | head -n 1)
if [ -z "$archive" ]; then
  fail "no new dist/NimbraChooser-*-win32.zip"
  finish
fi
pass "archive $archive"

# Unpacked in UTC, in which the archive gives its entries' times.
unpacked=$scratch/unpacked
mkdir "$unpacked"
(cd "$unpacked" && TZ=UTC0 cmake -E tar xf "$root/$archive") || fail "$archive cannot be unpacked"

top=$(basename "$archive" .zip)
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

# Every entry carries the last commit's time (SOURCE_DATE_EPOCH when set), which a zip keeps
# to two seconds.
commit_time=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
times=$(cd "$folder" 2>/dev/null && stat -c %Y "${expected[@]}" 2>/dev/null | sort -u | paste -sd' ')
if [[ $times =~ ^[0-9]+$ ]] && [ $((times - commit_time)) -ge -1 ] && [ $((times - commit_time)) -le 1 ]; then
  pass "every entry has the last commit's time $(date -u -d "@$times" '+%Y-%m-%d %H:%M:%S') UTC"
else
  fail "entry times '$times' against the last commit's $commit_time"
fi

version=$(i686-w64-mingw32-windres "$folder/NimbraChooser.exe" -O rc 2>/dev/null |
          sed -n 's/^ *VALUE "FileVersion", "\(.*\)"$/\1/p')
if [ -n "$version" ] && [ "$top" = "NimbraChooser-$version-win32" ]; then
  pass "name carries the chooser's file version $version"
else
  fail "name $top against the chooser's file version '$version'"
fi

for exe in NimbraChooser.exe Quarnet.exe; do
  if cmp -s "$folder/$exe" "dist/win32/$exe"; then
    pass "$exe is dist/win32/$exe"
  else
    fail "$exe differs from dist/win32/$exe"
  fi
done

# The help page: https://HOST/kb/setting/orz, HOST the configured NIMBRA_HELP_HOST, which the
# chooser holds as a UTF-16 string (alone or within the address).
help_page=https://$host/kb/setting/orz
if [ "$host" = "$test_host" ] &&
   i686-w64-mingw32-strings -el "$folder/NimbraChooser.exe" | grep -qxF -e "$host" -e "$help_page"; then
  pass "the chooser opens $help_page (the TEST host of this check)"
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
title=$(head -n 1 "$guide_source" | sed 's/^# //')
if [ "$(head -n 1 "$guide" | sed $'s/^\xef\xbb\xbf//; s/\r$//')" = "$title" ]; then
  pass "$guide_name begins with the title of $guide_source, $title"
else
  fail "$guide_name does not begin with the title of $guide_source, $title"
fi
if grep -q '^!\[' "$guide"; then
  fail "$guide_name still holds picture lines"
else
  pass "$guide_name holds no picture lines"
fi
# The history names this version: the programs' file versions, as their version blocks hold them.
quarnet_version=$(i686-w64-mingw32-windres "$folder/Quarnet.exe" -O rc 2>/dev/null |
                  sed -n 's/^ *VALUE "FileVersion", "\(.*\)"$/\1/p')
history=$(sed -n '/^■ 更新履歴/,/^■ /p' "$guide")
if [ -n "$version" ] && [ -n "$quarnet_version" ] &&
   grep -qF "NimbraChooser $version" <<<"$history" && grep -qF "Quarnet $quarnet_version" <<<"$history"; then
  pass "$guide_name: 更新履歴 names NimbraChooser $version and Quarnet $quarnet_version"
else
  fail "$guide_name: 更新履歴 does not name NimbraChooser '$version' and Quarnet '$quarnet_version'"
fi
marks=$(grep -nE '^#|`|\*\*|__|\]\(|^ {0,3}[-*+] ' "$guide" | head -n 5)
if [ -z "$marks" ]; then
  pass "$guide_name holds no Markdown marks"
else
  fail "$guide_name holds Markdown marks: $marks"
fi

finish
