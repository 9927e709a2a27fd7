#!/bin/bash
# Checks the scripts as a user meets them, on a Wine prefix of its own (build/wineprefix-checks,
# copied from the test run's ready build/wineprefix when it is missing):
#   - the demo on a display, with DEMO_WAIT=0, twice in a row: the second starts at once, while
#     the first one's programs still run, since none of them holds the prefix's lock, and it
#     ends them;
#   - taking the prefix puts back what a test killed half-way leaves in it: the screen density,
#     the https handler, the visual styles, the keys of the registry sandboxes.
# Prints "PASS ..." or "FAIL ..." per check and ends with "script checks: N passed, M failed"
# (scripts/checks.sh). Exit code 0 only when every check passed.
set -uo pipefail

# shellcheck source=scripts/common.sh
source "$(dirname "$0")/common.sh" && script_start || exit 1
# shellcheck source=scripts/checks.sh
source scripts/checks.sh
checks_begin "script checks"
export WINEPREFIX=$root/build/wineprefix-checks WINE_ENV_TEMPLATE=$root/build/wineprefix
lock=$WINEPREFIX.lock
server=$(dirname "$NIMBRA_WINE_LOADER")/wineserver64
logs=$root/build/test-logs/scripts
mkdir -p "$logs"

# The processes that hold the prefix's lock file open, and those that run in the prefix.
lock_holders() { find /proc/[0-9]*/fd -maxdepth 1 -lname "$lock" 2>/dev/null | cut -d/ -f3 | sort -un | paste -sd' '; }
prefix_processes() { grep -lzx "WINEPREFIX=$WINEPREFIX" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3 | paste -sd' '; }

xvfb_pid=
cleanup() {
  "$server" -k >/dev/null 2>&1
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# ---- The demo twice on a display -----------------------------------------------------------
# A display of our own stands for the user's.
start_xvfb
display=$xvfb_display

demo() {  # demo N [LOCK WAIT]: the demo's run number N, as a user starts it on their display
  local started=$SECONDS rc
  DISPLAY=$display DEMO_WAIT=0 WINE_ENV_LOCK_WAIT=${2:-600} bash scripts/demo.sh </dev/null >"$logs/demo-$1.log" 2>&1
  rc=$?
  demo_seconds=$((SECONDS - started))
  return $rc
}

if [ -z "$display" ]; then
  fail "no display for the demo (Xvfb did not start)"
elif ! demo 1; then
  fail "the demo did not start (log: ${logs#"$root"/}/demo-1.log)"
else
  pass "the demo started on display $display ($demo_seconds s)"
  running=$(prefix_processes)
  holders=$(lock_holders)
  if [ -n "$running" ] && [ -z "$holders" ]; then
    pass "its Wine programs still run (PIDs $running) and none holds the prefix's lock"
  else
    fail "after the demo: Wine processes '$running', holders of $lock '$holders'"
  fi
  # Given 5 s to wait for the prefix, a second run that had to wait would fail.
  if demo 2 5 && ! grep -q 'in use by another run' "$logs/demo-2.log"; then
    pass "the demo started again at once ($demo_seconds s, no wait for the prefix)"
  else
    fail "the second demo waited or failed (log: ${logs#"$root"/}/demo-2.log)"
  fi
fi
"$server" -k >/dev/null 2>&1

# ---- What a killed test leaves in the prefix -----------------------------------------------
switch_key='HKCU\Software\Microsoft\Input\TSF\Tsf3Override\{03b5835f-f03c-411b-9ce2-aa23e1171e36}'
theme_key='HKCU\Software\Microsoft\Windows\CurrentVersion\ThemeManager'
# shellcheck disable=SC2016  # expanded by the inner shell
if out=$(WINE_ENV_LOCK_WAIT=20 bash -c '
    reg() { "$W64" reg "$@" </dev/null >/dev/null 2>&1; }
    source scripts/wine-env.sh || exit 1
    reg add "HKCU\\Control Panel\\Desktop" /v LogPixels /t REG_DWORD /d 144 /f &&
      reg add "HKCR\\https\\shell\\open\\command" /ve /d "\"Z:\\missing.exe\" \"%1\"" /f &&
      reg add "$2" /v ThemeActive /t REG_SZ /d 0 /f &&
      reg add "$1" /v NoTsf3Override2 /t REG_DWORD /d 1 /f &&
      reg add "HKCU\\Software\\Policies\\Microsoft\\InputMethod\\Settings\\JPN" /f || exit 1
    wine_env_end
    source scripts/wine-env.sh || exit 1
    left=()
    reg query "HKCU\\Control Panel\\Desktop" /v LogPixels && left+=(LogPixels)
    "$W64" reg query "HKCR\\https\\shell\\open\\command" /ve </dev/null 2>/dev/null | grep -q winebrowser.exe ||
      left+=("https handler")
    "$W64" reg query "$2" /v ThemeActive </dev/null 2>/dev/null | grep -q "REG_SZ *1" || left+=(ThemeActive)
    reg query "$1" && left+=("switch key")
    reg query "HKCU\\Software\\Policies\\Microsoft" && left+=("policy key")
    wine_env_end
    echo "${left[*]}"
  ' _ "$switch_key" "$theme_key" 2>"$logs/reset.log") && [ -z "$out" ]; then
  pass "a new run puts back the screen density, the https handler, the visual styles and the sandboxes' keys"
else
  fail "left in the prefix after a new start: '$out' (log: ${logs#"$root"/}/reset.log)"
fi

checks_end
