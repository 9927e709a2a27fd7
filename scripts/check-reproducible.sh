#!/bin/bash
# Rebuilds the release in another folder, under another path, and checks that the same sources
# give the same programs and the same archive, byte for byte, as the ones this work tree built:
#   - the sources: every file of the work tree that git tracks or would track, uncommitted
#     changes included (as this tree's build saw them), copied to a new temporary folder;
#     nothing of build/ or dist/ goes along;
#   - the build: the preset release with this tree's help host, and only the archive's target
#     (the two programs, the guide and the sums), its time the last commit's as here
#     (SOURCE_DATE_EPOCH when it is set);
#   - compared: dist/win32/NimbraChooser.exe, dist/win32/Quarnet.exe and
#     dist/NimbraChooser-<version>-win32.zip, which scripts/check-archive.sh has just made.
# Prints "PASS ..." or "FAIL ..." per check and ends with "reproducibility checks: N passed,
# M failed" (scripts/checks.sh). Exit code 0 only when every check passed. The rebuild's
# output: build/test-logs/rebuild.log.
set -uo pipefail

# shellcheck source=scripts/common.sh
source "$(dirname "$0")/common.sh" && script_start || exit 1
# shellcheck source=scripts/checks.sh
source scripts/checks.sh
checks_begin "reproducibility checks"

finish() {
  checks_end
  exit
}

log=build/test-logs/rebuild.log
mkdir -p "$(dirname "$log")"
host=$(sed -n 's/^NIMBRA_HELP_HOST:STRING=//p' build/win32/CMakeCache.txt 2>/dev/null)
if [ -z "$host" ] || ! ls dist/NimbraChooser-*-win32.zip >/dev/null 2>&1; then
  fail "no release archive in dist/ and no build/win32 to compare with (scripts/check-archive.sh makes them)"
  finish
fi
if ! SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}; then
  fail "no commit time (git log -1 --format=%ct)"
  finish
fi
export SOURCE_DATE_EPOCH

other=$(mktemp -d /tmp/nimbra-rebuild.XXXXXX)
trap 'rm -rf "$other"' EXIT
copy=$other/sources
mkdir "$copy"
if git ls-files -z --cached --others --exclude-standard --deduplicate |
     while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
     tar --null -T - -cf - | tar -C "$copy" -xf -; then
  pass "sources copied to $copy"
else
  fail "the sources could not be copied to $copy"
  finish
fi

started=$(date +%s)
if (cd "$copy" &&
    cmake --preset release -DNIMBRA_HELP_HOST="$host" -DNIMBRA_WINE_LOADER="$NIMBRA_WINE_LOADER" &&
    cmake --build --preset release -j "$jobs") >"$log" 2>&1; then
  pass "rebuilt in $(($(date +%s) - started)) s: the programs and the archive, help host $host"
else
  tail -n 30 "$log"
  fail "the rebuild in $copy failed (log: $log)"
  finish
fi

sha256() { sha256sum <"$1" 2>/dev/null | cut -c1-64; }
archive=$(cd "$copy" && find dist -maxdepth 1 -name 'NimbraChooser-*-win32.zip' | head -n 1)
for file in dist/win32/NimbraChooser.exe dist/win32/Quarnet.exe "${archive:-dist/(no archive rebuilt)}"; do
  if cmp -s "$file" "$copy/$file"; then
    pass "$file is the same, byte for byte (sha256 $(sha256 "$file"))"
  else
    fail "$file differs: sha256 $(sha256 "$file") here, $(sha256 "$copy/$file") rebuilt"
  fi
done

finish
