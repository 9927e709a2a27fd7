# shellcheck shell=bash disable=SC2034  # sets variables for the script that sources it
# The start that the scripts here share. A script begins with
#
#   source "$(dirname "$0")/common.sh" && script_start || exit 1
#
# which makes the repository's root the current folder and installs the Debian packages that
# are missing. Afterwards: `root`, `jobs` (the processors to build with), NIMBRA_WINE_LOADER
# (Wine's 64-bit loader, exported) and `configure_preset PRESET`.

if [ -z "${_nimbra_common_loaded:-}" ]; then
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  jobs=$(nproc 2>/dev/null || echo 2)

  # Wine's loader runs the programs and tests of both Windows builds, here and as the toolchains'
  # emulator. Its path is kept in one place, cmake/wine.cmake; set NIMBRA_WINE_LOADER to use
  # another Wine.
  if [ -z "${NIMBRA_WINE_LOADER:-}" ]; then
    NIMBRA_WINE_LOADER=$(sed -n 's/^set(NIMBRA_WINE_LOADER \([^ ]*\) CACHE .*/\1/p' "$root/cmake/wine.cmake")
  fi
  if [ -z "$NIMBRA_WINE_LOADER" ]; then
    echo "common.sh: no path of Wine's loader in cmake/wine.cmake (line set(NIMBRA_WINE_LOADER ...))" >&2
    return 1
  fi
  export NIMBRA_WINE_LOADER

  script_start() {
    cd "$root" && bash scripts/install-deps.sh
  }

  # Configures a build preset. Always run: it is quick when nothing changed, and it mends a
  # build folder whose first configure failed half-way.
  configure_preset() {
    case $1 in
      win64 | win32) cmake --preset "$1" -DNIMBRA_WINE_LOADER="$NIMBRA_WINE_LOADER" ;;
      *) cmake --preset "$1" ;;
    esac
  }
  _nimbra_common_loaded=1
fi
