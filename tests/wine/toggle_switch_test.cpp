// The toggle switch in a top-level window of this process: its state, caption, input,
// notifications, drawing and what accessibility tools see. Needs a display.
#include "imeswitch/win/toggle_switch.h"

#include <gtest/gtest.h>
#include <oleacc.h>
#include <windows.h>
#include <wrl/client.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "accessibility.h"
#include "common/win/handles.h"

namespace imeswitch {
namespace {

using Microsoft::WRL::ComPtr;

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

std::wstring TextOf(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

class ToggleSwitchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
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
    CoUninitialize();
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
    EXPECT_EQ(IsToggleOn(toggle), on);
    EXPECT_EQ(SendMessageW(toggle, BM_GETCHECK, 0, 0), on ? BST_CHECKED : BST_UNCHECKED);
    EXPECT_EQ(TextOf(toggle), on ? L"オン" : L"オフ");
  }

  int WidestCaption() const {
    const HDC dc = GetDC(toggle);
    const HGDIOBJ previous = SelectObject(dc, font_.get());
    int widest = 0;
    for (const std::wstring_view caption : {L"オン", L"オフ"}) {
      SIZE extent{};
      GetTextExtentPoint32W(dc, caption.data(), static_cast<int>(caption.size()), &extent);
      widest = std::max(widest, static_cast<int>(extent.cx));
    }
    SelectObject(dc, previous);
    ReleaseDC(toggle, dc);
    return widest;
  }

  HWND toggle = nullptr;
  std::vector<Notification> heard;

 private:
  common::UniqueFont font_;
  common::UniqueWindow host_;
};

TEST_F(ToggleSwitchTest, IsAFocusableCheckBoxChildThatStartsOff) {
  wchar_t className[16] = {};
  GetClassNameW(toggle, className, 16);
  EXPECT_STREQ(className, L"Button");
  const LONG_PTR style = GetWindowLongPtrW(toggle, GWL_STYLE);
  EXPECT_EQ(style & BS_TYPEMASK, BS_AUTOCHECKBOX);
  EXPECT_TRUE(style & WS_TABSTOP);
  EXPECT_TRUE(style & WS_CHILD);
  EXPECT_EQ(GetDlgCtrlID(toggle), kToggleId);
  RECT inParent;
  GetWindowRect(toggle, &inParent);
  MapWindowPoints(nullptr, GetParent(toggle), reinterpret_cast<POINT*>(&inParent), 2);
  EXPECT_EQ(inParent.left, kBounds.left);
  EXPECT_EQ(inParent.top, kBounds.top);
  EXPECT_EQ(inParent.bottom, kBounds.bottom);
  EXPECT_GE(inParent.right - inParent.left, kTrackWidth + WidestCaption())
      << "the caption does not fit beside the track";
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

TEST_F(ToggleSwitchTest, ClickInsideTogglesTakesFocusAndNotifiesOnce) {
  ClickCentre();
  ExpectState(true);
  EXPECT_EQ(ClicksHeard(), 1);
  EXPECT_EQ(GetFocus(), toggle);

  ClickCentre();
  ExpectState(false);
  EXPECT_EQ(ClicksHeard(), 2);
  EXPECT_EQ(heard.size(), 2u) << "the parent heard more than the clicks";
}

TEST_F(ToggleSwitchTest, ReleaseOutsideCancelsTheClick) {
  RECT client;
  GetClientRect(toggle, &client);

  ClickAt(client.right / 2, client.bottom / 2, client.right + 10, client.bottom / 2);

  ExpectState(false);
  EXPECT_EQ(ClicksHeard(), 0);
}

TEST_F(ToggleSwitchTest, SpaceTogglesWhileFocused) {
  SetFocus(toggle);
  Pump();

  PressSpace();
  ExpectState(true);
  EXPECT_EQ(ClicksHeard(), 1);

  PressSpace();
  ExpectState(false);
  EXPECT_EQ(ClicksHeard(), 2);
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

void DeleteMemoryDc(HDC dc) { DeleteDC(dc); }

// The switch's picture, taken with WM_PRINTCLIENT.
class Snapshot {
 public:
  explicit Snapshot(HWND window) {
    GetClientRect(window, &client_);
    const HDC screen = GetDC(window);
    dc_.reset(CreateCompatibleDC(screen));
    bitmap_.reset(CreateCompatibleBitmap(screen, client_.right, client_.bottom));
    ReleaseDC(window, screen);
    previous_ = SelectObject(dc_.get(), bitmap_.get());
    SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc_.get()), PRF_CLIENT);
  }
  Snapshot(const Snapshot&) = delete;
  Snapshot& operator=(const Snapshot&) = delete;
  ~Snapshot() { SelectObject(dc_.get(), previous_); }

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
  int Width() const { return client_.right; }
  int MiddleRow() const { return client_.bottom / 2; }

 private:
  RECT client_{};
  common::UniqueHandle<HDC, DeleteMemoryDc> dc_;
  common::UniqueHandle<HBITMAP, common::DeleteGdiObject> bitmap_;
  HGDIOBJ previous_ = nullptr;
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

TEST_F(ToggleSwitchTest, AccessibilityToolsSeeACheckBoxWithItsStateAndCaption) {
  struct Case {
    const char* name;
    bool on;
    bool enabled;
    bool focused;
  };
  const Case cases[] = {
      {"off", false, true, false},
      {"on, focused", true, true, true},
      {"on, disabled", true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EnableWindow(toggle, c.enabled);
    SetToggleOn(toggle, c.on);
    SetFocus(c.focused ? toggle : GetParent(toggle));
    Pump();

    const AccessibleView view = AskAccessibility(toggle);

    EXPECT_EQ(view.role, ROLE_SYSTEM_CHECKBUTTON);
    EXPECT_EQ(view.name, c.on ? L"オン" : L"オフ");
    EXPECT_EQ((view.state & STATE_SYSTEM_CHECKED) != 0, c.on);
    EXPECT_EQ((view.state & STATE_SYSTEM_UNAVAILABLE) != 0, !c.enabled);
    EXPECT_EQ((view.state & STATE_SYSTEM_FOCUSED) != 0, c.focused);
  }
}

}  // namespace
}  // namespace imeswitch
