// NimbraChooser: picks one of Nimbra's ready-made setting files, puts it in place and
// starts the remapper.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include "chooser/win/uNimbraChooser.h"
#include "common/win/main_window.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand) {
  // The shell calls want COM on the GUI thread.
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);

  chooser::TfChooser window;
  int exitCode = 1;  // no window could be made
  if (window.Create()) {
    ShowWindow(window.Handle(), common::InitialShowCommand(showCommand));
    exitCode = common::RunMessageLoop(window.Handle());
  }
  CoUninitialize();
  return exitCode;
}
