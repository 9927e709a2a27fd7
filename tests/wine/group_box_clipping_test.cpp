// The chooser's controls that lie in a group box are cut at the inside of the box's frame,
// while every control stays a child of the window at its designed place.
#include <gtest/gtest.h>

#include "chooser/win/chooser_layout.h"
#include "driver.h"

namespace {

using namespace driver;

// What shows of a control, in its parent's client coordinates: its rectangle, cut to its
// window region when it has one.
RECT VisiblePart(HWND control) {
  RECT rect = RectInParent(control);
  RECT region;
  if (GetWindowRgnBox(control, &region) != ERROR) {
    OffsetRect(&region, rect.left, rect.top);
    IntersectRect(&rect, &rect, &region);
  }
  return rect;
}

bool Contains(const RECT& outer, const RECT& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

class GroupBoxClippingTest : public testing::TestWithParam<DWORD> {};

TEST_P(GroupBoxClippingTest, WhatShowsOfABoxedControlEndsInsideTheFrame) {
  ScopedDpi density(GetParam());
  TempFolder folder(L"clipping");
  const std::wstring exe = folder.Sub(L"NimbraChooser.exe");
  ASSERT_TRUE(CopyFile(DistDir() + L"NimbraChooser.exe", exe));
  Program program = Program::Start(exe);
  HWND window = program.MainWindow(L"TfChooser");
  ASSERT_NE(window, nullptr);

  const int edge = GetSystemMetrics(SM_CXEDGE);
  for (const common::ControlSpec& spec : chooser::ChooserControls()) {
    if (spec.parentId == 0 || !spec.visible) continue;
    HWND control = FindChildById(window, spec.id);
    ASSERT_EQ(GetParent(control), window) << "every control is a child of the window";
    RECT inside = RectInParent(FindChildById(window, spec.parentId));
    InflateRect(&inside, -edge, -edge);
    const RECT visible = VisiblePart(control);
    EXPECT_TRUE(Contains(inside, visible)) << ToUtf8(Text(control));
  }
  // Both choices of 句読点設定 reach past its right edge by design, and are cut there.
  const RECT box = RectInParent(FindChildById(window, chooser::kGroupBox4));
  for (int choice : {1, 2}) {
    const RECT radio = RectInParent(FindChildById(window, chooser::RadioId(7, choice)));
    EXPECT_GT(radio.right, box.right) << "the radio button keeps its designed size";
  }
}

INSTANTIATE_TEST_SUITE_P(Densities, GroupBoxClippingTest, testing::Values(96, 144),
                         [](const testing::TestParamInfo<DWORD>& info) {
                           return "Dpi" + std::to_string(info.param);
                         });

}  // namespace
