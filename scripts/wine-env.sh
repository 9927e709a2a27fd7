# shellcheck shell=bash disable=SC2034  # sets variables for the script that sources it
# One X display and one Wine prefix for one run of Windows programs under Wine.
#
#   source scripts/wine-env.sh || exit 1
#   "$W64" program.exe ...           # or ctest, which uses the same environment
#   wine_env_end                     # ends the Wine server and the virtual display
#
# The x86_64 and the i686 programs run alike through Wine's 64-bit loader, in one 64-bit prefix.
# Taking the prefix ends what an earlier run left running in it and puts back what a test killed
# half-way leaves in its registry (scripts/wine-reset.reg).
#
# Settings (environment, all optional):
#   WINEPREFIX          the prefix; default build/wineprefix in the repository. Created on first use
#                       (20-35 s) with the fonts of scripts/wine-test-env.reg and marlett.ttf.
#   TEST_DISPLAY        the virtual display to start; default :99. When it is taken, Xvfb picks a
#                       free number itself.
#   WINE_ENV_DISPLAY    "own" (default): always a new Xvfb. "current": use $DISPLAY when it can be
#                       opened, else a new Xvfb.
#   WINE_ENV_PERSISTENT 1 (default): the Wine server stays up between programs until wine_env_end.
#                       0: it ends a few seconds after the last program (wine_env_wait_programs).
#   WINE_ENV_LOCK_WAIT  how long to wait for another run that uses the prefix, in seconds (600).
# Afterwards: WINEPREFIX, DISPLAY, WINEDEBUG, WINEDLLOVERRIDES and LANG are exported; W64 and WS64
# name Wine's loader and server; WINE_ENV_VIRTUAL is 1 when the display is our own Xvfb.
# Wine's background programs (services.exe, explorer.exe ...) live as long as the server: they are
# always started with their output sent to /dev/null, so a pipe around a later command still ends.

# shellcheck source=scripts/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh" || return 1
_wine_env_root=$root
export WINEPREFIX=${WINEPREFIX:-$_wine_env_root/build/wineprefix}
# No Mono or Gecko prompt, and no debugger: a crashing program ends instead of waiting in winedbg.
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d" LANG=C.UTF-8
W64=$NIMBRA_WINE_LOADER
WS64=$(dirname "$NIMBRA_WINE_LOADER")/wineserver64
WINE_ENV_XVFB_PID=
WINE_ENV_VIRTUAL=0
_wine_env_lock_file=${WINEPREFIX%/}.lock
_wine_env_lock_fd=
_wine_env_lock_owner=
_wine_env_active=0

# Z:\... form of a Unix path (Wine maps Z: to /).
to_win_path() {
  local p
  p=$(realpath -m -- "$1")
  p=${p//\//\\}
  printf 'Z:%s\n' "$p"
}

_wine_env_msg() { echo "wine-env: $*" >&2; }

# Waits until X display number $1 accepts connections or Xvfb $2 has died.
_wine_env_wait_display() {
  local n=$1 pid=$2 _
  for _ in $(seq 200); do
    [ -S "/tmp/.X11-unix/X$n" ] && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.05
  done
  return 1
}

_wine_env_stop_xvfb() {
  if [ -n "$WINE_ENV_XVFB_PID" ]; then
    kill "$WINE_ENV_XVFB_PID" 2>/dev/null
    wait "$WINE_ENV_XVFB_PID" 2>/dev/null
    WINE_ENV_XVFB_PID=
  fi
}

_wine_env_start_xvfb() {
  local want=${TEST_DISPLAY:-:99} n numfile
  n=${want#*:}
  n=${n%%.*}
  if [ -n "$n" ] && [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp </dev/null >/dev/null 2>&1 &
    WINE_ENV_XVFB_PID=$!
    if _wine_env_wait_display "$n" "$WINE_ENV_XVFB_PID"; then
      export DISPLAY=":$n"
      WINE_ENV_VIRTUAL=1
      return 0
    fi
    _wine_env_stop_xvfb
  fi
  # The display is taken (or was taken meanwhile): Xvfb picks a free number and reports it on fd 3.
  numfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$numfile" </dev/null >/dev/null 2>&1 &
  WINE_ENV_XVFB_PID=$!
  local _
  for _ in $(seq 200); do
    [ -s "$numfile" ] && break
    kill -0 "$WINE_ENV_XVFB_PID" 2>/dev/null || break
    sleep 0.05
  done
  n=$(tr -dc '0-9' <"$numfile")
  rm -f "$numfile"
  if [ -z "$n" ] || ! _wine_env_wait_display "$n" "$WINE_ENV_XVFB_PID"; then
    _wine_env_stop_xvfb
    _wine_env_msg "Xvfb could not start (wanted $want)"
    return 1
  fi
  [ ":$n" != "$want" ] && _wine_env_msg "display $want is taken; using :$n"
  export DISPLAY=":$n"
  WINE_ENV_VIRTUAL=1
}

# One run at a time owns the prefix: it holds a lock on a file beside it, which the system
# releases when the run ends, however it ends. The descriptor is close-on-exec, so that no
# program of the run inherits it: a Wine server (or program) that outlives its run never keeps
# the prefix from the next one. A lock still held by leftovers of older scripts, which let them
# inherit it, is taken back by ending them; a live run is waited for (WINE_ENV_LOCK_WAIT s).
_wine_env_claim_prefix() {
  if ! enable -f /usr/lib/bash/fdflags fdflags 2>/dev/null; then
    _wine_env_msg "bash's loadable builtin fdflags is missing (package bash-builtins; scripts/install-deps.sh)"
    return 1
  fi
  mkdir -p "$(dirname "$WINEPREFIX")"
  exec {_wine_env_lock_fd}>>"$_wine_env_lock_file" || return 1
  _wine_env_lock_owner=$BASHPID
  if ! flock -n "$_wine_env_lock_fd" && ! _wine_env_wait_for_prefix; then
    _wine_env_release_prefix
    return 1
  fi
  fdflags -s +cloexec "$_wine_env_lock_fd"
  # No run of ours uses the prefix now, so a server still up is a leftover (maybe bound to a
  # display that is gone): end it.
  "$WS64" -k >/dev/null 2>&1 || true
}

_wine_env_wait_for_prefix() {
  local deadline=$((SECONDS + ${WINE_ENV_LOCK_WAIT:-600})) told=0 holders
  while [ $SECONDS -lt $deadline ]; do
    holders=$(_wine_env_lock_holders)
    if [ -n "$holders" ] && ! _wine_env_live_holder "$holders"; then
      _wine_env_msg "ending leftover Wine processes that hold $WINEPREFIX (PIDs $(paste -sd' ' <<<"$holders"))"
      _wine_env_end_leftovers "$holders"
    elif [ -n "$holders" ] && [ $told = 0 ]; then
      _wine_env_msg "prefix $WINEPREFIX is in use by another run (PIDs $(paste -sd' ' <<<"$holders")); waiting for it"
      told=1
    fi
    flock -w 1 "$_wine_env_lock_fd" && return 0
  done
  _wine_env_msg "gave up waiting for $WINEPREFIX"
  return 1
}

# The processes that have the lock file open, one PID a line, but this shell and its own
# subshells (the command substitution around this function). Its own subshell, and what that
# starts, go without the descriptor.
_wine_env_lock_holders() (
  exec {_wine_env_lock_fd}>&-
  path=$(realpath -- "$_wine_env_lock_file")
  for pid in $(find /proc/[0-9]*/fd -maxdepth 1 -lname "$path" 2>/dev/null | cut -d/ -f3 | sort -un); do
    [ "$pid" = "$_wine_env_lock_owner" ] && continue
    [ "$(sed -n 's/^PPid:\t//p' "/proc/$pid/status" 2>/dev/null)" = "$_wine_env_lock_owner" ] && continue
    echo "$pid"
  done
)

# Whether one of these processes is not a Wine process of this prefix (the Wine server, a
# loader, or a 32-bit program under qemu-i386, with WINEPREFIX set to it): a live run.
_wine_env_live_holder() {
  local pid exe
  for pid in $1; do
    exe=$(readlink "/proc/$pid/exe" 2>/dev/null) || continue  # gone meanwhile
    case $exe in
      "$(dirname "$(realpath "$W64")")"/* | */qemu-* | */i386-binfmt-*) ;;
      *) return 0 ;;
    esac
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" || return 0
  done
  return 1
}

# Ends the prefix's server with its programs, and then any of these that still live.
_wine_env_end_leftovers() {
  local pid _
  (exec {_wine_env_lock_fd}>&- && exec "$WS64" -k) >/dev/null 2>&1
  for _ in $(seq 20); do
    _wine_env_any_alive "$1" || return 0
    sleep 0.25
  done
  for pid in $1; do kill -KILL "$pid" 2>/dev/null; done
}

_wine_env_any_alive() {
  local pid
  for pid in $1; do kill -0 "$pid" 2>/dev/null && return 0; done
  return 1
}

_wine_env_release_prefix() {
  if [ -n "$_wine_env_lock_fd" ]; then
    exec {_wine_env_lock_fd}>&-
    _wine_env_lock_fd=
  fi
}

# Creates the prefix, or brings an existing one up to date with scripts/wine-test-env.reg.
_wine_env_set_up_prefix() {
  local reg=$_wine_env_root/scripts/wine-test-env.reg marker=$WINEPREFIX/.test-env-applied stamp
  stamp=$(md5sum <"$reg" | cut -d' ' -f1)
  if [ -f "$WINEPREFIX/system.reg" ] && [ -f "$WINEPREFIX/drive_c/windows/Fonts/tahoma.ttf" ] &&
     [ -f "$marker" ] && [ "$(cat "$marker")" = "$stamp" ]; then
    return 0
  fi
  _wine_env_msg "preparing Wine prefix $WINEPREFIX"
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    "$W64" wineboot -i </dev/null >/dev/null 2>&1
  fi
  "$W64" regedit /S "$(to_win_path "$reg")" </dev/null >/dev/null 2>&1
  mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
  "$WS64" -w
  # Wine does not load the fonts it ships from where Debian puts them (package fonts-wine):
  # Marlett draws the caption buttons, Tahoma the programs' Latin text. Their Japanese comes
  # from IPAPGothic (package fonts-ipafont-gothic), which Wine finds through fontconfig.
  # Tahoma's bold file stays out: Wine links nothing to it, so window captions would lose their
  # Japanese; without it Wine emboldens the regular face, links included.
  local font
  for font in marlett.ttf tahoma.ttf; do
    if ! cp "/usr/share/wine/fonts/$font" "$WINEPREFIX/drive_c/windows/Fonts/"; then
      _wine_env_msg "$font is missing (package fonts-wine)"
      return 1
    fi
  done
  if [ ! -f /usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf ]; then
    _wine_env_msg "IPAPGothic is missing (package fonts-ipafont-gothic)"
    return 1
  fi
  if ! grep -q '"MS UI Gothic"="IPAPGothic"' "$WINEPREFIX/user.reg" 2>/dev/null ||
     grep -q '"Tahoma"="VL PGothic"' "$WINEPREFIX/user.reg" ||
     ! grep -q 'FontLink\\\\SystemLink' "$WINEPREFIX/system.reg"; then
    _wine_env_msg "the font settings did not reach the registry of $WINEPREFIX"
    return 1
  fi
  echo "$stamp" >"$marker"
}

# A prefix made before Wine's 32-bit half was installed has an empty syswow64, and no i686
# program starts in it ("could not load kernel32.dll"). wineboot -u fills it, once the stamp of
# the Wine install that the prefix last saw is gone (with it, wineboot finds nothing to update).
_wine_env_mend_wow64() {
  local kernel32=$WINEPREFIX/drive_c/windows/syswow64/kernel32.dll
  [ -f "$kernel32" ] && return 0
  _wine_env_msg "adding Wine's 32-bit half to $WINEPREFIX, which was made without it"
  rm -f "$WINEPREFIX/.update-timestamp"
  "$W64" wineboot -u </dev/null >/dev/null 2>&1
  "$WS64" -w
  [ -f "$kernel32" ] && return 0
  _wine_env_msg "$WINEPREFIX has no 32-bit kernel32.dll: is wine32:i386 installed? (scripts/install-deps.sh)"
  return 1
}

# Puts back what a program or test killed half-way can leave in the prefix
# (scripts/wine-reset.reg).
_wine_env_reset_prefix() {
  "$W64" regedit /S "$(to_win_path "$_wine_env_root/scripts/wine-reset.reg")" </dev/null >/dev/null 2>&1
}

wine_env_begin() {
  if [ ! -x "$W64" ] || [ ! -x "$WS64" ]; then
    _wine_env_msg "Wine's loader $W64 or its server $WS64 is missing (package wine64; scripts/install-deps.sh)"
    return 1
  fi
  if [ "${WINE_ENV_DISPLAY:-own}" = current ] && [ -n "${DISPLAY:-}" ] && xdotool getdisplaygeometry >/dev/null 2>&1; then
    WINE_ENV_VIRTUAL=0
  else
    _wine_env_start_xvfb || return 1
  fi
  _wine_env_claim_prefix || { _wine_env_stop_xvfb; return 1; }
  _wine_env_active=1
  { _wine_env_set_up_prefix && _wine_env_mend_wow64; } || { wine_env_end; return 1; }
  if [ "${WINE_ENV_PERSISTENT:-1}" = 1 ]; then
    "$WS64" -p </dev/null >/dev/null 2>&1
  fi
  _wine_env_reset_prefix
  # Start services.exe, explorer.exe & co. now, with no inherited pipes.
  "$W64" wineboot </dev/null >/dev/null 2>&1
  return 0
}

# Waits until every program of the prefix has ended (for a non-persistent server).
wine_env_wait_programs() { "$WS64" -w; }

# Ends the Wine server of the prefix (and every program in it) and our Xvfb. Safe to call twice.
wine_env_end() {
  [ "$_wine_env_active" = 1 ] || { _wine_env_stop_xvfb; return 0; }
  _wine_env_active=0
  "$WS64" -k >/dev/null 2>&1 || true
  _wine_env_stop_xvfb
  _wine_env_release_prefix
  return 0
}

wine_env_begin
