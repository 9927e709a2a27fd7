#pragma once
#include <windows.h>

#include <string>

namespace imeswitch {

// Everything the toggle switch's picture depends on.
struct ToggleLook {
  bool on = false;
  bool enabled = true;
  bool focused = false;
  int trackWidth = 0;
  int trackHeight = 0;
  std::wstring caption;
  HFONT font = nullptr;         // null: the DC's font
  HBRUSH background = nullptr;  // null: the button face
};

// The width that holds the track, the gap after it and the wider of the two captions with
// its focus mark.
int ToggleSwitchWidth(HDC dc, HFONT font, int trackWidth, int trackHeight);

// Draws the whole client area of `toggle` into `dc`, through an off-screen bitmap.
void PaintToggleSwitch(HWND toggle, HDC dc, const ToggleLook& look);

}  // namespace imeswitch
