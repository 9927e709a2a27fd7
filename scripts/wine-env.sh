# shellcheck shell=bash disable=SC2034  # sets variables for the script that sources it
# One X display and one Wine prefix for one run of Windows programs under Wine: the tests, the
# demo, the benchmark and the screenshots.
#
#   source scripts/wine-env.sh || exit 1
#   "$W64" program.exe ...           # or ctest, which uses the same environment
#   wine_env_end                     # ends the Wine server and the virtual display
#
# A run holds the prefix alone: a second run of the same prefix waits for it. Taking the prefix
# ends what an earlier run left running in it (the demo returns with its programs still up) and
# puts back what a test killed half-way leaves in its registry (scripts/wine-reset.reg).
#
# Settings (environment, all optional):
#   WINEPREFIX          the prefix; default build/wineprefix in the repository. Made on first use
#                       (about 20 s) with the fonts of scripts/wine-test-env.reg, or copied from
#                       WINE_ENV_TEMPLATE, a ready prefix, when that is set.
#   WINE_ENV_DISPLAY    "own" (default): a new virtual display (Xvfb) on a free number.
#                       "current": $DISPLAY when it can be opened, else a new Xvfb.
#   WINE_ENV_PERSISTENT 1 (default): the Wine server stays up between programs until wine_env_end.
#                       0: it ends a few seconds after the last program (wine_env_wait_programs).
#   WINE_ENV_LOCK_WAIT  how long to wait for another run of the prefix, in seconds (600).
# Afterwards: WINEPREFIX, DISPLAY, WINEDEBUG, WINEDLLOVERRIDES and LANG are exported; W64 and WS64
# name Wine's 64-bit loader and its server; WINE_ENV_VIRTUAL is 1 when the display is our own Xvfb.
# Wine's background programs (services.exe, explorer.exe ...) inherit the output of the program
# that starts them and live as long as the server, so they are started here with their output on
# /dev/null: a pipe around a later command still ends.

# shellcheck source=scripts/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh" || return 1
export WINEPREFIX=${WINEPREFIX:-$root/build/wineprefix}
# No Mono or Gecko prompt, and no debugger: a crashing program ends instead of waiting in winedbg.
# Wine's error lines stay on, so that the log says why a program could not start.
export WINEDEBUG=fixme-all WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d" LANG=C.UTF-8
W64=$NIMBRA_WINE_LOADER
WS64=$(dirname "$NIMBRA_WINE_LOADER")/wineserver64
WINE_ENV_XVFB_PID=
WINE_ENV_VIRTUAL=0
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

_wine_env_stop_xvfb() {
  if [ -n "$WINE_ENV_XVFB_PID" ]; then
    kill "$WINE_ENV_XVFB_PID" 2>/dev/null
    wait "$WINE_ENV_XVFB_PID" 2>/dev/null
    WINE_ENV_XVFB_PID=
  fi
}

# A virtual display of our own.
_wine_env_start_xvfb() {
  if ! start_xvfb; then
    _wine_env_msg "Xvfb could not start"
    return 1
  fi
  WINE_ENV_XVFB_PID=$xvfb_pid
  export DISPLAY=$xvfb_display
  WINE_ENV_VIRTUAL=1
}

# The lock on a file beside the prefix, which the system releases when the run ends, however it
# ends. Its descriptor is close-on-exec, so that no program of the run inherits it: a Wine
# program left running never keeps the prefix from the next run.
_wine_env_claim_prefix() {
  if ! enable -f /usr/lib/bash/fdflags fdflags 2>/dev/null; then
    _wine_env_msg "bash's loadable builtin fdflags is missing (package bash-builtins; scripts/install-deps.sh)"
    return 1
  fi
  mkdir -p "$(dirname "$WINEPREFIX")"
  exec {_wine_env_lock_fd}>>"${WINEPREFIX%/}.lock" || return 1
  if ! flock -n "$_wine_env_lock_fd"; then
    _wine_env_msg "prefix $WINEPREFIX is in use by another run; waiting for it"
    if ! flock -w "${WINE_ENV_LOCK_WAIT:-600}" "$_wine_env_lock_fd"; then
      _wine_env_msg "gave up waiting for $WINEPREFIX"
      _wine_env_release_prefix
      return 1
    fi
  fi
  # flock, a program, needs the descriptor; none of the programs after it may inherit it.
  fdflags -s +cloexec "$_wine_env_lock_fd"
  # No run uses the prefix now, so a server still up is a leftover: end it with its programs.
  "$WS64" -k >/dev/null 2>&1 || true
}

_wine_env_release_prefix() {
  if [ -n "$_wine_env_lock_fd" ]; then
    exec {_wine_env_lock_fd}>&-
    _wine_env_lock_fd=
  fi
}

# Makes the prefix, or brings an existing one up to date with scripts/wine-test-env.reg.
_wine_env_set_up_prefix() {
  local reg=$root/scripts/wine-test-env.reg marker=$WINEPREFIX/.test-env-applied stamp font
  stamp=$(md5sum <"$reg" | cut -d' ' -f1)
  if [ ! -f "$WINEPREFIX/system.reg" ] && [ -n "${WINE_ENV_TEMPLATE:-}" ]; then
    _wine_env_msg "copying Wine prefix $WINE_ENV_TEMPLATE to $WINEPREFIX"
    flock "${WINE_ENV_TEMPLATE%/}.lock" cp -a "$WINE_ENV_TEMPLATE" "$WINEPREFIX" || return 1
  fi
  if [ -f "$marker" ] && [ "$(cat "$marker")" = "$stamp" ]; then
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
     ! grep -q 'FontLink\\\\SystemLink' "$WINEPREFIX/system.reg"; then
    _wine_env_msg "the font settings did not reach the registry of $WINEPREFIX"
    return 1
  fi
  echo "$stamp" >"$marker"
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
  _wine_env_set_up_prefix || { wine_env_end; return 1; }
  if [ "${WINE_ENV_PERSISTENT:-1}" = 1 ]; then
    "$WS64" -p </dev/null >/dev/null 2>&1
  fi
  "$W64" regedit /S "$(to_win_path "$root/scripts/wine-reset.reg")" </dev/null >/dev/null 2>&1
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
