// Starts a program, waits until its window has shown and painted, and saves what the screen
// shows of that window as a .bmp. Used by scripts/screenshots.sh for the pictures in docs/.
//
//   snap PROGRAM.exe WINDOW-CLASS OUT.bmp
#include <cstdio>

#include "tests/driver/driver.h"

int wmain(int argc, wchar_t** argv) {
  if (argc != 4) {
    std::fputs("usage: snap PROGRAM.exe WINDOW-CLASS OUT.bmp\n", stderr);
    return 2;
  }
  try {
    driver::Program program = driver::Program::Start(argv[1]);
    HWND window = program.MainWindow(argv[2]);
    if (!window) {
      std::fputs("snap: the window did not show\n", stderr);
      return 1;
    }
    SetForegroundWindow(window);
    Sleep(1500);  // let it paint and the start-up phase end
    const bool saved = driver::SaveWindowImage(window, argv[3]);
    driver::Close(window);
    program.WaitForExit(5000);
    return saved ? 0 : 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "snap: %s\n", error.what());
    return 1;
  }
}
