// Quarnet's plain equivalent for scripts/bench.sh: Quarnet's window with its controls, captions
// and fonts, a check box standing in for the switch and the log's first text, made the
// plainest way and nothing more.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>

#include "demo/plain_window.h"
#include "imeswitch/logic/quarnet_texts.h"
#include "imeswitch/win/quarnet_layout.h"

namespace {

using imeswitch::kDesignDpi;

// The switch's stand-in: a check box as wide as the track and the wider of its two captions.
bool AddSwitch(HWND window, HFONT font) {
  const RECT bounds = imeswitch::kSwitchBounds;
  HWND button = CreateWindowExW(0, L"Button", imeswitch::kToggleOffText,
                                WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX,
                                plain::Pixels(bounds.left, kDesignDpi), plain::Pixels(bounds.top, kDesignDpi),
                                plain::Pixels(bounds.right - bounds.left, kDesignDpi),
                                plain::Pixels(bounds.bottom - bounds.top, kDesignDpi), window,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(imeswitch::kTgsQuarnet)),
                                GetModuleHandleW(nullptr), nullptr);
  if (!button) return false;
  SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  HDC dc = GetDC(button);
  const HGDIOBJ originalFont = SelectObject(dc, font);
  SIZE on{}, off{};
  GetTextExtentPoint32W(dc, imeswitch::kToggleOnText, lstrlenW(imeswitch::kToggleOnText), &on);
  GetTextExtentPoint32W(dc, imeswitch::kToggleOffText, lstrlenW(imeswitch::kToggleOffText), &off);
  SelectObject(dc, originalFont);
  ReleaseDC(button, dc);
  const int width = plain::Pixels(imeswitch::kSwitchTrack.cx, kDesignDpi) + std::max(on.cx, off.cx);
  SetWindowPos(button, HWND_TOP, 0, 0, width, plain::Pixels(bounds.bottom - bounds.top, kDesignDpi),
               SWP_NOMOVE | SWP_NOACTIVATE);
  return true;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand) {
  INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&classes);
  plain::Fonts fonts(kDesignDpi);
  const plain::WindowDesign design{L"PlainQuarnet",  imeswitch::kWindowCaption,    imeswitch::kDesignClientSize,
                                   kDesignDpi,       imeswitch::kWindowFontHeight, imeswitch::QuarnetControls()};
  HWND window = plain::CreatePlainWindow(design, fonts);
  if (!window || !AddSwitch(window, fonts.Get(imeswitch::kSwitchFontHeight))) return 1;
  SetWindowTextW(GetDlgItem(window, imeswitch::kMmMemo), imeswitch::kIntroduction);
  return plain::ShowAndRun(window, showCommand);
}
