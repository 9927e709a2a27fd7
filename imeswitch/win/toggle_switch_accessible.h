#pragma once
#include <windows.h>

namespace imeswitch {

// The toggle switch's answer to WM_GETOBJECT for OBJID_CLIENT: an accessible object that
// reports a check box (ROLE_SYSTEM_CHECKBUTTON), STATE_SYSTEM_CHECKED when the switch is on,
// and the switch's caption as its name. Everything else comes from the system's standard
// object for the window. Returns 0 when the object cannot be made; the caller then leaves the
// message to the default handling.
LRESULT AnswerToggleAccessibilityRequest(HWND toggle, WPARAM wParam);

}  // namespace imeswitch
