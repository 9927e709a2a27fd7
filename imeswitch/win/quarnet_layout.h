#pragma once
#include <span>

#include "common/win/layout.h"

namespace imeswitch {

// Control ids of the Quarnet window. 1 and 2 stay free: they are IDOK and IDCANCEL. The
// numbered names are the ones the window's design gives these controls.
enum QuarnetControl : int {
  kTgsQuarnet = 101, kRbNotConfigured, kRbEnabled, kRbDisabled,
  kBtSet = 201, kMmMemo,
  kLabel1 = 301,  // heading of the switch: what it sets
  kLbOsusume,
  kLabel3,  // heading of the policy: where it comes from
  kLabel2,  // what the policy enforces
  kGroupBox1 = 401,  // the policy's three states
};

constexpr int kDesignDpi = 106;
constexpr SIZE kDesignClientSize{611, 373};
constexpr int kWindowFontHeight = 12;
constexpr const wchar_t* kWindowCaption = L"Quarnet";

// The toggle switch, which is no standard control: its place, track and caption font.
constexpr RECT kSwitchBounds{58, 64, 58 + 108, 64 + 30};
constexpr SIZE kSwitchTrack{80, 30};
constexpr int kSwitchFontHeight = 15;

// Every standard control of the window, in tab and z-order.
std::span<const common::ControlRow> QuarnetControls();

}  // namespace imeswitch
