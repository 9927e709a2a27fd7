// The shared top-level window against the real platform: an exception in a message handler
// never unwinds through the system's frames; it ends the window and the program with the
// failure code.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "common/win/application.h"
#include "common/win/main_window.h"
#include "driver.h"

namespace common {
namespace {

constexpr wchar_t kClassName[] = L"FailingWindowTest";
constexpr UINT kFailingMessage = WM_APP + 7;

// A window whose handler throws for one message. For any other message than WM_CREATE the
// failure is posted to it as soon as it exists.
template <UINT FailingMessage>
class FailingWindow : public MainWindow {
 public:
  bool Create() {
    if (!CreateTopLevel(kClassName, L"failing", SIZE{120, 80}, Scaler(96, 96))) return false;
    PostMessageW(Handle(), kFailingMessage, 0, 0);
    return true;
  }

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == FailingMessage) throw std::runtime_error("the handler failed");
    return MainWindow::HandleMessage(message, wParam, lParam);
  }
};

// Whether a window of the failing kind is left in this process, hidden or not.
bool AWindowIsLeft() {
  const std::vector<HWND> windows = driver::TopWindowsOf(GetCurrentProcessId(), true);
  return std::any_of(windows.begin(), windows.end(),
                     [](HWND window) { return driver::ClassName(window) == kClassName; });
}

TEST(MainWindowTest, AFailureInWindowCreationFailsTheCreationAndTheProgram) {
  {
    FailingWindow<WM_CREATE> window;
    EXPECT_FALSE(window.Create());
    EXPECT_EQ(window.Handle(), nullptr);
    EXPECT_FALSE(AWindowIsLeft()) << "the half-made window is gone";
  }
  EXPECT_EQ(RunApplication<FailingWindow<WM_CREATE>>(SW_SHOWNORMAL), kFailureExitCode);
}

TEST(MainWindowTest, AFailureInAnyOtherHandlerEndsTheMessageLoopWithTheFailureCode) {
  EXPECT_EQ(RunApplication<FailingWindow<kFailingMessage>>(SW_SHOWNORMAL), kFailureExitCode);
  EXPECT_FALSE(AWindowIsLeft()) << "the window went with its object";
}

}  // namespace
}  // namespace common
