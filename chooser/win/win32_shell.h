#pragma once
#include <windows.h>

#include "chooser/logic/chooser_ports.h"

namespace chooser {

// ShellExecuteW on behalf of the chooser's window.
class Win32Shell : public Shell {
 public:
  explicit Win32Shell(HWND owner) : owner_(owner) {}
  std::uintptr_t Execute(const ShellRequest& request) override;

 private:
  HWND owner_;
};

}  // namespace chooser
