// Quarnet: shows and changes the two registry values that decide whether the previous
// version of the Microsoft IME is used.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include "common/win/main_window.h"
#include "imeswitch/win/uQuarnet.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand) {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);

  imeswitch::TfQuarnet window;
  int exitCode = 1;  // no window could be made
  if (window.Create()) {
    ShowWindow(window.Handle(), common::InitialShowCommand(showCommand));
    exitCode = common::RunMessageLoop(window.Handle());
  }
  CoUninitialize();
  return exitCode;
}
