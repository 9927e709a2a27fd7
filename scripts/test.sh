#!/bin/bash
# Builds everything and runs every test:
#   1. installs what is missing (scripts/install-deps.sh): the Debian packages, and what runs
#      the i686 programs under Wine (qemu-i386 through binfmt_misc, Wine's 32-bit half);
#   2. configures and builds the presets native, win64 and win32;
#   3. ctest in build/native (the logic's unit tests, host compiler);
#   4. under Wine + Xvfb (scripts/wine-env.sh), one prefix, one run after the other: ctest in
#      build/win64 and in build/win32 (the unit tests as Windows programs, the tests against the
#      real platform in process, and the tests that start and drive the real programs of
#      dist/win64 and dist/win32, the build users get);
#   5. the release checks of dist/win32 and dist/win64 (scripts/check-release.sh), the release
#      archive made and unpacked (scripts/check-archive.sh), and the scripts' own checks
#      (scripts/check-scripts.sh).
# Ends with the line "N passed, M failed, K skipped" over all of them, after one line per
# skipped test with its reason; a build that fails, or a test run that reports no summary,
# counts as one failure. Exit code 0 only when nothing failed. Logs: build/test-logs/.
# Interrupted (Ctrl+C, kill), it ends the test run under way with all its programs.
set -uo pipefail

passed=0
failed=0
skipped=0
problems=()
skips=()
restarted=()

note_problem() {
  problems+=("$1")
  failed=$((failed + 1))
  echo "test.sh: $1" >&2
}

summary() {
  echo
  local line
  for line in "${skips[@]}"; do echo "skipped: $line"; done
  for line in "${restarted[@]}"; do echo "started again: $line (its first start printed nothing)"; done
  for line in "${problems[@]}"; do echo "problem: $line"; done
  echo "$passed passed, $failed failed, $skipped skipped"
}

# shellcheck source=scripts/common.sh
if ! { source "$(dirname "$0")/common.sh" && script_start; }; then
  note_problem "the scripts' start failed (scripts/common.sh, scripts/install-deps.sh: see above)"
  summary
  exit 1
fi
logs=$root/build/test-logs
mkdir -p "$logs"

# ---- Build ---------------------------------------------------------------------------------
declare -A built
for preset in native win64 win32; do
  log=$logs/build-$preset.log
  echo "== build $preset"
  ok=1
  configure_preset "$preset" >"$log" 2>&1 || ok=0
  if [ $ok = 1 ]; then
    cmake --build --preset "$preset" -j "$jobs" >>"$log" 2>&1 || ok=0
  fi
  if [ $ok = 1 ]; then
    built[$preset]=1
    grep -E 'warning:' "$log" | sort -u | head -20
    awk '/^CMake Warning/ { shown = 1 } shown { print } shown && /^$/ { shown = 0 }' "$log" | head -20
    echo "   built (log: ${log#"$root"/})"
  else
    built[$preset]=0
    tail -n 60 "$log"
    note_problem "the $preset build failed (log: ${log#"$root"/})"
  fi
done

# ---- Test runs -----------------------------------------------------------------------------
# ctest runs in a session of its own, so that an interrupted test.sh can end it with every
# test program it started; the Wine programs among them end with the Wine server.
ctest_pid=
tail_pid=
stop_ctest() {
  if [ -n "$ctest_pid" ]; then
    kill -TERM -- "-$ctest_pid" 2>/dev/null
    wait "$ctest_pid" 2>/dev/null
    ctest_pid=
  fi
  if [ -n "$tail_pid" ]; then
    kill "$tail_pid" 2>/dev/null
    wait "$tail_pid" 2>/dev/null
    tail_pid=
  fi
}
interrupted() {
  echo "test.sh: interrupted" >&2
  stop_ctest
  exit 130
}
trap interrupted INT TERM

# The reasons of the skipped tests of a ctest run, "NAME: REASON" a line, from the outputs
# that ctest keeps (GoogleTest prints the reason after "FILE:LINE: Skipped").
skip_reasons() {
  local build=$1 names=$2
  awk -v names="$names" '
    BEGIN { n = split(names, list, "\n"); for (i = 1; i <= n; i++) wanted[list[i]] = 1 }
    /^[0-9]+\/[0-9]+ Test: / { name = $0; sub(/^[0-9]+\/[0-9]+ Test: /, "", name); why = ""; grab = 0; next }
    !(name in wanted) { next }
    /: Skipped$/ { grab = 1; next }
    grab && /^\[  SKIPPED \]/ { print name ": " (why == "" ? "(no reason given)" : why); delete wanted[name]; grab = 0; next }
    grab { why = why (why == "" ? "" : " ") $0 }
    END { for (name in wanted) if (name != "") print name ": (no reason found in the log)" }
  ' "$build/Testing/Temporary/LastTest.log"
}

# The failed tests of the last ctest run in build/$1 that printed nothing at all: their process
# ended before the test program's first line (seen, rarely, when the i686 loader starts a
# program under qemu), so no test ran in them.
silent_failures() {
  awk '
    /^[0-9]+\/[0-9]+ Test: / { name = $0; sub(/^[0-9]+\/[0-9]+ Test: /, "", name); silent = 0; next }
    /^Output:$/ { getline; getline; silent = ($0 == "<end of output>"); next }
    /^Test Failed\.$/ && silent { print name }
  ' "$1/Testing/Temporary/LastTest.log"
}

# Runs ctest in build/$1, shows its output as it comes, and adds its counts. The output goes
# through a file, not a pipe: a Windows program that outlives its test must not hold it open.
run_ctest() {
  local preset=$1 log=$logs/ctest-$1.log rc line total fails skipped_names n
  echo "== ctest $preset"
  (cd "build/$preset" && exec setsid ctest --output-on-failure --timeout 300 -j "$jobs") >"$log" 2>&1 </dev/null &
  ctest_pid=$!
  tail -n +1 -f --pid="$ctest_pid" "$log" &
  tail_pid=$!
  wait "$ctest_pid"
  rc=$?
  ctest_pid=
  wait "$tail_pid"
  tail_pid=
  line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
  if [ -z "$line" ]; then
    note_problem "ctest in build/$preset gave no summary (exit code $rc)"
    return
  fi
  fails=$(sed -E 's/^[0-9]+% tests passed, ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")
  total=$(sed -E 's/^[0-9]+% tests passed, ([0-9]+) tests? failed out of ([0-9]+).*/\2/' <<<"$line")
  # ctest counts a skipped test among the passed ones and lists it under "did not run".
  skipped_names=$(sed -nE 's/^\t[0-9]+ - (.*) \(Skipped\)$/\1/p' "$log")
  n=0
  if [ -n "$skipped_names" ]; then
    n=$(wc -l <<<"$skipped_names")
    while IFS= read -r line; do skips+=("build/$preset: $line"); done < <(skip_reasons "build/$preset" "$skipped_names")
  fi
  # Every failure a start that printed nothing: those tests never ran; they run once more, and
  # the summary names them.
  local silent
  silent=$(silent_failures "build/$preset")
  if [ "$fails" -gt 0 ] && [ "$(grep -c . <<<"$silent")" -eq "$fails" ]; then
    echo "== ctest $preset: $fails test(s) ended at their start without a word; running them again"
    (cd "build/$preset" && exec setsid ctest --rerun-failed --output-on-failure --timeout 300) >>"$log" 2>&1 </dev/null &
    ctest_pid=$!
    wait "$ctest_pid"
    rc=$?
    ctest_pid=
    line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
    fails=$(sed -E 's/^[0-9]+% tests passed, ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")
    while IFS= read -r line; do restarted+=("build/$preset: $line"); done <<<"$silent"
  fi
  passed=$((passed + total - fails - n))
  failed=$((failed + fails))
  skipped=$((skipped + n))
  [ "$fails" -eq 0 ] || problems+=("$fails of $total tests failed in build/$preset")
  if [ "$rc" -ne 0 ] && [ "$fails" -eq 0 ]; then
    note_problem "ctest in build/$preset exited with $rc"
  fi
}

if [ "${built[native]}" = 1 ]; then
  run_ctest native
fi

if [ "${built[win64]}" = 1 ] || [ "${built[win32]}" = 1 ]; then
  echo "== starting Xvfb and Wine"
  # shellcheck source=scripts/wine-env.sh
  if source scripts/wine-env.sh; then
    trap wine_env_end EXIT
    echo "   DISPLAY=$DISPLAY WINEPREFIX=${WINEPREFIX#"$root"/}"
    for preset in win64 win32; do
      [ "${built[$preset]}" = 1 ] && run_ctest "$preset"
    done
    wine_env_end
    trap - EXIT
  else
    note_problem "the Wine environment could not start"
  fi
fi

# ---- Release and script checks -------------------------------------------------------------
# Runs one check script ($1, named $2 in its last line "$2: N passed, M failed"), shows its
# output and adds its counts.
run_checks() {
  local script=$1 what=$2 log line p f
  log=$logs/$(basename "$1" .sh).log
  echo "== $what"
  bash "$script" >"$log" 2>&1 </dev/null
  cat "$log"
  line=$(grep -E "^$what: [0-9]+ passed, [0-9]+ failed\$" "$log" | tail -n 1)
  if [ -z "$line" ]; then
    note_problem "the $what gave no summary"
    return
  fi
  read -r p f < <(sed -E "s/^$what: ([0-9]+) passed, ([0-9]+) failed\$/\\1 \\2/" <<<"$line")
  passed=$((passed + p))
  failed=$((failed + f))
  [ "$f" -eq 0 ] || problems+=("$f $what failed")
}

run_checks scripts/check-release.sh "release checks"
run_checks scripts/check-archive.sh "archive checks"
run_checks scripts/check-reproducible.sh "reproducibility checks"
run_checks scripts/check-scripts.sh "script checks"

summary
[ "$failed" -eq 0 ]
