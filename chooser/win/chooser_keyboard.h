#pragma once
#include <windows.h>

#include "common/win/layout.h"

// The chooser's keyboard rules beyond the dialog manager's: the arrow keys move the focus
// among the windowed controls that share the focused one's parent in the design (the push
// buttons and group boxes of the window, or the radio buttons of one group box), in tab
// order, wrapping, tab stops or not, the hidden group passed by.
namespace chooser {

// Where an arrow key moves the focus from `focused`, one of the window's controls: the next
// (forward) or previous control of its ring that is visible and enabled. Null when `focused`
// belongs to no ring, or is the only one of its ring that can take the focus.
HWND ArrowTarget(const common::ControlLayout& controls, HWND focused, bool forward) noexcept;

// Where Tab (or Shift+Tab) moves the focus from a group box, which only the arrow keys give
// it: on from the group box's place in the tab order, just before its radio buttons. Null
// when `focused` is no group box that holds radio buttons.
HWND TabTargetFromGroupBox(HWND window, const common::ControlLayout& controls, HWND focused,
                           bool backward) noexcept;

// On Windows a radio button that gains the focus while unchecked reports a click
// (BN_CLICKED) from inside its WM_SETFOCUS, whether Tab, an arrow key or a mouse press brought
// the focus (Wine's buttons do not).
// From now on `arriving` counts the focus arrivals of `radio` under way, so that its window
// can drop those reports. Throws when the radio button cannot be watched.
void WatchFocusArrivals(HWND radio, int& arriving);

}  // namespace chooser
