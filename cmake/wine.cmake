# Wine's 64-bit loader runs the test programs of both Windows builds in one 64-bit prefix: the
# x86_64 programs directly, the i686 ones through Wine's WoW64, their 32-bit code run by qemu-i386
# (registered by scripts/install-deps.sh). /usr/bin/wine would pick the 32-bit loader once
# wine32 is installed, which wants a 32-bit prefix. The scripts take the path from this line too.
set(NIMBRA_WINE_LOADER /usr/lib/wine/wine64 CACHE FILEPATH "Wine's 64-bit loader, which runs the test programs")
if(NOT NIMBRA_WINE_LOADER)
  message(FATAL_ERROR "NIMBRA_WINE_LOADER is empty: name Wine's 64-bit loader, e.g. /usr/lib/wine/wine64")
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${NIMBRA_WINE_LOADER})
