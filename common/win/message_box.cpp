#include "common/win/message_box.h"

#include <commctrl.h>

#include "common/win/system_functions.h"

namespace common {
namespace {

// Centre the dialog on the work area of the monitor nearest its owner.
void CentreOnOwnersMonitor(HWND dialog, HWND owner) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  if (!GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor)) return;
  RECT box;
  GetWindowRect(dialog, &box);
  const RECT& area = monitor.rcWork;
  const int width = box.right - box.left;
  const int height = box.bottom - box.top;
  const int left = area.left + (area.right - area.left - width) / 2;
  const int top = area.top + (area.bottom - area.top - height) / 2;
  SetWindowPos(dialog, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Esc reaches a task dialog as IDCANCEL; some implementations ignore it when the dialog has
// no Cancel button, so it presses the one button instead.
LRESULT CALLBACK EscapePressesOk(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam,
                                 UINT_PTR, DWORD_PTR) {
  if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL && lParam == 0) {
    PostMessageW(dialog, TDM_CLICK_BUTTON, IDOK, 0);
    return 0;
  }
  if (message == WM_NCDESTROY) comctl::RemoveWindowSubclass(dialog, EscapePressesOk, 0);
  return comctl::DefSubclassProc(dialog, message, wParam, lParam);
}

HRESULT CALLBACK OnTaskDialogEvent(HWND dialog, UINT notification, WPARAM, LPARAM,
                                   LONG_PTR owner) {
  if (notification == TDN_CREATED) {
    CentreOnOwnersMonitor(dialog, reinterpret_cast<HWND>(owner));
    comctl::SetWindowSubclass(dialog, EscapePressesOk, 0, 0);
  }
  return S_OK;
}

}  // namespace

void ShowMessage(HWND owner, const std::wstring& title, const std::wstring& text) {
  ShowMessageWith(comctl::FindTaskDialogIndirect(), owner, title, text);
}

void ShowMessageWith(comctl::TaskDialogIndirectFunction* taskDialog, HWND owner, const std::wstring& title,
                     const std::wstring& text) {
  TASKDIALOGCONFIG config{};
  config.cbSize = sizeof(config);
  config.hwndParent = owner;
  config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION;
  config.dwCommonButtons = TDCBF_OK_BUTTON;
  config.pszWindowTitle = title.c_str();
  config.pszContent = text.c_str();
  config.nDefaultButton = IDOK;
  config.pfCallback = OnTaskDialogEvent;
  config.lpCallbackData = reinterpret_cast<LONG_PTR>(owner);
  if (!taskDialog || FAILED(taskDialog(&config, nullptr, nullptr, nullptr))) {
    // Without the task dialog: the system's own box, same caption and button.
    MessageBoxW(owner, text.c_str(), title.c_str(), MB_OK);
  }
}

void ShowErrorBox(HWND owner, const std::wstring& title, const std::wstring& text) {
  MessageBoxW(owner, text.c_str(), title.c_str(), MB_OK | MB_ICONERROR);
}

}  // namespace common
