#!/bin/bash
# The test command: installs what is missing (scripts/install-deps.sh), builds the presets
# native, win32 and win64, runs every test and check, and ends with the skipped and failed tests
# and the line "N passed, M failed, K skipped", all counted from the reports that the runners
# write (scripts/count-results.py). Exit code 0 only when nothing failed. Logs: build/test-logs/.
#
# In this order, so that both of two cores stay busy while the Wine tests wait on windows:
#   1. native: the build, then its ctest (the logic's unit tests, the layers' check);
#   2. win32, the release's programs: the build, then its ctest under Wine (scripts/wine-env.sh:
#      the unit tests as a Windows program, the adapters against the real platform, the real
#      programs of dist/win32 driven through their windows), while win64 builds;
#   3. the release checks and the archive (scripts/check-release.sh, check-archive.sh), then
#      the release rebuilt under another path and compared (check-reproducible.sh), which goes
#      on while the Wine tests do;
#   4. win64: its ctest under Wine in the same prefix (the adapters and the programs of
#      dist/win64);
#   5. the scripts' own checks (scripts/check-scripts.sh).
# The Wine prefix is made, when it is missing, while native and win32 build.
# Interrupted (Ctrl+C, kill), it ends the builds and test runs under way with all their programs.
set -uo pipefail

# shellcheck source=scripts/common.sh
if ! { source "$(dirname "$0")/common.sh" && script_start; }; then
  echo "test.sh: the scripts' start failed (scripts/common.sh, scripts/install-deps.sh: see above)" >&2
  echo "0 passed, 1 failed, 0 skipped"
  exit 1
fi
logs=$root/build/test-logs
rm -rf "$logs" build/test-results
mkdir -p "$logs"
runs=()  # --run LABEL REPORT LOG, for count-results.py

# What runs in the background, each in a session of its own, so that an interrupted run can
# end it with every program it started (the Wine programs end with the Wine server).
background=()
in_background() {  # in_background LOG COMMAND...: starts COMMAND, its output in LOG; $! its PID
  local log=$1
  shift
  setsid "$@" >"$log" 2>&1 </dev/null &
  background+=($!)
}
interrupted() {
  echo "test.sh: interrupted" >&2
  local pid
  for pid in "${background[@]}"; do kill -TERM -- "-$pid" 2>/dev/null; done
  declare -F wine_env_end >/dev/null && wine_env_end
  exit 130
}
trap interrupted INT TERM

# Runs a command as in_background and waits for it: a signal is handled at once, not after it.
logged() {  # logged LOG COMMAND...: its exit code
  in_background "$@"
  wait $!
}

build() {  # build PRESET: configures and builds it; its log build/test-logs/build-PRESET.log
  local preset=$1 log=$logs/build-$1.log started=$SECONDS
  if logged "$log" bash -c "cmake --preset $preset && cmake --build --preset $preset -j $jobs"; then
    grep -E 'warning:' "$log" | sort -u | head -20
    echo "== built $preset ($((SECONDS - started)) s)"
    return 0
  fi
  tail -n 60 "$log"
  echo "== the $preset build failed (log: ${log#"$root"/})"
  return 1
}

# The ctest run of a preset in the background, its JUnit report and its GoogleTest programs'
# reports in build/PRESET/test-results/, its output in build/test-logs/ctest-PRESET.log.
start_ctest() {  # start_ctest PRESET [CTEST OPTIONS]; $! its PID
  local preset=$1
  shift
  rm -rf "build/$preset/test-results"
  in_background "$logs/ctest-$preset.log" ctest --test-dir "build/$preset" \
    --output-junit test-results/ctest.xml --output-on-failure --timeout 300 "$@"
}

# Waits for the ctest run of a preset (its PID, and SECONDS when it started) and shows how it
# ended.
finish_ctest() {  # finish_ctest PRESET PID STARTED
  wait "$2"
  echo "== ctest $1 ($((SECONDS - $3)) s)"
  grep -E '^[0-9]+% tests passed|^The following tests|^[[:space:]]+[0-9]+ - ' "$logs/ctest-$1.log"
}

# Each preset's report is counted, also when it could not run: a missing report counts as a
# failure that names this log.
for preset in native win32 win64; do
  runs+=(--run "$preset" "build/$preset/test-results/ctest.xml" "build/test-logs/ctest-$preset.log")
done

# ---- 1. native, while the Wine prefix is prepared ----------------------------------------
in_background "$logs/wine-prefix.log" bash -c 'source scripts/wine-env.sh && wine_env_end'
prefix_pid=$!
if build native; then
  started=$SECONDS
  start_ctest native -j "$jobs"
  finish_ctest native $! "$started"
fi

# ---- 2. win32 under Wine, while win64 builds ----------------------------------------------
win32_built=0
build win32 && win32_built=1
wait "$prefix_pid" || { tail -n 20 "$logs/wine-prefix.log"; echo "== the Wine prefix could not be made"; }
wine_up=0
# shellcheck source=scripts/wine-env.sh
if source scripts/wine-env.sh; then
  wine_up=1
  echo "== Wine: DISPLAY=$DISPLAY WINEPREFIX=${WINEPREFIX#"$root"/}"
else
  echo "== the Wine environment could not start"
fi
win32_pid=
if [ $win32_built = 1 ] && [ $wine_up = 1 ]; then
  win32_started=$SECONDS
  start_ctest win32
  win32_pid=$!
fi
win64_built=0
build win64 && win64_built=1

# ---- 3. the release checks, while win32's Wine tests go on -------------------------------
# Each check script writes its report (scripts/checks.sh), its output to its log.
# shellcheck source=scripts/checks.sh
source scripts/checks.sh
start_check() {  # start_check NAME: scripts/check-NAME.sh in the background; $! its PID
  runs+=(--run "check-$1" "$(checks_report "check-$1")" "build/test-logs/check-$1.log")
  in_background "$logs/check-$1.log" bash "scripts/check-$1.sh"
}
finish_check() {  # finish_check NAME PID STARTED
  wait "$2"
  echo "== check-$1 ($((SECONDS - $3)) s)"
  grep -E '^(FAIL|SKIP) ' "$logs/check-$1.log"
}
run_check() {  # run_check NAME
  local started=$SECONDS
  start_check "$1"
  finish_check "$1" $! "$started"
}
run_check release
run_check archive
# The release rebuilt under another path: it builds while the Wine tests mostly wait.
reproducible_started=$SECONDS
start_check reproducible
reproducible_pid=$!
[ -n "$win32_pid" ] && finish_ctest win32 "$win32_pid" "$win32_started"

# ---- 4. win64 under Wine ------------------------------------------------------------------
if [ $win64_built = 1 ] && [ $wine_up = 1 ]; then
  started=$SECONDS
  start_ctest win64
  finish_ctest win64 $! "$started"
fi
[ $wine_up = 1 ] && wine_env_end
finish_check reproducible "$reproducible_pid" "$reproducible_started"

# ---- 5. the scripts' own checks, on a copy of the prefix -----------------------------------
run_check scripts

python3 scripts/count-results.py "${runs[@]}"
