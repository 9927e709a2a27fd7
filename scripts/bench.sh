#!/bin/bash
# Benchmark (not a test): start-up and idle memory of NimbraChooser and Quarnet, each against
# two floors of ours measured in the same run under Wine, and the size of each release exe.
#
#   bash scripts/bench.sh [RUNS]      (default 10 measured starts per program)
#
# The floors:
#   MinimalWindow  one empty top-level window: no controls, no text (demo/minimal_window.cpp);
#   PlainChooser,  the program's own window made the plainest way: the same controls, captions,
#   PlainQuarnet   fonts and hints from the program's own tables, labels measured, no layout
#                  object, no state, no logic (demo/plain_*.cpp).
# Quarnet starts with its per-user switch on, as Windows 10 stores it once the IME's settings
# have been opened (the demo's state): its log then shows the introduction alone, as its plain
# equivalent's does. A second, shorter table measures it with the switch not configured, when
# its log has one line more. The benchmark has a Wine prefix of its own,
# build/wineprefix-bench, so that these settings never meet the tests.
# Start-up is the time from CreateProcess until the program's main window is visible; memory is
# the working set after 1.5 s of idling (demo/bench_start.cpp measures both from inside Wine).
# The programs take turns, each round starting with the next one. A ratio is the median of the
# ratios of two programs' figures within each round, which a slow moment of the machine
# disturbs less than a ratio of medians. Under Wine every figure includes Wine's own start-up
# and libraries, so the ratios matter more than the absolute numbers.
set -uo pipefail

# shellcheck source=scripts/common.sh
source "$(dirname "$0")/common.sh" && script_start || exit 1
runs=${1:-10}
bench=$root/build/bench

for preset in win64 win32; do
  cmake --preset "$preset" >/dev/null || exit 1
done
echo "== build"
mkdir -p "$bench"
build_log=$root/build/bench-build.log
if ! { cmake --build --preset win64 -j "$jobs" --target NimbraChooser Quarnet MinimalWindow PlainChooser PlainQuarnet BenchStart &&
       cmake --build --preset win32 -j "$jobs" --target NimbraChooser Quarnet; } >"$build_log" 2>&1; then
  tail -n 40 "$build_log"
  echo "bench: the build failed (log: ${build_log#"$root"/})" >&2
  exit 1
fi

# The programs run from a folder of their own: the chooser writes its saved choices beside itself.
rm -rf "$bench"
mkdir -p "$bench"
programs=(MinimalWindow.exe PlainChooser.exe NimbraChooser.exe PlainQuarnet.exe Quarnet.exe)
cp dist/win64/NimbraChooser.exe dist/win64/Quarnet.exe build/win64/demo/MinimalWindow.exe \
  build/win64/demo/PlainChooser.exe build/win64/demo/PlainQuarnet.exe "$bench/"

echo "== Wine"
export WINEPREFIX=$root/build/wineprefix-bench
# shellcheck source=scripts/wine-env.sh
source scripts/wine-env.sh || exit 1
trap wine_env_end EXIT
trap 'exit 130' INT TERM
switch_key='HKCU\Software\Microsoft\Input\TSF\Tsf3Override\{03b5835f-f03c-411b-9ce2-aa23e1171e36}'
policy_key='HKCU\Software\Policies\Microsoft\InputMethod\Settings\JPN'
"$W64" reg delete "$policy_key" /f </dev/null >/dev/null 2>&1
if ! "$W64" reg add "$switch_key" /v NoTsf3Override2 /t REG_DWORD /d 1 /f </dev/null >/dev/null 2>&1; then
  echo "bench: Quarnet's switch could not be set" >&2
  exit 1
fi

echo "== measuring ($runs starts of each program, after one warm-up start)"
out=$bench/results.txt
program_paths=()
for p in "${programs[@]}"; do program_paths+=("$(to_win_path "$bench/$p")"); done
"$W64" build/win64/demo/BenchStart.exe bench "$runs" "${program_paths[@]}" </dev/null >"$out" 2>&1
rc=$?
echo "== measuring Quarnet with its switch not configured ($runs starts of it and its plain equivalent)"
out_not_configured=$bench/results-not-configured.txt
"$W64" reg delete "$switch_key" /f </dev/null >/dev/null 2>&1
"$W64" build/win64/demo/BenchStart.exe bench "$runs" "$(to_win_path "$bench/PlainQuarnet.exe")" \
  "$(to_win_path "$bench/Quarnet.exe")" </dev/null >"$out_not_configured" 2>&1 || rc=1
wine_env_end
trap - EXIT
if [ $rc -ne 0 ] || ! grep -q '^RESULT MinimalWindow.exe ' "$out"; then
  cat "$out" "$out_not_configured"
  echo "bench: measuring failed" >&2
  exit 1
fi

value() {  # value PROGRAM KEY
  grep "^RESULT $1 " "$out" | tr -d '\r' | tr ' ' '\n' | sed -n "s/^$2=//p"
}
ratio() {  # ratio PROGRAM BASE KEY
  grep "^RATIO $1 $2 " "$out" | tr -d '\r' | tr ' ' '\n' | sed -n "s/^$3=//p"
}
plain_of() {  # the plain equivalent of a program, if it has one
  case $1 in
    NimbraChooser.exe) echo PlainChooser.exe ;;
    Quarnet.exe) echo PlainQuarnet.exe ;;
  esac
}

echo
printf 'Under Wine %s, %s rounds, %s; medians, ratios are medians of per-round ratios\n' \
  "$("$W64" --version 2>/dev/null)" "$runs" "$(uptime | sed 's/.*\(load average\)/\1/')"
printf 'Target: start-up and working set of each program <= 1.1x its plain equivalent\n'
printf '%-18s %10s %9s %10s %16s %9s %10s %12s\n' program "start (ms)" "vs plain" "vs minimal" \
  "working set (KB)" "vs plain" "vs minimal" "private (KB)"
for p in "${programs[@]}"; do
  plain=$(plain_of "$p")
  awk -v p="$p" -v ms="$(value "$p" start_ms)" -v kb="$(value "$p" working_set_kb)" \
      -v priv="$(value "$p" private_kb)" \
      -v ps="$([ -n "$plain" ] && ratio "$p" "$plain" start)" \
      -v pk="$([ -n "$plain" ] && ratio "$p" "$plain" working_set)" \
      -v ms_="$(ratio "$p" MinimalWindow.exe start)" -v mk="$(ratio "$p" MinimalWindow.exe working_set)" 'BEGIN {
    verdict = ""
    if (ps != "") verdict = (ps <= 1.1 ? "" : "  start-up over target") (pk <= 1.1 ? "" : "  memory over target")
    privText = priv > 0 ? sprintf("%d", priv) : "n/a"  # Wine does not report it
    printf "%-18s %10.1f %9s %10s %16d %9s %10s %12s%s\n", p, ms,
      ps == "" ? "" : sprintf("%.2fx", ps), ms_ == "" ? "" : sprintf("%.2fx", ms_), kb,
      pk == "" ? "" : sprintf("%.2fx", pk), mk == "" ? "" : sprintf("%.2fx", mk), privText, verdict
  }'
done

not_configured() {  # not_configured KEY: Quarnet's ratio to its plain equivalent
  grep "^RATIO Quarnet.exe PlainQuarnet.exe " "$out_not_configured" | tr -d '\r' | tr ' ' '\n' |
    sed -n "s/^$1=//p"
}
printf 'Quarnet with its switch not configured (one log line more than its plain equivalent):\n'
printf '  start-up %.2fx, working set %.2fx its plain equivalent\n' "$(not_configured start)" \
  "$(not_configured working_set)"

echo
echo "Release exe sizes (i686 target <= 200 KB):"
for arch in win32 win64; do
  for p in NimbraChooser.exe Quarnet.exe; do
    f=dist/$arch/$p
    if [ -f "$f" ]; then
      size=$(stat -c %s "$f")
      note=""
      if [ "$arch" = win32 ] && [ "$size" -gt $((200 * 1024)) ]; then note="  over target"; fi
      printf '  %-28s %9d bytes (%d KB)%s\n' "$f" "$size" $(((size + 1023) / 1024)) "$note"
    else
      printf '  %-28s missing\n' "$f"
    fi
  done
done

# ---- Quarnet's log: one refresh with a short and with a long log ---------------------------
# Self-contained: its own build, folder and Wine session. One click on 設定 adds a line to the
# log; it should cost the same with a 30,000-character log as with a short one (ratio near 1).
echo
echo "== Quarnet's log: one refresh (a click on 設定) with a short and with a 30,000-character log"
memo_bench=$root/build/bench-memo
if ! cmake --build --preset win64 -j "$jobs" --target Quarnet BenchMemo >"$build_log" 2>&1; then
  tail -n 40 "$build_log"
  echo "bench: the build failed (log: ${build_log#"$root"/})" >&2
  exit 1
fi
rm -rf "$memo_bench"
mkdir -p "$memo_bench"
cp dist/win64/Quarnet.exe "$memo_bench/"
# shellcheck source=scripts/wine-env.sh
source scripts/wine-env.sh || exit 1
trap wine_env_end EXIT
"$W64" reg delete "$switch_key" /f </dev/null >/dev/null 2>&1
"$W64" build/win64/demo/BenchMemo.exe "$(to_win_path "$memo_bench/Quarnet.exe")" 15 \
  </dev/null >"$memo_bench/results.txt" 2>&1
rc=$?
wine_env_end
trap - EXIT
memo_line=$(grep '^RESULT memo ' "$memo_bench/results.txt")
if [ $rc -ne 0 ] || [ -z "$memo_line" ]; then
  cat "$memo_bench/results.txt"
  echo "bench: measuring the log failed" >&2
  exit 1
fi
memo_value() { tr ' ' '\n' <<<"$memo_line" | sed -n "s/^$1=//p"; }
printf '  short log %8s ms   30,000 characters %8s ms   ratio %sx (median of 15 clicks each)\n' \
  "$(memo_value short_ms)" "$(memo_value long_ms)" "$(memo_value ratio)"
