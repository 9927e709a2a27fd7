#!/bin/bash
# Makes the release archive with the documented command (cmake --workflow --preset release)
# and checks what a user unpacks from dist/NimbraChooser-<version>-win32.zip:
#   - exactly NimbraChooser.exe, Quarnet.exe, user-guide-ja.txt and SHA256SUMS, no folders;
#   - the version in the name is the file version in the chooser's version block;
#   - the exes are the i686 release programs of dist/win32, byte for byte;
#   - SHA256SUMS names exactly the two exes and `sha256sum -c` accepts it;
#   - the guide is the user guide as Notepad needs it: UTF-8 with a byte-order mark, CRLF line
#     ends only, no picture lines left;
#   - the help page that the release's chooser opens is the one of the configured host; its
#     address is printed, with a warning when the host is still the placeholder.
# Prints "PASS ..." or "FAIL ..." per check and ends with "archive checks: N passed, M failed".
# Exit code 0 only when every check passed. The workflow's output: build/test-logs/release.log.
set -uo pipefail

# shellcheck source=scripts/common.sh
source "$(dirname "$0")/common.sh" && script_start || exit 1
# shellcheck source=scripts/checks.sh
source scripts/checks.sh
checks_begin "archive checks"
guide_source=docs/user-guide-ja.md
expected_files="NimbraChooser.exe Quarnet.exe SHA256SUMS user-guide-ja.txt"

finish() {
  checks_end
  exit
}

log=build/test-logs/release.log
mkdir -p "$(dirname "$log")"
started=$(date +%s)
if cmake --workflow --preset release >"$log" 2>&1; then
  pass "cmake --workflow --preset release"
else
  tail -n 30 "$log"
  fail "cmake --workflow --preset release (log: $log)"
  finish
fi

# The archive that the command has just written.
archive=$(find dist -maxdepth 1 -name 'NimbraChooser-*-win32.zip' -newermt "@$started" | head -n 1)
if [ -z "$archive" ]; then
  fail "no new dist/NimbraChooser-*-win32.zip"
  finish
fi
pass "archive $archive"

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
(cd "$unpacked" && cmake -E tar xf "$root/$archive") || fail "$archive cannot be unpacked"

files=$(cd "$unpacked" && find . -mindepth 1 -printf '%P\n' | LC_ALL=C sort | paste -sd' ')
if [ "$files" = "$expected_files" ]; then
  pass "file list: $files"
else
  fail "file list: $files (expected: $expected_files)"
fi

version=$(i686-w64-mingw32-windres "$unpacked/NimbraChooser.exe" -O rc 2>/dev/null |
          sed -n 's/^ *VALUE "FileVersion", "\(.*\)"$/\1/p')
if [ -n "$version" ] && [ "$(basename "$archive")" = "NimbraChooser-$version-win32.zip" ]; then
  pass "name carries the chooser's file version $version"
else
  fail "name $(basename "$archive") against the chooser's file version '$version'"
fi

for exe in NimbraChooser.exe Quarnet.exe; do
  if cmp -s "$unpacked/$exe" "dist/win32/$exe"; then
    pass "$exe is dist/win32/$exe"
  else
    fail "$exe differs from dist/win32/$exe"
  fi
done

# The help page: https://HOST/kb/setting/orz, HOST the configured NIMBRA_HELP_HOST, which the
# chooser holds as a UTF-16 string (alone or within the address). The configure step warned if
# it is the placeholder.
host=$(sed -n 's/^NIMBRA_HELP_HOST:STRING=//p' build/win32/CMakeCache.txt)
placeholder=$(sed -n 's/^set(NIMBRA_PLACEHOLDER_HELP_HOST \(.*\))$/\1/p' CMakeLists.txt)
help_page=https://$host/kb/setting/orz
if [ -n "$host" ] &&
   i686-w64-mingw32-strings -el "$unpacked/NimbraChooser.exe" | grep -qxF -e "$host" -e "$help_page"; then
  if [ "$host" = "$placeholder" ]; then
    pass "the chooser opens $help_page (WARNING: the placeholder host; set NIMBRA_HELP_HOST for a release)"
  else
    pass "the chooser opens $help_page"
  fi
else
  fail "the chooser does not hold the configured help host '$host'"
fi

sums=$unpacked/SHA256SUMS
named=$(sed -E 's/^[0-9a-f]{64}  (.*)\r$/\1/' "$sums" 2>/dev/null | LC_ALL=C sort | paste -sd' ')
if [ "$named" = "NimbraChooser.exe Quarnet.exe" ]; then
  pass "SHA256SUMS names $named"
else
  fail "SHA256SUMS names '$named' (expected: NimbraChooser.exe Quarnet.exe)"
fi
if (cd "$unpacked" && sha256sum --quiet -c SHA256SUMS); then
  pass "sha256sum -c SHA256SUMS"
else
  fail "sha256sum -c SHA256SUMS"
fi

guide=$unpacked/user-guide-ja.txt
if [ "$(head -c 3 "$guide" | od -An -tx1 | tr -d ' ')" = efbbbf ]; then
  pass "guide starts with a UTF-8 byte-order mark"
else
  fail "guide has no UTF-8 byte-order mark"
fi
if iconv -f UTF-8 -t UTF-8 "$guide" >/dev/null 2>&1; then
  pass "guide is valid UTF-8"
else
  fail "guide is not valid UTF-8"
fi
bare_lf=$(grep -c $'[^\r]$\|^$' "$guide")
if [ "$bare_lf" -eq 0 ] && [ "$(tail -c 2 "$guide" | od -An -tx1 | tr -d ' ')" = 0d0a ]; then
  pass "guide has CRLF line ends only"
else
  fail "guide has $bare_lf lines without CR, or does not end in CRLF"
fi
if [ "$(head -n 1 "$guide" | sed $'s/^\xef\xbb\xbf//; s/\r$//')" = "$(head -n 1 "$guide_source")" ]; then
  pass "guide begins with the title of $guide_source"
else
  fail "guide does not begin with the title of $guide_source"
fi
if grep -q '^!\[' "$guide"; then
  fail "guide still holds picture lines"
else
  pass "guide holds no picture lines"
fi

finish
