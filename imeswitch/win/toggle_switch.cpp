#include "imeswitch/win/toggle_switch.h"

#include <windowsx.h>

#include <algorithm>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "common/win/handles.h"
#include "imeswitch/logic/quarnet_texts.h"
#include "imeswitch/win/toggle_switch_accessible.h"
#include "imeswitch/win/toggle_switch_paint.h"

namespace imeswitch {
namespace {

// What the switch keeps beside its window, which owns it from WM_NCCREATE to WM_NCDESTROY.
struct ToggleState {
  int trackWidth = 0;
  int trackHeight = 0;
  HFONT font = nullptr;  // the caller's, which it keeps alive
  const wchar_t* accessibleName = nullptr;  // the caller's, which it keeps alive; null: none
  bool on = false;
  bool mouseDown = false;  // pressed inside, the mouse captured
  bool spaceDown = false;  // space bar pressed while focused
};

ToggleState* StateOf(HWND toggle) {
  return reinterpret_cast<ToggleState*>(GetWindowLongPtrW(toggle, GWLP_USERDATA));
}

void Redraw(HWND toggle) { InvalidateRect(toggle, nullptr, FALSE); }

void ChangeState(HWND toggle, ToggleState& state, bool on) {
  if (state.on == on) return;
  state.on = on;
  SetWindowTextW(toggle, on ? kToggleOnText : kToggleOffText);
  NotifyWinEvent(EVENT_OBJECT_STATECHANGE, toggle, OBJID_CLIENT, CHILDID_SELF);
}

// A toggle by the user: the state flips first, then the parent hears of the click.
void ToggleByUser(HWND toggle, ToggleState& state) {
  ChangeState(toggle, state, !state.on);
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

// The focus mark shows, as on the native controls, only where the window's UI state shows focus
// cues (the dialog manager shows them once a key has moved the focus).
bool ShowsFocusMark(HWND toggle) {
  return GetFocus() == toggle && !(SendMessageW(toggle, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS);
}

void Paint(HWND toggle, const ToggleState& state, HDC dc) {
  ToggleLook look;
  look.on = state.on;
  look.enabled = IsWindowEnabled(toggle) != FALSE;
  look.focused = ShowsFocusMark(toggle);
  look.trackWidth = state.trackWidth;
  look.trackHeight = state.trackHeight;
  look.caption = state.on ? kToggleOnText : kToggleOffText;
  look.font = state.font;
  // The parent chooses the background as it does for every check box.
  look.background = reinterpret_cast<HBRUSH>(SendMessageW(GetParent(toggle), WM_CTLCOLORSTATIC,
                                                          reinterpret_cast<WPARAM>(dc),
                                                          reinterpret_cast<LPARAM>(toggle)));
  if (look.background == GetStockObject(NULL_BRUSH)) look.background = nullptr;
  PaintToggleSwitch(toggle, dc, look);
}

void TakeFocus(HWND toggle) {
  if (GetFocus() != toggle) SetFocus(toggle);
}

void OnMouseDown(HWND toggle, ToggleState& state) {
  TakeFocus(toggle);
  state.mouseDown = true;
  SetCapture(toggle);
}

void OnMouseUp(HWND toggle, ToggleState& state, LPARAM point) {
  if (!state.mouseDown) return;
  state.mouseDown = false;
  if (GetCapture() == toggle) ReleaseCapture();
  if (IsInside(toggle, point)) ToggleByUser(toggle, state);
}

void OnSpaceUp(HWND toggle, ToggleState& state) {
  if (!state.spaceDown) return;
  state.spaceDown = false;
  ToggleByUser(toggle, state);
}

// The check messages of a check box, answered from the switch's state.
std::optional<LRESULT> OnCheckMessage(HWND toggle, ToggleState& state, UINT message,
                                      WPARAM wParam) {
  switch (message) {
    case BM_GETCHECK:
      return state.on ? BST_CHECKED : BST_UNCHECKED;
    case BM_SETCHECK:
      ChangeState(toggle, state, wParam != BST_UNCHECKED);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_BUTTON;  // the dialog keyboard interface treats it as a check box
    default:
      return std::nullopt;
  }
}

// A click inside, the space bar or BM_CLICK toggles the switch. A disabled window gets no input
// from the system; input posted or sent to it is dropped too.
std::optional<LRESULT> OnInputMessage(HWND toggle, ToggleState& state, UINT message, WPARAM wParam,
                                      LPARAM lParam) {
  const bool enabled = IsWindowEnabled(toggle) != FALSE;
  switch (message) {
    case WM_LBUTTONDOWN:
      if (enabled) OnMouseDown(toggle, state);
      return 0;
    case WM_LBUTTONUP:
      if (enabled) OnMouseUp(toggle, state, lParam);
      return 0;
    case BM_CLICK:  // as a check box takes it: a click, which also takes the focus
      if (enabled) {
        TakeFocus(toggle);
        ToggleByUser(toggle, state);
      }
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
    default:
      return std::nullopt;
  }
}

// Painting, and the changes that call for it.
std::optional<LRESULT> OnLookMessage(HWND toggle, ToggleState& state, UINT message, WPARAM wParam,
                                     LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      const common::ScopedPaint paint(toggle);
      if (paint.get()) Paint(toggle, state, paint.get());
      return 0;
    }
    case WM_PRINTCLIENT:
      Paint(toggle, state, reinterpret_cast<HDC>(wParam));
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the paint covers everything
    case WM_SETFOCUS:
      Redraw(toggle);
      return 0;
    case WM_KILLFOCUS:
      CancelPress(toggle, state);
      Redraw(toggle);
      return 0;
    case WM_ENABLE:
      if (!wParam) CancelPress(toggle, state);
      Redraw(toggle);
      return 0;
    case WM_SETFONT:
      state.font = reinterpret_cast<HFONT>(wParam);
      if (LOWORD(lParam)) Redraw(toggle);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(state.font);
    case WM_SETTEXT:
    case WM_UPDATEUISTATE:
    case WM_SYSCOLORCHANGE:
    case WM_THEMECHANGED: {
      const LRESULT result = DefWindowProcW(toggle, message, wParam, lParam);
      Redraw(toggle);
      return result;
    }
    default:
      return std::nullopt;
  }
}

// Nothing here throws, and nothing may: the system's frames lie above this procedure.
LRESULT CALLBACK ToggleProc(HWND toggle, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  if (message == WM_NCCREATE) {
    // The window takes the state over from CreateToggleSwitch.
    auto* handedOver = static_cast<std::unique_ptr<ToggleState>*>(
        reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
    SetWindowLongPtrW(toggle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(handedOver->release()));
  }
  ToggleState* state = StateOf(toggle);
  if (state == nullptr) return DefWindowProcW(toggle, message, wParam, lParam);
  if (const auto result = OnCheckMessage(toggle, *state, message, wParam)) return *result;
  if (const auto result = OnInputMessage(toggle, *state, message, wParam, lParam)) return *result;
  if (const auto result = OnLookMessage(toggle, *state, message, wParam, lParam)) return *result;
  if (message == WM_GETOBJECT && static_cast<DWORD>(lParam) == static_cast<DWORD>(OBJID_CLIENT)) {
    if (const LRESULT answer = AnswerToggleAccessibilityRequest(toggle, wParam, state->accessibleName)) {
      return answer;
    }
  }
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(toggle, GWLP_USERDATA, 0);
    delete state;
  }
  return DefWindowProcW(toggle, message, wParam, lParam);
}

// Registered on first use; a second registration fails harmlessly.
void RegisterToggleClass() {
  WNDCLASSEXW toggleClass{};
  toggleClass.cbSize = sizeof(toggleClass);
  toggleClass.lpfnWndProc = ToggleProc;
  toggleClass.hInstance = GetModuleHandleW(nullptr);
  toggleClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  toggleClass.lpszClassName = kToggleSwitchClass;
  RegisterClassExW(&toggleClass);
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
                        HFONT font, const wchar_t* accessibleName) {
  RegisterToggleClass();
  std::unique_ptr<ToggleState> state(new (std::nothrow) ToggleState{
      .trackWidth = trackWidth, .trackHeight = trackHeight, .accessibleName = accessibleName});
  if (!state) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  const HWND toggle = CreateWindowExW(
      0, kToggleSwitchClass, kToggleOffText, WS_CHILD | WS_VISIBLE | WS_TABSTOP, bounds.left, bounds.top,
      bounds.right - bounds.left, bounds.bottom - bounds.top, parent,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), &state);
  if (toggle == nullptr) {
    const DWORD error = GetLastError();  // freeing the state may change it
    state.reset();
    SetLastError(error);
    return nullptr;
  }
  SendMessageW(toggle, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  FitToCaptions(toggle, *StateOf(toggle), font, bounds);
  return toggle;
}

bool IsToggleOn(HWND toggle) { return SendMessageW(toggle, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void SetToggleOn(HWND toggle, bool on) {
  SendMessageW(toggle, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

}  // namespace imeswitch
