# shellcheck shell=bash disable=SC2034  # sets variables for the script that sources it
# One X display and one Wine prefix for one run of Windows programs under Wine.
#
#   source scripts/wine-env.sh || exit 1
#   "$W64" program.exe ...           # or ctest, which uses the same environment
#   wine_env_end                     # ends the Wine server and the virtual display
#
# Settings (environment, all optional):
#   WINEPREFIX          the prefix; default build/wineprefix in the repository. Created on first use
#                       (10-15 s) with the fonts of scripts/wine-test-env.reg and marlett.ttf.
#   TEST_DISPLAY        the virtual display to start; default :99. When it is taken, Xvfb picks a
#                       free number itself.
#   WINE_ENV_DISPLAY    "own" (default): always a new Xvfb. "current": use $DISPLAY when it can be
#                       opened, else a new Xvfb.
#   WINE_ENV_PERSISTENT 1 (default): the Wine server stays up between programs until wine_env_end.
#                       0: it ends a few seconds after the last program (wine_env_wait_programs).
# Afterwards: WINEPREFIX, DISPLAY, WINEDEBUG, WINEDLLOVERRIDES and LANG are exported; W64 and WS64
# name Wine's loader and server; WINE_ENV_VIRTUAL is 1 when the display is our own Xvfb.
# Wine's background programs (services.exe, explorer.exe ...) live as long as the server: they are
# always started with their output sent to /dev/null, so a pipe around a later command still ends.

# shellcheck source=scripts/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh" || return 1
_wine_env_root=$root
export WINEPREFIX=${WINEPREFIX:-$_wine_env_root/build/wineprefix}
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LANG=C.UTF-8
W64=$NIMBRA_WINE_LOADER
WS64=$(dirname "$NIMBRA_WINE_LOADER")/wineserver64
WINE_ENV_XVFB_PID=
WINE_ENV_VIRTUAL=0
_wine_env_lock_file=${WINEPREFIX%/}.lock
_wine_env_lock_fd=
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
# releases when the run ends, however it ends. Another run waits for it (up to 10 min).
_wine_env_claim_prefix() {
  mkdir -p "$(dirname "$WINEPREFIX")"
  exec {_wine_env_lock_fd}>>"$_wine_env_lock_file" || return 1
  if ! flock -n "$_wine_env_lock_fd"; then
    _wine_env_msg "prefix $WINEPREFIX is in use by another run; waiting for it"
    if ! flock -w 600 "$_wine_env_lock_fd"; then
      _wine_env_msg "gave up waiting for $WINEPREFIX"
      _wine_env_release_prefix
      return 1
    fi
  fi
  # No run of ours uses the prefix now, so a server still up is a leftover (maybe bound to a
  # display that is gone): end it.
  "$WS64" -k >/dev/null 2>&1 || true
}

_wine_env_release_prefix() {
  if [ -n "$_wine_env_lock_fd" ]; then
    exec {_wine_env_lock_fd}>&-
    _wine_env_lock_fd=
  fi
}

# Runs a command that may leave programs running after this run (the Wine server and its
# services) without the lock, so that they cannot hold the prefix for a later run.
_wine_env_unlocked() {
  (
    if [ -n "$_wine_env_lock_fd" ]; then exec {_wine_env_lock_fd}>&-; fi
    exec "$@"
  )
}

# Creates the prefix, or brings an existing one up to date with scripts/wine-test-env.reg.
_wine_env_prepare_prefix() {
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

wine_env_begin() {
  if [ "${WINE_ENV_DISPLAY:-own}" = current ] && [ -n "${DISPLAY:-}" ] && xdotool getdisplaygeometry >/dev/null 2>&1; then
    WINE_ENV_VIRTUAL=0
  else
    _wine_env_start_xvfb || return 1
  fi
  _wine_env_claim_prefix || { _wine_env_stop_xvfb; return 1; }
  _wine_env_active=1
  _wine_env_prepare_prefix || { wine_env_end; return 1; }
  if [ "${WINE_ENV_PERSISTENT:-1}" = 1 ]; then
    _wine_env_unlocked "$WS64" -p </dev/null >/dev/null 2>&1
  fi
  # Start services.exe, explorer.exe & co. now, with no inherited pipes.
  _wine_env_unlocked "$W64" wineboot </dev/null >/dev/null 2>&1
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
