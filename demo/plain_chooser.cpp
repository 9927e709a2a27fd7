// The chooser's plain equivalent for scripts/bench.sh: the chooser's window with its controls,
// captions, fonts and hints, made the plainest way and nothing more.
#include <windows.h>
#include <commctrl.h>

#include "chooser/win/chooser_layout.h"
#include "demo/plain_window.h"

namespace {

// A hint for every control the chooser's hint table names, wrapped only where wider than the
// screen.
void AddHints(HWND window) {
  HWND tooltip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
  SendMessageW(tooltip, TTM_SETMAXTIPWIDTH, 0, GetSystemMetrics(SM_CXSCREEN));
  for (const chooser::Hint& hint : chooser::ChooserHints()) {
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = window;
    tool.uId = reinterpret_cast<UINT_PTR>(GetDlgItem(window, hint.controlId));
    tool.lpszText = const_cast<wchar_t*>(hint.text);
    SendMessageW(tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand) {
  INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_STANDARD_CLASSES | ICC_TAB_CLASSES};
  InitCommonControlsEx(&classes);
  plain::Fonts fonts(chooser::kDesignDpi);
  const plain::WindowDesign design{L"PlainChooser",         chooser::kWindowCaption,    chooser::kDesignClientSize,
                                   chooser::kDesignDpi,     chooser::kWindowFontHeight, chooser::ChooserControls()};
  HWND window = plain::CreatePlainWindow(design, fonts);
  if (!window) return 1;
  AddHints(window);
  return plain::ShowAndRun(window, showCommand);
}
