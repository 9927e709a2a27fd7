#!/bin/bash
# Installs the Debian 12 packages that building and testing need, and only those missing.
# Quick when everything is there: one dpkg-query, no apt-get.
set -euo pipefail

packages=(
  cmake make g++                      # the native build and its unit tests
  libgtest-dev                        # GoogleTest sources in /usr/src/googletest
  g++-mingw-w64-x86-64                # the win64 build (posix thread model)
  g++-mingw-w64-i686                  # the win32 release build
  wine64 fonts-wine                   # running the x86_64 programs; marlett.ttf for captions
  xvfb fonts-ipafont-gothic           # a virtual display; the Japanese Gothic linked to Tahoma
  imagemagick xdotool                 # screenshots; display checks
  file                                # the release check reads the exe types
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "install-deps: run as root to install ${missing[*]}" >&2; exit 1; }
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q "${missing[@]}"
