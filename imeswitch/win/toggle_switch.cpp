#include "imeswitch/win/toggle_switch.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <memory>
#include <new>
#include <optional>

#include "common/win/handles.h"
#include "common/win/system_functions.h"
#include "imeswitch/win/toggle_switch_accessible.h"
#include "imeswitch/win/toggle_switch_paint.h"

namespace imeswitch {
namespace {

constexpr UINT_PTR kSubclassId = 0x7467;  // "tg"

// What the switch keeps beside its window. The button's own check state is not used: the
// button control paints itself straight to the screen whenever that changes, so the switch
// answers the check messages itself and only lets the button keep focus, font and text.
struct ToggleState {
  int trackWidth = 0;
  int trackHeight = 0;
  bool on = false;
  bool mouseDown = false;  // pressed inside, the mouse captured
  bool spaceDown = false;  // space bar pressed while focused
};

ToggleState& StateOf(DWORD_PTR data) { return *reinterpret_cast<ToggleState*>(data); }

void Redraw(HWND toggle) { InvalidateRect(toggle, nullptr, FALSE); }

// The caption is set past the button class, which would paint it at once in its own way.
void SetCaption(HWND toggle, bool on) {
  DefWindowProcW(toggle, WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>(on ? kToggleOnText : kToggleOffText));
}

void ChangeState(HWND toggle, ToggleState& state, bool on) {
  if (state.on == on) return;
  state.on = on;
  SetCaption(toggle, on);
  Redraw(toggle);
  NotifyWinEvent(EVENT_OBJECT_STATECHANGE, toggle, OBJID_CLIENT, CHILDID_SELF);
}

// A toggle by the user: the state flips first, then the parent hears of the click.
void ToggleByUser(HWND toggle) {
  SendMessageW(toggle, BM_SETCHECK, IsToggleOn(toggle) ? BST_UNCHECKED : BST_CHECKED, 0);
  SendMessageW(GetParent(toggle), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(toggle), BN_CLICKED),
               reinterpret_cast<LPARAM>(toggle));
}

bool IsInside(HWND toggle, LPARAM point) {
  RECT client;
  GetClientRect(toggle, &client);
  return PtInRect(&client, POINT{GET_X_LPARAM(point), GET_Y_LPARAM(point)}) != FALSE;
}

void CancelPress(HWND toggle, ToggleState& state) {
  state.spaceDown = false;
  if (state.mouseDown) {
    state.mouseDown = false;
    if (GetCapture() == toggle) ReleaseCapture();
  }
}

void OnPaint(HWND toggle, const ToggleState& state, HDC dc) {
  ToggleLook look;
  look.on = state.on;
  look.enabled = IsWindowEnabled(toggle) != FALSE;
  look.focused = GetFocus() == toggle;
  look.trackWidth = state.trackWidth;
  look.trackHeight = state.trackHeight;
  look.caption = state.on ? kToggleOnText : kToggleOffText;
  look.font = reinterpret_cast<HFONT>(SendMessageW(toggle, WM_GETFONT, 0, 0));
  // The parent chooses the background as it does for every check box.
  look.background = reinterpret_cast<HBRUSH>(SendMessageW(GetParent(toggle), WM_CTLCOLORSTATIC,
                                                          reinterpret_cast<WPARAM>(dc),
                                                          reinterpret_cast<LPARAM>(toggle)));
  if (look.background == GetStockObject(NULL_BRUSH)) look.background = nullptr;
  PaintToggleSwitch(toggle, dc, look);
}

void OnMouseDown(HWND toggle, ToggleState& state) {
  if (GetFocus() != toggle) SetFocus(toggle);
  state.mouseDown = true;
  SetCapture(toggle);
}

void OnMouseUp(HWND toggle, ToggleState& state, LPARAM point) {
  if (!state.mouseDown) return;
  state.mouseDown = false;
  if (GetCapture() == toggle) ReleaseCapture();
  if (IsInside(toggle, point)) ToggleByUser(toggle);
}

void OnSpaceUp(HWND toggle, ToggleState& state) {
  if (!state.spaceDown) return;
  state.spaceDown = false;
  ToggleByUser(toggle);
}

// The check messages, answered from the switch's own state.
std::optional<LRESULT> OnButtonMessage(HWND toggle, ToggleState& state, UINT message,
                                       WPARAM wParam) {
  switch (message) {
    case BM_GETCHECK:
      return state.on ? BST_CHECKED : BST_UNCHECKED;
    case BM_SETCHECK:
      ChangeState(toggle, state, wParam != BST_UNCHECKED);
      return 0;
    case BM_GETSTATE:
      return (state.on ? BST_CHECKED : BST_UNCHECKED) |
             (state.mouseDown || state.spaceDown ? BST_PUSHED : 0) |
             (GetFocus() == toggle ? BST_FOCUS : 0);
    case BM_SETSTATE:
      return 0;  // the switch has no pushed look
    default:
      return std::nullopt;
  }
}

// A click inside or the space bar toggles an enabled switch. Input posted to a disabled one
// is dropped too.
std::optional<LRESULT> OnInputMessage(HWND toggle, ToggleState& state, UINT message, WPARAM wParam,
                                      LPARAM lParam) {
  const bool enabled = IsWindowEnabled(toggle) != FALSE;
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:  // the second click of a quick pair is a click as well
      if (enabled) OnMouseDown(toggle, state);
      return 0;
    case WM_LBUTTONUP:
      if (enabled) OnMouseUp(toggle, state, lParam);
      return 0;
    case WM_CAPTURECHANGED:
      if (reinterpret_cast<HWND>(lParam) != toggle) state.mouseDown = false;
      return 0;
    case WM_KEYDOWN:
      if (wParam != VK_SPACE) return std::nullopt;
      if (enabled) state.spaceDown = true;
      return 0;
    case WM_KEYUP:
      if (wParam != VK_SPACE) return std::nullopt;
      if (enabled) OnSpaceUp(toggle, state);
      return 0;
    case WM_KILLFOCUS:
      CancelPress(toggle, state);
      Redraw(toggle);
      return 0;
    default:
      return std::nullopt;
  }
}

// Painting, and the changes that call for it. Messages on which the button class would paint
// straight to the screen are kept from it.
std::optional<LRESULT> OnLookMessage(HWND toggle, ToggleState& state, UINT message, WPARAM wParam,
                                     LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      const HDC dc = BeginPaint(toggle, &paint);
      OnPaint(toggle, state, dc);
      EndPaint(toggle, &paint);
      return 0;
    }
    case WM_PRINTCLIENT:
      OnPaint(toggle, state, reinterpret_cast<HDC>(wParam));
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the paint covers everything
    case WM_SETFOCUS:
      Redraw(toggle);
      return 0;
    case WM_ENABLE:
      if (!wParam) CancelPress(toggle, state);
      Redraw(toggle);
      return 0;
    case WM_SETTEXT:
    case WM_UPDATEUISTATE: {
      const LRESULT result = DefWindowProcW(toggle, message, wParam, lParam);
      Redraw(toggle);
      return result;
    }
    case WM_SYSCOLORCHANGE:
    case WM_THEMECHANGED:
      Redraw(toggle);
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

// Nothing here throws, and nothing may: the system's frames lie above this procedure.
LRESULT CALLBACK ToggleProc(HWND toggle, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                            DWORD_PTR data) noexcept {
  ToggleState& state = StateOf(data);
  if (const auto result = OnButtonMessage(toggle, state, message, wParam)) return *result;
  if (const auto result = OnInputMessage(toggle, state, message, wParam, lParam)) return *result;
  if (const auto result = OnLookMessage(toggle, state, message, wParam, lParam)) return *result;
  if (message == WM_GETOBJECT && static_cast<DWORD>(lParam) == static_cast<DWORD>(OBJID_CLIENT)) {
    if (const LRESULT answer = AnswerToggleAccessibilityRequest(toggle, wParam)) return answer;
  }
  if (message == WM_NCDESTROY) {
    common::comctl::RemoveWindowSubclass(toggle, ToggleProc, kSubclassId);
    delete &state;
  }
  return common::comctl::DefSubclassProc(toggle, message, wParam, lParam);
}

// Like the switch it stands for, the control takes the size of its track and wider caption.
void FitToCaptions(HWND toggle, const ToggleState& state, HFONT font, const RECT& bounds) {
  const int width =
      ToggleSwitchWidth(common::ScopedWindowDc(toggle).get(), font, state.trackWidth, state.trackHeight);
  const int height = std::max<int>(state.trackHeight, bounds.bottom - bounds.top);
  SetWindowPos(toggle, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

HWND CreateToggleSwitch(HWND parent, int id, RECT bounds, int trackWidth, int trackHeight,
                        HFONT font) {
  const HWND toggle = CreateWindowExW(
      0, L"Button", kToggleOffText, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX,
      bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top, parent,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
  if (toggle == nullptr) return nullptr;
  std::unique_ptr<ToggleState> state(new (std::nothrow) ToggleState{trackWidth, trackHeight});
  if (!state || !common::comctl::SetWindowSubclass(toggle, ToggleProc, kSubclassId,
                                                   reinterpret_cast<DWORD_PTR>(state.get()))) {
    DestroyWindow(toggle);
    return nullptr;
  }
  const ToggleState& kept = *state.release();  // the window owns it now, until WM_NCDESTROY
  SendMessageW(toggle, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  FitToCaptions(toggle, kept, font, bounds);
  return toggle;
}

bool IsToggleOn(HWND toggle) { return SendMessageW(toggle, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void SetToggleOn(HWND toggle, bool on) {
  SendMessageW(toggle, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

}  // namespace imeswitch
