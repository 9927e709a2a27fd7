#!/bin/bash
# Builds everything and runs every test:
#   1. installs the Debian packages that are missing (scripts/install-deps.sh);
#   2. configures and builds the presets native, win64 and win32;
#   3. ctest in build/native (the logic's unit tests, host compiler);
#   4. under Wine + Xvfb (scripts/wine-env.sh): ctest in build/win64 (the unit tests as Windows
#      programs, and the tests that start and drive the real programs);
#   5. the release checks of dist/win32 and dist/win64 (scripts/check-release.sh), and the
#      release archive made and unpacked (scripts/check-archive.sh).
# Ends with the line "N passed, M failed" over all of them; a build that fails, or a test run
# that reports no summary, counts as one failure. Exit code 0 only when nothing failed.
# Logs: build/test-logs/.
set -uo pipefail

passed=0
failed=0
problems=()

note_problem() {
  problems+=("$1")
  failed=$((failed + 1))
  echo "test.sh: $1" >&2
}

# shellcheck source=scripts/common.sh
if ! { source "$(dirname "$0")/common.sh" && script_start; }; then
  note_problem "installing the packages failed"
  echo "$passed passed, $failed failed"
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
    echo "   built (log: ${log#"$root"/})"
  else
    built[$preset]=0
    tail -n 60 "$log"
    note_problem "the $preset build failed (log: ${log#"$root"/})"
  fi
done

# ---- Test runs -----------------------------------------------------------------------------
# Runs ctest in build/$1, shows its output as it comes, and adds its counts. The output goes
# through a file, not a pipe: a Windows program that outlives its test must not hold it open.
run_ctest() {
  local preset=$1 log=$logs/ctest-$1.log pid rc line total fails
  echo "== ctest $preset"
  (cd "build/$preset" && exec ctest --output-on-failure --timeout 300 -j "$jobs") >"$log" 2>&1 </dev/null &
  pid=$!
  tail -n +1 -f --pid="$pid" "$log"
  wait "$pid"
  rc=$?
  line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
  if [ -z "$line" ]; then
    note_problem "ctest in build/$preset gave no summary (exit code $rc)"
    return
  fi
  fails=$(sed -E 's/^[0-9]+% tests passed, ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")
  total=$(sed -E 's/^[0-9]+% tests passed, ([0-9]+) tests? failed out of ([0-9]+).*/\2/' <<<"$line")
  passed=$((passed + total - fails))
  failed=$((failed + fails))
  [ "$fails" -eq 0 ] || problems+=("$fails of $total tests failed in build/$preset")
  if [ "$rc" -ne 0 ] && [ "$fails" -eq 0 ]; then
    note_problem "ctest in build/$preset exited with $rc"
  fi
}

if [ "${built[native]}" = 1 ]; then
  run_ctest native
fi

if [ "${built[win64]}" = 1 ]; then
  echo "== starting Xvfb and Wine"
  # shellcheck source=scripts/wine-env.sh
  if source scripts/wine-env.sh; then
    trap wine_env_end EXIT
    trap 'exit 130' INT TERM
    echo "   DISPLAY=$DISPLAY WINEPREFIX=${WINEPREFIX#"$root"/}"
    run_ctest win64
    wine_env_end
    trap - EXIT INT TERM
  else
    note_problem "the Wine environment could not start"
  fi
fi

# ---- Release checks ------------------------------------------------------------------------
# Runs one check script ($1, named $2 in its last line "$2: N passed, M failed"), shows its
# output and adds its counts.
run_checks() {
  local script=$1 what=$2 log line p f
  log=$logs/$(basename "$1" .sh).log
  echo "== $what"
  bash "$script" >"$log" 2>&1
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

echo
for p in "${problems[@]}"; do echo "problem: $p"; done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
