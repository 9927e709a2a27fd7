#pragma once
#include <windows.h>

namespace common {

// Hints for controls: shown after the pointer rests 500 ms over a control, for 2500 ms,
// below the pointer, wrapped only where wider than the monitor.
class Tooltips {
 public:
  explicit Tooltips(HWND owner);
  void Add(HWND control, const wchar_t* text);

 private:
  HWND owner_;
  HWND tooltip_;  // destroyed with its owner window
};

}  // namespace common
