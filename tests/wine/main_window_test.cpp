// The shared top-level window against the real platform: an exception in a message handler
// never unwinds through the system's frames, and it ends the program with the failure code.
#include <gtest/gtest.h>

#include <stdexcept>

#include "common/win/application.h"
#include "common/win/main_window.h"

namespace common {
namespace {

constexpr UINT kFailingMessage = WM_APP + 7;

// A window whose handler throws for one message. For any other message than WM_CREATE the
// failure is posted to it as soon as it exists.
template <UINT FailingMessage>
class FailingWindow : public MainWindow {
 public:
  bool Create() {
    if (!CreateTopLevel(L"FailingWindowTest", L"failing", SIZE{120, 80}, Scaler(96, 96))) return false;
    PostMessageW(Handle(), kFailingMessage, 0, 0);
    return true;
  }

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == FailingMessage) throw std::runtime_error("the handler failed");
    return MainWindow::HandleMessage(message, wParam, lParam);
  }
};

TEST(MainWindowTest, AFailureInWindowCreationFailsTheCreationAndTheProgram) {
  {
    FailingWindow<WM_CREATE> window;
    EXPECT_FALSE(window.Create());
    EXPECT_EQ(window.Handle(), nullptr) << "the half-made window is gone";
  }
  EXPECT_EQ(RunApplication<FailingWindow<WM_CREATE>>(SW_SHOWNORMAL), kFailureExitCode);
}

TEST(MainWindowTest, AFailureInAnyOtherHandlerEndsTheMessageLoopWithTheFailureCode) {
  EXPECT_EQ(RunApplication<FailingWindow<kFailingMessage>>(SW_SHOWNORMAL), kFailureExitCode);
  EXPECT_EQ(FindWindowW(L"FailingWindowTest", nullptr), nullptr) << "the window went with its object";
}

}  // namespace
}  // namespace common
