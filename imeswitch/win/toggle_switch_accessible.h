#pragma once
#include <windows.h>


namespace imeswitch {

// The toggle switch's answer to WM_GETOBJECT (`wParam`) for OBJID_CLIENT: what a native check box
// shows accessibility tools, with `name` (what the switch sets; null: the standard name) as its
// name: ROLE_SYSTEM_CHECKBUTTON; checked when on, focusable while enabled, focused, unavailable
// when disabled; the default action that says
// what doing it does next, "オンにする" or "オフにする", and doing it clicks the switch by BM_CLICK
// as a check box's does. Everything else comes from the system's standard object for the
// window. Returns 0 when the object cannot be made; the caller then leaves the message to the
// default handling.
LRESULT AnswerToggleAccessibilityRequest(HWND toggle, WPARAM wParam, const wchar_t* name) noexcept;

}  // namespace imeswitch
