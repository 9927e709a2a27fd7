// The toggle switch in a top-level window of this process: its place, state, caption,
// input, notifications and drawing. What accessibility tools see of it is read from the real
// Quarnet window, across processes (quarnet_window_test.cpp). Needs a display.
#include "imeswitch/win/toggle_switch.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <optional>
#include <vector>

#include "common/win/handles.h"
#include "imeswitch/logic/quarnet_texts.h"
#include "tests/driver/driver.h"

namespace imeswitch {
namespace {

constexpr int kToggleId = 42;
constexpr int kTrackWidth = 80;
constexpr int kTrackHeight = 30;
constexpr RECT kBounds{20, 20, 20 + 108, 20 + 30};
constexpr wchar_t kHostClass[] = L"ToggleSwitchTestHost";

// The parent's record of the WM_COMMAND notifications it got from its children.
struct Notification {
  int id;
  int code;
  HWND from;
};

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) {
    auto* heard =
        reinterpret_cast<std::vector<Notification>*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (heard != nullptr) {
      heard->push_back({LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam)});
    }
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void RegisterHostClass() {
  WNDCLASSW host{};
  host.lpfnWndProc = HostProc;
  host.hInstance = GetModuleHandleW(nullptr);
  host.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  host.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  host.lpszClassName = kHostClass;
  RegisterClassW(&host);  // a second registration fails harmlessly
}

// Handles every message waiting for this thread, posted input included.
void Pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

class ToggleSwitchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterHostClass();
    host_.reset(CreateWindowExW(0, kHostClass, L"トグル テスト", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                40, 40, 300, 120, nullptr, nullptr, GetModuleHandleW(nullptr),
                                nullptr));
    ASSERT_TRUE(host_) << "no window: is there a display?";
    SetWindowLongPtrW(host_.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&heard));
    font_.reset(CreateFontW(-15, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0,
                            0, L"Tahoma"));
    toggle =
        CreateToggleSwitch(host_.get(), kToggleId, kBounds, kTrackWidth, kTrackHeight, font_.get());
    ASSERT_NE(toggle, nullptr);
    Pump();
  }
  void TearDown() override {
    host_.reset();
    font_.reset();
  }

  // Posts a press and a release of the left button at client point (x, y) and handles them.
  void ClickAt(int x, int y, int releaseX, int releaseY) {
    PostMessageW(toggle, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    PostMessageW(toggle, WM_LBUTTONUP, 0, MAKELPARAM(releaseX, releaseY));
    Pump();
  }
  void ClickCentre() {
    RECT client;
    GetClientRect(toggle, &client);
    ClickAt(client.right / 2, client.bottom / 2, client.right / 2, client.bottom / 2);
  }
  void PressSpace() {
    PostMessageW(toggle, WM_KEYDOWN, VK_SPACE, 0x00390001);
    PostMessageW(toggle, WM_KEYUP, VK_SPACE, static_cast<LPARAM>(0xC0390001));
    Pump();
  }
  int ClicksHeard() const {
    int clicks = 0;
    for (const Notification& n : heard) {
      clicks += n.id == kToggleId && n.code == BN_CLICKED && n.from == toggle;
    }
    return clicks;
  }
  void ExpectState(bool on) const {
    EXPECT_EQ(SendMessageW(toggle, BM_GETCHECK, 0, 0), on ? BST_CHECKED : BST_UNCHECKED);
    EXPECT_EQ(driver::Text(toggle), on ? kToggleOnText : kToggleOffText);
  }

  HWND toggle = nullptr;
  std::vector<Notification> heard;

 private:
  common::UniqueFont font_;
  common::UniqueWindow host_;
};

TEST_F(ToggleSwitchTest, StandsAtTheTopLeftOfItsBoundsAsHighAsThemAndStartsOff) {
  const RECT placed = driver::RectInParent(toggle);

  EXPECT_EQ(placed.left, kBounds.left);
  EXPECT_EQ(placed.top, kBounds.top);
  EXPECT_EQ(placed.bottom, kBounds.bottom);
  ExpectState(false);
}

TEST_F(ToggleSwitchTest, StateSetFromCodeShowsInCaptionAndNotifiesNobody) {
  struct Step {
    const char* name;
    void (*set)(HWND);
    bool on;
  };
  const Step steps[] = {
      {"SetToggleOn true", [](HWND t) { SetToggleOn(t, true); }, true},
      {"the same again", [](HWND t) { SetToggleOn(t, true); }, true},
      {"BM_SETCHECK unchecked", [](HWND t) { SendMessageW(t, BM_SETCHECK, BST_UNCHECKED, 0); },
       false},
      {"BM_SETCHECK checked", [](HWND t) { SendMessageW(t, BM_SETCHECK, BST_CHECKED, 0); }, true},
      {"SetToggleOn false", [](HWND t) { SetToggleOn(t, false); }, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.set(toggle);
    Pump();
    ExpectState(step.on);
    EXPECT_EQ(ClicksHeard(), 0);
  }
}

// A click inside, which takes the focus, and the space bar while the switch has it: each press
// flips the state and notifies the parent once, of a click.
TEST_F(ToggleSwitchTest, AClickInsideAndTheSpaceBarEachToggleAndNotifyOnce) {
  struct Input {
    const char* name;
    HWND focusedBefore;
    std::function<void()> press;
  };
  const Input inputs[] = {
      {.name = "a click inside",
       .focusedBefore = GetParent(toggle),
       .press = [this] { ClickCentre(); }},
      {.name = "the space bar", .focusedBefore = toggle, .press = [this] { PressSpace(); }},
  };
  for (const Input& input : inputs) {
    SCOPED_TRACE(input.name);
    SetFocus(input.focusedBefore);
    Pump();
    ASSERT_EQ(GetFocus(), input.focusedBefore);
    heard.clear();

    input.press();
    ExpectState(true);
    EXPECT_EQ(ClicksHeard(), 1);
    EXPECT_EQ(GetFocus(), toggle);

    input.press();
    ExpectState(false);
    EXPECT_EQ(ClicksHeard(), 2);
    EXPECT_EQ(heard.size(), 2u) << "the parent heard more than the clicks";
  }
}

TEST_F(ToggleSwitchTest, ReleaseOutsideCancelsTheClick) {
  RECT client;
  GetClientRect(toggle, &client);

  ClickAt(client.right / 2, client.bottom / 2, client.right + 10, client.bottom / 2);

  ExpectState(false);
  EXPECT_EQ(ClicksHeard(), 0);
}

TEST_F(ToggleSwitchTest, DisabledSwitchTakesNoInput) {
  SetFocus(toggle);
  EnableWindow(toggle, FALSE);
  Pump();

  ClickCentre();
  PressSpace();

  EXPECT_FALSE(IsWindowEnabled(toggle));
  ExpectState(false);
  EXPECT_EQ(ClicksHeard(), 0);
}

// The switch's picture, taken with WM_PRINTCLIENT into a 32-bit bitmap of its client area.
class Snapshot {
 public:
  explicit Snapshot(HWND window) {
    GetClientRect(window, &client_);
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof(format.bmiHeader);
    format.bmiHeader.biWidth = client_.right;
    format.bmiHeader.biHeight = client_.bottom;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    dc_.reset(CreateCompatibleDC(nullptr));
    bitmap_.reset(CreateDIBSection(dc_.get(), &format, DIB_RGB_COLORS, &bits, nullptr, 0));
    selected_.emplace(dc_.get(), bitmap_.get());
    SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc_.get()), PRF_CLIENT);
  }

  COLORREF At(int x, int y) const { return GetPixel(dc_.get(), x, y); }
  // Whether any pixel in columns [left, right) has the colour.
  bool Has(COLORREF colour, int left, int right) const {
    for (int y = 0; y < client_.bottom; ++y) {
      for (int x = left; x < right; ++x) {
        if (At(x, y) == colour) return true;
      }
    }
    return false;
  }
  // Whether every pixel in columns [left, right) has the colour.
  bool Only(COLORREF colour, int left, int right) const {
    for (int y = 0; y < client_.bottom; ++y) {
      for (int x = left; x < right; ++x) {
        if (At(x, y) != colour) return false;
      }
    }
    return true;
  }
  int Width() const { return client_.right; }
  int MiddleRow() const { return client_.bottom / 2; }

 private:
  RECT client_{};
  common::UniqueMemoryDc dc_;
  common::UniqueBitmap bitmap_;
  std::optional<common::ScopedSelection> selected_;  // undone before the bitmap is deleted
};

TEST_F(ToggleSwitchTest, DrawsTheThumbAtTheEndOfItsStateAndGreysOutWhenDisabled) {
  struct Look {
    const char* name;
    bool on;
    bool enabled;
    int thumbColour;    // system colour at the thumb's end of the track
    int captionColour;  // system colour found in the caption, right of the track
  };
  const Look looks[] = {
      {"off", false, true, COLOR_WINDOWTEXT, COLOR_WINDOWTEXT},
      {"on", true, true, COLOR_HIGHLIGHTTEXT, COLOR_WINDOWTEXT},
      {"off, disabled", false, false, COLOR_BTNSHADOW, COLOR_GRAYTEXT},
      {"on, disabled", true, false, COLOR_BTNSHADOW, COLOR_GRAYTEXT},
  };
  const int leftEnd = kTrackHeight / 2;
  const int rightEnd = kTrackWidth - kTrackHeight / 2;
  for (const Look& look : looks) {
    SCOPED_TRACE(look.name);
    SetToggleOn(toggle, look.on);
    EnableWindow(toggle, look.enabled);

    const Snapshot picture(toggle);

    const int thumbX = look.on ? rightEnd : leftEnd;
    const int otherX = look.on ? leftEnd : rightEnd;
    EXPECT_EQ(picture.At(thumbX, picture.MiddleRow()), GetSysColor(look.thumbColour));
    EXPECT_NE(picture.At(otherX, picture.MiddleRow()), GetSysColor(look.thumbColour));
    EXPECT_TRUE(picture.Has(GetSysColor(look.captionColour), kTrackWidth, picture.Width()));
    // Grey text on the button face never blends into the full window-text colour.
    if (!look.enabled) {
      EXPECT_FALSE(picture.Has(GetSysColor(COLOR_WINDOWTEXT), kTrackWidth, picture.Width()));
    }
  }
}

// Given more room than it took, the switch draws nothing more: its caption was not cut off.
TEST_F(ToggleSwitchTest, IsWideEnoughForEitherCaption) {
  constexpr int kMoreRoom = 40;
  const RECT placed = driver::RectInParent(toggle);
  const int width = placed.right - placed.left;
  for (const bool on : {false, true}) {
    SCOPED_TRACE(on ? "on" : "off");
    SetToggleOn(toggle, on);
    SetWindowPos(toggle, nullptr, 0, 0, width + kMoreRoom, placed.bottom - placed.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    const Snapshot roomy(toggle);

    EXPECT_TRUE(roomy.Only(GetSysColor(COLOR_BTNFACE), width, roomy.Width()));
  }
}

}  // namespace
}  // namespace imeswitch
