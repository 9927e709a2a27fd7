// The toggle switch in a top-level window of this process: its place, state, caption,
// input, notifications, drawing, and what accessibility tools see of it and do with it. The
// real Quarnet window shows them the same across processes (quarnet_window_test.cpp). Needs a
// display.
#include "imeswitch/win/toggle_switch.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <optional>
#include <vector>

#include "accessibility.h"
#include "common/win/application.h"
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
constexpr wchar_t kName[] = L"テストの設定を使う";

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
        CreateToggleSwitch(host_.get(), kToggleId, kBounds, kTrackWidth, kTrackHeight, font_.get(), kName);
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
  void SendClick() { SendMessageW(toggle, BM_CLICK, 0, 0); }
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

// A click inside and BM_CLICK, which take the focus, and the space bar while the switch has it:
// each flips the state and notifies the parent once, of a click.
TEST_F(ToggleSwitchTest, AClickInsideTheSpaceBarAndBmClickEachToggleAndNotifyOnce) {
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
      {.name = "BM_CLICK", .focusedBefore = GetParent(toggle), .press = [this] { SendClick(); }},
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
  SendClick();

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
  bool operator==(const Snapshot& other) const {
    if (!EqualRect(&client_, &other.client_)) return false;
    for (int y = 0; y < client_.bottom; ++y) {
      for (int x = 0; x < client_.right; ++x) {
        if (At(x, y) != other.At(x, y)) return false;
      }
    }
    return true;
  }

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

// The window's UI state as the switch asks for it (WM_QUERYUISTATE), answered here: Wine keeps no
// UI state and answers 0, focus cues shown, whatever the window was told.
class ScopedUiState {
 public:
  ScopedUiState(HWND control, LRESULT state) : control_(control), state_(state) {
    EXPECT_TRUE(SetWindowSubclass(control_, Answer, kSubclass, reinterpret_cast<DWORD_PTR>(&state_)));
  }
  ~ScopedUiState() { RemoveWindowSubclass(control_, Answer, kSubclass); }
  ScopedUiState(const ScopedUiState&) = delete;
  ScopedUiState& operator=(const ScopedUiState&) = delete;

 private:
  static constexpr UINT_PTR kSubclass = 0x7569;
  static LRESULT CALLBACK Answer(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                 DWORD_PTR state) {
    if (message == WM_QUERYUISTATE) return *reinterpret_cast<const LRESULT*>(state);
    return DefSubclassProc(window, message, wParam, lParam);
  }

  HWND control_;
  LRESULT state_;
};

// As on the native controls, the focus mark shows only while the switch has the focus and the
// window's UI state shows focus cues; a change of the UI state draws the switch again.
TEST_F(ToggleSwitchTest, TheFocusMarkShowsOnlyWithTheFocusWhereTheUiStateShowsFocusCues) {
  struct Case {
    const char* name;
    bool focused;
    LRESULT uiState;
    bool mark;
  };
  const Case cases[] = {
      {"not focused, cues shown", false, 0, false},
      {"focused, cues shown", true, 0, true},
      {"focused, cues hidden", true, UISF_HIDEFOCUS, false},
      {"focused, cues hidden and accelerators too", true, UISF_HIDEFOCUS | UISF_HIDEACCEL, false},
      {"focused, only accelerators hidden", true, UISF_HIDEACCEL, true},
  };
  SetFocus(GetParent(toggle));
  const Snapshot unmarked(toggle);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScopedUiState uiState(toggle, c.uiState);
    SetFocus(c.focused ? toggle : GetParent(toggle));
    ASSERT_EQ(GetFocus() == toggle, c.focused);
    UpdateWindow(toggle);

    SendMessageW(toggle, WM_UPDATEUISTATE, MAKEWPARAM(UIS_INITIALIZE, 0), 0);

    RECT invalid{};
    EXPECT_TRUE(GetUpdateRect(toggle, &invalid, FALSE)) << "not drawn again for the new UI state";
    EXPECT_EQ(!(Snapshot(toggle) == unmarked), c.mark);
  }
}

// What a screen reader reads and voice control names, as of a native check box: the name of
// what it switches, the role, the states and the default action that says what doing it does.
TEST_F(ToggleSwitchTest, AccessibilityToolsMeetACheckBoxNamedAfterWhatItSwitches) {
  const common::ComApartment com;
  ASSERT_TRUE(com.Initialised());
  struct Case {
    const char* name;
    bool on;
    bool enabled;
    bool focused;
    LONG state;
    const wchar_t* action;
  };
  const Case cases[] = {
      {"off", false, true, false, STATE_SYSTEM_FOCUSABLE, kToggleTurnOnAction},
      {"on, focused", true, true, true, STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_CHECKED | STATE_SYSTEM_FOCUSED,
       kToggleTurnOffAction},
      {"off, focused", false, true, true, STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED, kToggleTurnOnAction},
      {"on, disabled", true, false, false, STATE_SYSTEM_CHECKED | STATE_SYSTEM_UNAVAILABLE,
       kToggleTurnOffAction},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EnableWindow(toggle, c.enabled);
    SetToggleOn(toggle, c.on);
    SetFocus(c.focused ? toggle : GetParent(toggle));

    const AccessibleView seen = AskAccessibility(toggle);

    EXPECT_EQ(seen.role, ROLE_SYSTEM_CHECKBUTTON);
    EXPECT_EQ(seen.name, kName);
    EXPECT_EQ(seen.state, c.state);
    EXPECT_EQ(seen.defaultAction, c.action);
  }
}

// A screen reader's "activate" clicks the switch as BM_CLICK does, once the tool's call has
// returned: it takes the focus, flips the state and the parent hears of one click. Disabled, the
// switch takes none.
TEST_F(ToggleSwitchTest, TheDefaultActionClicksTheSwitchAfterTheCallReturns) {
  const common::ComApartment com;
  ASSERT_TRUE(com.Initialised());
  SetFocus(GetParent(toggle));

  ASSERT_EQ(DoDefaultAction(toggle), S_OK);
  ExpectState(false);
  EXPECT_EQ(ClicksHeard(), 0) << "the click ran inside the tool's call";
  Pump();
  ExpectState(true);
  EXPECT_EQ(ClicksHeard(), 1);
  EXPECT_EQ(GetFocus(), toggle);

  ASSERT_EQ(DoDefaultAction(toggle), S_OK);
  Pump();
  ExpectState(false);
  EXPECT_EQ(ClicksHeard(), 2);

  EnableWindow(toggle, FALSE);
  DoDefaultAction(toggle);
  Pump();
  ExpectState(false);
  EXPECT_EQ(ClicksHeard(), 2);
}

// The state changes that accessibility tools hear of (EVENT_OBJECT_STATECHANGE), so that a screen
// reader says the new state: each change, by the user or from code, and nothing when the state
// stays.
int stateChangesHeard = 0;
HWND stateChangesOf = nullptr;

void CALLBACK CountStateChange(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child,
                               DWORD, DWORD) {
  if (event == EVENT_OBJECT_STATECHANGE && window == stateChangesOf && object == OBJID_CLIENT &&
      child == CHILDID_SELF) {
    ++stateChangesHeard;
  }
}

TEST_F(ToggleSwitchTest, AccessibilityToolsHearOfEveryChangeOfState) {
  stateChangesHeard = 0;
  stateChangesOf = toggle;
  const HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_STATECHANGE, EVENT_OBJECT_STATECHANGE, nullptr,
                                             CountStateChange, GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
  ASSERT_NE(hook, nullptr);
  struct Step {
    const char* name;
    std::function<void()> act;
    int heard;  // so far
  };
  const Step steps[] = {
      {"a click", [this] { ClickCentre(); }, 1},
      {"the space bar", [this] { PressSpace(); }, 2},
      {"BM_CLICK", [this] { SendClick(); }, 3},
      {"set from code", [this] { SetToggleOn(toggle, !IsToggleOn(toggle)); }, 4},
      {"set from code to the state it has", [this] { SetToggleOn(toggle, IsToggleOn(toggle)); }, 4},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.act();
    Pump();
    EXPECT_EQ(stateChangesHeard, step.heard);
  }
  UnhookWinEvent(hook);
}

}  // namespace
}  // namespace imeswitch
