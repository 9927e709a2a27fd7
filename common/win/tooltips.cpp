#include "common/win/tooltips.h"

#include <commctrl.h>

namespace common {
namespace {

constexpr int kInitialDelayMs = 500;
constexpr int kShowTimeMs = 2500;

int MonitorWidth(HWND window) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
  return monitor.rcMonitor.right - monitor.rcMonitor.left;
}

}  // namespace

Tooltips::Tooltips(HWND owner)
    : owner_(owner),
      tooltip_(CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                               WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr,
                               GetModuleHandleW(nullptr), nullptr)) {
  SendMessageW(tooltip_, TTM_SETDELAYTIME, TTDT_INITIAL, kInitialDelayMs);
  SendMessageW(tooltip_, TTM_SETDELAYTIME, TTDT_AUTOPOP, kShowTimeMs);
  SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, MonitorWidth(owner));
}

void Tooltips::Add(HWND control, const wchar_t* text) {
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = owner_;
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  tool.lpszText = const_cast<wchar_t*>(text);
  SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

}  // namespace common
