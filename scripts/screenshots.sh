#!/bin/bash
# Takes the pictures in docs/: NimbraChooser at 96, 120 and 144 dpi, and Quarnet at 96 and
# 144 dpi with its switch on, off and not configured (disabled). Runs under Wine on a virtual
# display of its own, with the Wine prefix build/wineprefix-shots.
#
#   bash scripts/screenshots.sh
set -uo pipefail

# shellcheck source=scripts/common.sh
source "$(dirname "$0")/common.sh" && script_start || exit 1
cmake --preset win64 >/dev/null || exit 1
cmake --build --preset win64 -j "$jobs" --target NimbraChooser Quarnet Snap >/dev/null || exit 1

export WINEPREFIX=$root/build/wineprefix-shots WINE_ENV_DISPLAY=own WINE_ENV_PERSISTENT=1
# shellcheck source=scripts/wine-env.sh
source scripts/wine-env.sh || exit 1
trap wine_env_end EXIT

folder=$root/build/shots
rm -rf "$folder"
mkdir -p "$folder" docs
cp dist/win64/NimbraChooser.exe dist/win64/Quarnet.exe "$folder/" || exit 1

switch_key='HKCU\Software\Microsoft\Input\TSF\Tsf3Override\{03b5835f-f03c-411b-9ce2-aa23e1171e36}'
reg() { "$W64" reg "$@" </dev/null >/dev/null 2>&1; }
set_dpi() { reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f; }

# snap NAME PROGRAM CLASS: docs/NAME.png of the program's window.
snap() {
  local bmp=$folder/$1.bmp
  if "$W64" build/win64/demo/Snap.exe "$(to_win_path "$folder/$2")" "$3" "$(to_win_path "$bmp")" \
       </dev/null >/dev/null 2>&1 && convert "$bmp" "docs/$1.png"; then
    echo "docs/$1.png"
  else
    echo "screenshots: $1 failed" >&2
    return 1
  fi
}

status=0
for dpi in 96 120 144; do
  set_dpi "$dpi"
  snap "chooser-$dpi" NimbraChooser.exe TfChooser || status=1
done
for dpi in 96 144; do
  set_dpi "$dpi"
  for state in on off disabled; do
    reg delete "$switch_key" /f
    case $state in
      on) reg add "$switch_key" /v NoTsf3Override2 /t REG_DWORD /d 1 /f ;;
      off) reg add "$switch_key" /v NoTsf3Override2 /t REG_DWORD /d 0 /f ;;
    esac
    snap "quarnet-$dpi-$state" Quarnet.exe TfQuarnet || status=1
  done
done
reg delete 'HKCU\Control Panel\Desktop' /v LogPixels /f
exit $status
