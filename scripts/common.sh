# shellcheck shell=bash disable=SC2034  # sets variables for the script that sources it
# The start that the scripts here share. A script begins with
#
#   source "$(dirname "$0")/common.sh" && script_start || exit 1
#
# which makes the repository's root the current folder and installs the Debian packages that
# are missing. Afterwards: `root`, `jobs` (the processors to build with), NIMBRA_WINE_LOADER
# (Wine's 64-bit loader). A build folder that the scripts make is built with Ninja
# (CMAKE_GENERATOR, unless set already); one made before keeps its generator.

if [ -z "${_nimbra_common_loaded:-}" ]; then
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  jobs=$(nproc 2>/dev/null || echo 2)
  export CMAKE_GENERATOR=${CMAKE_GENERATOR:-Ninja}

  # Wine's 64-bit loader, which the scripts run Wine's tools with, from cmake/wine.cmake.
  NIMBRA_WINE_LOADER=$(sed -n 's/^set(NIMBRA_WINE_LOADER_x86_64 \(.*\))$/\1/p' "$root/cmake/wine.cmake")
  if [ -z "$NIMBRA_WINE_LOADER" ]; then
    echo "common.sh: no line set(NIMBRA_WINE_LOADER_x86_64 ...) in cmake/wine.cmake" >&2
    return 1
  fi

  script_start() {
    cd "$root" && bash scripts/install-deps.sh
  }

  # Starts Xvfb on a free display number and returns once it accepts clients, which is when it
  # writes that number to its -displayfd. Sets xvfb_pid and xvfb_display (":N"); returns 1, with
  # xvfb_display empty, when it did not start within 10 s. The number comes through a FIFO, so
  # the read waits for it, or for Xvfb to end without writing one.
  start_xvfb() {
    local fifo n=
    xvfb_display=
    fifo=$(mktemp -u) && mkfifo "$fifo" || return 1
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" </dev/null >/dev/null 2>&1 &
    xvfb_pid=$!
    read -r -t 10 n <"$fifo"
    rm -f "$fifo"
    n=${n//[^0-9]/}
    if [ -z "$n" ]; then
      kill "$xvfb_pid" 2>/dev/null
      wait "$xvfb_pid" 2>/dev/null
      return 1
    fi
    xvfb_display=:$n
  }
  _nimbra_common_loaded=1
fi
