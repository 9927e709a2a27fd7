#!/bin/bash
# The test command: installs what is missing (scripts/install-deps.sh), builds the presets
# native, win32 and win64, runs every test and check, and ends with the skipped and failed tests
# and the line "N passed, M failed, K skipped", all counted from the reports that the runners
# write (scripts/count-results.py). Exit code 0 only when nothing failed. Logs: build/test-logs/.
#
# In this order, so that two cores stay busy, and the longest chain, win32's build and Wine
# tests, goes first and is never kept waiting:
#   1. win32, the release's programs: the build, on every core, while the Wine prefix is made;
#      then its ctest under Wine (scripts/wine-run.sh, prefix build/wineprefix: the unit tests
#      as a Windows program, the adapters against the real platform, the real programs of
#      dist/win32 driven through their windows);
#   2. while it runs, in turn: win64's build, then its ctest under Wine in a prefix and on a
#      display of its own (build/wineprefix-win64: the adapters and the programs of
#      dist/win64), beside win32's; the archive (scripts/check-archive.sh), then the release
#      rebuilt under another path and compared (check-reproducible.sh), which goes on beside
#      what follows; native's build and ctest (the logic's unit tests, the layers' check); the
#      scripts' own checks (scripts/check-scripts.sh, in build/wineprefix-checks); the release
#      checks (scripts/check-release.sh).
# The Wine prefixes are made while win32 builds: build/wineprefix, then its copies for win64's
# tests and the scripts' checks.
# What only fills the gaps runs under nice, so that the Wine tests, which wait for windows
# within time limits, get a core whenever they need one.
# Interrupted (Ctrl+C, kill), it ends the builds and test runs under way with all their programs.
set -uo pipefail

# What GoogleTest reads from the environment (GTEST_FILTER, GTEST_TOTAL_SHARDS, ...) would change
# which tests run and where their reports go, and could empty a run: refused.
refused=$(compgen -e | grep -E '^(GTEST_|TESTBRIDGE_)|^(TEST_PREMATURE_EXIT_FILE|XML_OUTPUT_FILE)$' | paste -sd' ')
if [ -n "$refused" ]; then
  echo "test.sh: the test command runs every test as registered; unset $refused, which GoogleTest would take from the environment" >&2
  echo "0 passed, 1 failed, 0 skipped"
  exit 1
fi

# shellcheck source=scripts/common.sh
if ! { source "$(dirname "$0")/common.sh" && script_start; }; then
  echo "test.sh: the scripts' start failed (scripts/common.sh, scripts/install-deps.sh: see above)" >&2
  echo "0 passed, 1 failed, 0 skipped"
  exit 1
fi
logs=$root/build/test-logs
rm -rf "$logs" build/test-results
mkdir -p "$logs"
runs=()  # --ctest|--checks LABEL REPORT LOG EXIT, for count-results.py

# Job control: what runs in the background does so in a process group of its own, so that an
# interrupted run can end it with every program it started (the Wine programs end with the Wine
# server). All of it stays in this session, where the kernel weighs the nice values of its
# processes against each other (with autogrouping it weighs sessions, not processes).
set -m
declare -A job_pid  # each job's process, by its name (start_job)
interrupted() {
  echo "test.sh: interrupted" >&2
  local pid
  # A Wine test run ends its environment, with every program in it (scripts/wine-run.sh).
  for pid in "${job_pid[@]}"; do kill -TERM -- "-$pid" 2>/dev/null; done
  exit 130
}
trap interrupted INT TERM

# A job: a command in the background whose own time is taken where it ends, not where it is
# waited for.
mkdir -p "$logs/.times"
start_job() {  # start_job NAME LOG COMMAND...: starts COMMAND, its output in LOG
  local name=$1 log=$2
  shift 2
  # shellcheck disable=SC2016  # expanded by the job's shell
  bash -c 'started=${EPOCHREALTIME/./}; "${@:2}"; status=$?
    echo $(((${EPOCHREALTIME/./} - started + 500000) / 1000000)) >"$1"; exit $status' \
    _ "$logs/.times/$name" "$@" >"$log" 2>&1 </dev/null &
  job_pid[$name]=$!
}
finish_job() {  # finish_job NAME: waits for it; its exit code in job_status, its time in job_seconds
  wait "${job_pid[$1]}"
  job_status=$?
  job_seconds=$(cat "$logs/.times/$1" 2>/dev/null || echo '?')
}
run_job() {  # run_job NAME LOG COMMAND...: starts the job and waits for it; its exit code
  start_job "$@"
  finish_job "$1"
  return $job_status
}

build() {  # build PRESET [nice]: configures and builds it; its log build/test-logs/build-PRESET.log
  local preset=$1 log=$logs/build-$1.log runner=()
  [ "${2:-}" = nice ] && runner=(nice -n 19)
  if run_job "build-$preset" "$log" "${runner[@]}" bash -c "cmake --preset $preset && cmake --build --preset $preset -j $jobs"; then
    grep -E 'warning:|CMake Warning' "$log" | sort -u | head -20
    echo "== built $preset ($job_seconds s)"
    return 0
  fi
  tail -n 60 "$log"
  echo "== the $preset build failed (log: ${log#"$root"/})"
  runs+=(--ctest "$preset" "build/$preset" "build/test-logs/build-$preset.log" -)
  return 1
}

# The ctest run of a preset in the background: ctest's report in build/PRESET/Testing/, its
# GoogleTest programs' reports in build/PRESET/test-results/, its output in
# build/test-logs/ctest-PRESET.log. Under Wine (WINE PREFIX given) in an environment of its own.
start_ctest() {  # start_ctest PRESET [WINE PREFIX]
  local preset=$1 wine=()
  [ $# -gt 1 ] && wine=(env "WINEPREFIX=$root/$2" bash scripts/wine-run.sh)
  rm -rf "build/$preset/test-results" "build/$preset/Testing"
  start_job "ctest-$preset" "$logs/ctest-$preset.log" "${wine[@]}" ctest --test-dir "build/$preset" -T Test \
    --no-compress-output --no-tests=error --output-on-failure -j "$jobs"
}

# Waits for the ctest run of a preset and shows how it ended; its report is counted.
finish_ctest() {  # finish_ctest PRESET
  finish_job "ctest-$1"
  runs+=(--ctest "$1" "build/$1" "build/test-logs/ctest-$1.log" "$job_status")
  echo "== ctest $1 ($job_seconds s)"
  grep -E '^[0-9]+% tests passed' "$logs/ctest-$1.log"
}

# Each check script writes its report (scripts/checks.sh), its output to its log. Their failed
# and skipped checks are listed once, with the run's other results, at the end.
# shellcheck source=scripts/checks.sh
source scripts/checks.sh
start_check() {  # start_check NAME: scripts/check-NAME.sh in the background, under nice
  start_job "check-$1" "$logs/check-$1.log" nice -n 19 bash "scripts/check-$1.sh"
}
finish_check() {  # finish_check NAME
  finish_job "check-$1"
  runs+=(--checks "check-$1" "$(checks_report "check-$1")" "build/test-logs/check-$1.log" "$job_status")
  echo "== check-$1 ($job_seconds s)"
}
run_check() {  # run_check NAME
  start_check "$1"
  finish_check "$1"
}

# ---- 1. win32, while the Wine prefixes are made ---------------------------------------------
# The tests' prefix, made or brought up to date, then the copies of it that run beside win32's
# tests where they are missing, made now, while no run holds it: win64's and the scripts'
# checks'. A copy's own run brings it up to date (scripts/wine-env.sh).
# shellcheck disable=SC2016  # expanded by the job's shell
start_job wine-prefix "$logs/wine-prefix.log" bash -c 'WINEPREFIX=$1 bash scripts/wine-run.sh true || exit
  for copy in "$1-win64" "$1-checks"; do
    [ -f "$copy/system.reg" ] || cp -a "$1" "$copy" || exit
  done' _ "$root/build/wineprefix"
win32_built=0
build win32 && win32_built=1
finish_job wine-prefix
wine_up=$((job_status == 0))
if [ $wine_up = 0 ]; then
  tail -n 20 "$logs/wine-prefix.log"
  echo "== the Wine prefixes could not be made (log: build/test-logs/wine-prefix.log)"
fi
# The Wine tests of a build; without a prefix they count as not run.
start_wine_ctest() {  # start_wine_ctest PRESET PREFIX: whether they started
  if [ $wine_up = 1 ]; then
    start_ctest "$1" "$2"
    return 0
  fi
  runs+=(--ctest "$1" "build/$1" "build/test-logs/wine-prefix.log" -)
  return 1
}
[ $win32_built = 1 ] && start_wine_ctest win32 build/wineprefix

# ---- 2. while win32's Wine tests go on ------------------------------------------------------
# win64's chain, the next longest, first; the release rebuilt beside what follows it.
build win64 nice && start_wine_ctest win64 build/wineprefix-win64
run_check archive
start_check reproducible
if build native nice; then
  start_ctest native
  finish_ctest native
fi
# The demo that the scripts' checks start builds in build/win64 itself: after win64's build.
start_check scripts
run_check release

# ---- 3. the results -------------------------------------------------------------------------
for preset in win32 win64; do
  [ -n "${job_pid[ctest-$preset]:-}" ] && finish_ctest "$preset"
done
finish_check scripts
finish_check reproducible

python3 scripts/count-results.py "${runs[@]}"
