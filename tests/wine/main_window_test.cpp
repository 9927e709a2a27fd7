// The shared top-level window against the real platform: an exception in a message handler never
// unwinds through the system's frames. One that a handler lets through is shown in the failure
// box, once, and the program goes on; a window that cannot be made says so before the program
// ends with the failure code. The keys that move the focus show the focus cues, and a change of
// high contrast or of the system colours draws the window again. What the box says of each kind of failure, and its caption, the
// programs' own windows show (chooser_window_in_process_test.cpp,
// quarnet_window_in_process_test.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/logic/failure_texts.h"
#include "common/win/app_info.h"
#include "common/win/application.h"
#include "common/win/main_window.h"
#include "tests/driver/driver.h"

namespace common {
namespace {

constexpr wchar_t kClassName[] = L"FailingWindowTest";
constexpr UINT kFailingMessage = WM_APP + 7;

// A window whose handler throws for one message, and that ends the message loop when it is
// destroyed, as the programs' windows do. For any other message than WM_CREATE the failure is
// posted to it as soon as it exists.
//
// The programs end the loop at WM_DESTROY, which Windows sends to a window whose WM_CREATE
// failed as it destroys it; Wine sends that window only WM_NCDESTROY, so this one ends the loop
// there.
template <UINT FailingMessage>
class FailingWindow : public MainWindow {
 public:
  FailingWindow() : MainWindow(WindowDesign{kClassName, L"failing", SIZE{120, 80}, 12, {}}, Scaler(96, 96)) {}

 protected:
  void FormCreate() override { PostMessageW(Handle(), kFailingMessage, 0, 0); }
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == FailingMessage) throw std::runtime_error("the handler failed");
    if (message == WM_NCDESTROY) PostQuitMessage(0);
    return MainWindow::HandleMessage(message, wParam, lParam);
  }
};

std::vector<HWND> WindowsLeft() {
  std::vector<HWND> windows = driver::TopWindowsOf(GetCurrentProcessId(), true);
  std::erase_if(windows, [](HWND window) { return driver::ClassName(window) != kClassName; });
  return windows;
}

std::vector<HWND> BoxesShown() {
  std::vector<HWND> boxes = driver::TopWindowsOf(GetCurrentProcessId());
  std::erase_if(boxes, [](HWND window) { return driver::ClassName(window) != L"#32770"; });
  return boxes;
}

// A failure in WM_CREATE fails the creation. The window destroyed on the way asks the message
// loop to end, which must not close the box before the user has read it.
TEST(MainWindowTest, AWindowThatCannotBeMadeSaysSoAndTheProgramEndsWithTheFailureCode) {
  auto box = driver::ReadAndDismissTheNextBox();

  EXPECT_EQ(RunApplication<FailingWindow<WM_CREATE>>(SW_SHOWNORMAL), kFailureExitCode);

  const std::optional<driver::SeenBox> seen = box.get();
  ASSERT_TRUE(seen) << "no box";
  EXPECT_EQ(seen->owner, nullptr);
  EXPECT_EQ(seen->caption, ProgramDefaultTitle());
  EXPECT_EQ(seen->texts, std::vector<std::wstring>{kWindowCreationFailureText});
  EXPECT_EQ(seen->buttons, std::vector<int>{IDOK});
  EXPECT_TRUE(seen->errorIcon);
  EXPECT_TRUE(seen->closedByOk);
  EXPECT_TRUE(WindowsLeft().empty()) << "the half-made window is gone";
}

// The box runs a message loop of its own inside the handler that failed; a failure of a message
// it handles adds no second box. Once the box is gone the window goes on, and closing it ends
// the program normally.
TEST(MainWindowTest, AFailureInAnyOtherHandlerIsShownOnceAndTheProgramGoesOn) {
  struct Seen {
    std::vector<std::wstring> texts;
    std::size_t boxesAfterASecondFailure = 0;
    bool closedByOk = false;
    bool windowLeftOpen = false;
  };
  auto watcher = std::async(std::launch::async, [] {
    Seen seen;
    const HWND box = driver::WaitForDialog(GetCurrentProcessId(), nullptr);
    const std::vector<HWND> windows = WindowsLeft();
    if (box && windows.size() == 1) {
      seen.texts = driver::DialogTexts(box);
      DWORD_PTR ignored = 0;
      SendMessageTimeoutW(windows[0], kFailingMessage, 0, 0, SMTO_NORMAL, 5000, &ignored);
      seen.boxesAfterASecondFailure = BoxesShown().size();
      seen.closedByOk = driver::DismissDialog(box, IDOK);
      if (!seen.closedByOk) PostMessageW(box, WM_CLOSE, 0, 0);  // the program must not stay blocked
      seen.windowLeftOpen = IsWindow(windows[0]);
    }
    for (const HWND window : windows) PostMessageW(window, WM_CLOSE, 0, 0);  // the program's end
    return seen;
  });

  EXPECT_EQ(RunApplication<FailingWindow<kFailingMessage>>(SW_SHOWNORMAL), 0);

  const Seen seen = watcher.get();
  EXPECT_EQ(seen.texts, std::vector<std::wstring>{kUnexpectedFailureText});
  EXPECT_EQ(seen.boxesAfterASecondFailure, 1u);
  EXPECT_TRUE(seen.closedByOk);
  EXPECT_TRUE(seen.windowLeftOpen);
  EXPECT_TRUE(WindowsLeft().empty()) << "the window went with its object";
}

// A window of two buttons and a label.
constexpr ControlRow kThreeRows[] = {
    {.id = 101, .kind = ControlKind::PushButton, .left = 10, .top = 10, .width = 80, .height = 24, .caption = L"one"},
    {.id = 102, .kind = ControlKind::PushButton, .left = 10, .top = 40, .width = 80, .height = 24, .caption = L"two"},
    {.id = 301, .kind = ControlKind::Label, .left = 10, .top = 70, .width = 80, .height = 14, .caption = L"label"},
};

class ThreeControlWindow : public MainWindow {
 public:
  ThreeControlWindow()
      : MainWindow(WindowDesign{L"ThreeControlWindowTest", L"three", SIZE{160, 100}, 12, kThreeRows},
                   Scaler(96, 96)) {}
  using MainWindow::Control;
};

// The controls' colours are chosen as they are drawn: a change of high contrast, or of the system
// colours, draws the window and every control again.
TEST(MainWindowTest, AChangeOfHighContrastOrOfTheSystemColoursDrawsTheWindowAgain) {
  struct Case {
    const char* name;
    UINT message;
    WPARAM wParam;
  };
  const Case cases[] = {
      {"high contrast switched", WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST},
      {"system colours changed", WM_SYSCOLORCHANGE, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ThreeControlWindow window;
    ASSERT_TRUE(window.Create());
    ShowWindow(window.Handle(), SW_SHOWNORMAL);
    RedrawWindow(window.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    for (const int id : {101, 102, 301}) {
      ASSERT_FALSE(GetUpdateRect(window.Control(id), nullptr, FALSE)) << "control " << id << " not drawn yet";
    }

    SendMessageW(window.Handle(), c.message, c.wParam, 0);

    for (const int id : {101, 102, 301}) {
      EXPECT_TRUE(GetUpdateRect(window.Control(id), nullptr, FALSE)) << "control " << id << " not drawn again";
    }
    DestroyWindow(window.Handle());
    MSG quit;
    while (PeekMessageW(&quit, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&quit);
  }
}

}  // namespace
}  // namespace common
