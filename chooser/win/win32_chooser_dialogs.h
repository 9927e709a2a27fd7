#pragma once
#include <windows.h>

#include "chooser/logic/chooser_ports.h"

namespace chooser {

// The chooser's reports, owned by its window: the application's message box captioned
// with the program's default title, and the system error box for a failed start.
class Win32ChooserDialogs : public ChooserDialogs {
 public:
  explicit Win32ChooserDialogs(HWND owner) : owner_(owner) {}
  void ShowMessage(const std::wstring& text) override;
  void ShowLaunchFailure() override;

 private:
  HWND owner_;
};

}  // namespace chooser
