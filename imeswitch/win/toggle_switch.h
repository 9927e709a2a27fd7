#pragma once
#include <windows.h>

namespace imeswitch {

// The toggle switch: a control of its own window class, which owns its state, input, painting
// and accessibility object. It draws itself as a rounded track with a thumb (right end on,
// left end off) and the state caption to its right. Its window text is "オン" or "オフ" after
// its state; it answers a check box's BM_GETCHECK, BM_SETCHECK and BM_CLICK. A click inside it
// (where the mouse message says), the space bar while it has the focus or BM_CLICK flips the
// state and then sends WM_COMMAND/BN_CLICKED to the parent; setting the state from code
// notifies nobody. Either way accessibility tools hear EVENT_OBJECT_STATECHANGE. Disabled
// (EnableWindow) it takes no input and is drawn in the button-shadow colour with a grey
// caption. Its focus mark shows while it has the focus where the window's UI state shows focus
// cues. Accessibility tools see a check box (toggle_switch_accessible.h) named after what it
// switches. Its two captions are kToggleOnText and kToggleOffText (quarnet_texts.h).

// The switch's window class.
inline constexpr wchar_t kToggleSwitchClass[] = L"NimbraToggleSwitch";

// Creates the switch, off, as a child of `parent` with control id `id`, at the top-left corner
// of `bounds` (parent client coordinates) and as high as `bounds`. The track is
// trackWidth × trackHeight pixels at the left, centred vertically; the caption uses `font`,
// which the caller keeps alive. The switch makes itself as wide as its track and wider
// caption need. `accessibleName` names the setting it switches to accessibility tools (null: the
// standard name); the caller keeps it alive. Null on failure, with the system's error code
// (GetLastError).
[[nodiscard]] HWND CreateToggleSwitch(HWND parent, int id, RECT bounds, int trackWidth, int trackHeight,
                                      HFONT font, const wchar_t* accessibleName);

[[nodiscard]] bool IsToggleOn(HWND toggle);

// Sets the state without notifying the parent; the same state again changes nothing.
void SetToggleOn(HWND toggle, bool on);

}  // namespace imeswitch
