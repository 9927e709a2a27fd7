#!/bin/bash
# Checks the release programs in dist/win32 and dist/win64:
#   - the exe type per `file`: PE32 GUI Intel 80386 (win32), PE32+ GUI x86-64 (win64);
#   - it imports only DLLs on Windows' KnownDLLs list from Vista to 11, which Windows always
#     takes from System32 (no libstdc++, libgcc, libwinpthread, and no comctl32, uxtheme or
#     oleacc either: a copy beside the program would be loaded in their place);
#   - its resources: a manifest, a VERSIONINFO, an icon group MAINICON with a 32 x 32 image;
#   - win32 exes are at most 200 KB (204800 bytes): the size budget (README, "Size and speed").
# Prints "PASS ..." or "FAIL ..." per check and ends with "release checks: N passed, M failed"
# (scripts/checks.sh). Exit code 0 only when every check passed.
set -uo pipefail

# shellcheck source=scripts/common.sh
source "$(dirname "$0")/common.sh" && script_start || exit 1
# shellcheck source=scripts/checks.sh
source scripts/checks.sh
checks_begin "release checks"
dist=${DIST_DIR:-$root/dist}
programs=(NimbraChooser.exe Quarnet.exe)
max_i686_bytes=$((200 * 1024))
# DLLs on the KnownDLLs list of every Windows from Vista to 11; compared in lower case.
system_dlls=" kernel32.dll user32.dll gdi32.dll advapi32.dll comdlg32.dll shell32.dll shlwapi.dll
  ole32.dll oleaut32.dll msvcrt.dll imm32.dll rpcrt4.dll "

check_exe() {
  local arch=$1 exe=$2 name
  name="$arch/$(basename "$exe")"
  local objdump windres want_type
  if [ "$arch" = win32 ]; then
    objdump=i686-w64-mingw32-objdump windres=i686-w64-mingw32-windres
    want_type='^PE32 executable \(GUI\) Intel 80386'
  else
    objdump=x86_64-w64-mingw32-objdump windres=x86_64-w64-mingw32-windres
    want_type='^PE32\+ executable \(GUI\) x86-64'
  fi
  if [ ! -f "$exe" ]; then
    fail "$name: missing"
    return
  fi

  local type
  type=$(file -b "$exe")
  if [[ $type =~ $want_type ]]; then pass "$name: type: $type"; else fail "$name: type: $type"; fi

  local dlls bad=() d
  dlls=$("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr '[:upper:]' '[:lower:]' | sort -u)
  for d in $dlls; do
    [[ $system_dlls == *" $d "* ]] || bad+=("$d")
  done
  if [ -z "$dlls" ]; then
    fail "$name: imports: none found"
  elif [ ${#bad[@]} -eq 0 ]; then
    pass "$name: imports only KnownDLLs: $(paste -sd' ' <<<"$dlls")"
  else
    fail "$name: imports DLLs outside KnownDLLs: ${bad[*]}"
  fi

  local rc
  rc=$("$windres" "$exe" -O rc 2>/dev/null | grep -v '^ *0x')
  if grep -q '/\* RT_MANIFEST \*/' <<<"$rc"; then pass "$name: manifest"; else fail "$name: manifest missing"; fi
  if grep -qE '^[^ /].* VERSIONINFO$' <<<"$rc"; then pass "$name: VERSIONINFO"; else fail "$name: VERSIONINFO missing"; fi
  if awk '/^"MAINICON" 14 /{g=1} g && /^END/{exit} g && /"\\040\\040/{found=1} END{exit !found}' <<<"$rc"; then
    pass "$name: icon group MAINICON with a 32x32 image"
  else
    fail "$name: icon group MAINICON with a 32x32 image missing"
  fi

  if [ "$arch" = win32 ]; then
    local size
    size=$(stat -c %s "$exe")
    if [ "$size" -le "$max_i686_bytes" ]; then
      pass "$name: size $size bytes (<= $max_i686_bytes)"
    else
      fail "$name: size $size bytes, over the budget of $max_i686_bytes: the exe must stay small (README, \"Size and speed\"); check that the program still links common/program in place of libstdc++'s throw helpers and terminate handler, and what the new toolchain adds"
    fi
  fi
}

for arch in win32 win64; do
  for p in "${programs[@]}"; do
    check_exe "$arch" "$dist/$arch/$p"
  done
done

checks_end
