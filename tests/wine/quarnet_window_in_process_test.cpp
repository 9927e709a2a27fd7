// Quarnet's real window created in this process over the in-memory registry, for what only a
// window shows and a separate program cannot make certain: the start-up phase that lasts until
// the timer's first tick, the switch's click and the switch set from code both reaching the
// store, the failure box of a failed write and of a failure that nothing expects, and the log's
// edit control past its default length.
// Clicks and typing are sent, not posted, so that no message (the timer's tick included) is
// handled between them unless the test lets it.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/logic/failure.h"
#include "common/logic/failure_texts.h"
#include "imeswitch/logic/quarnet_texts.h"
#include "imeswitch/win/quarnet_layout.h"
#include "imeswitch/win/uQuarnet.h"
#include "tests/driver/driver.h"
#include "tests/native/fake_registry_accessor.h"

namespace imeswitch {
namespace {

using stored::Dword;

class QuarnetInProcessTest : public testing::Test {
 protected:
  void TearDown() override {
    if (window_) DestroyWindow(Window());
    window_.reset();
    HandleWaitingMessages();
  }

  // Creates the window and runs FormCreate, as the program does; no message is handled yet.
  // While `registryFails`, every session with the registry fails with kRegistryFailure.
  void Open() {
    window_.emplace([this]() -> std::unique_ptr<RegistryAccessor> {
      if (registryFails) throw common::SystemFailure(kRegistryFailure, "the registry failed");
      return registry.NewAccessor();
    });
    ASSERT_TRUE(window_->Create());
    ShowWindow(Window(), SW_SHOWNORMAL);
  }

  // Handles this thread's messages until the window's timer has ticked once, which ends the
  // start-up phase; false when it has not ticked within ten seconds.
  bool EndStartupPhase() {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < giveUp) {
      MSG message;
      if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        continue;
      }
      TranslateMessage(&message);
      DispatchMessageW(&message);
      if (message.message == WM_TIMER && message.hwnd == Window()) return true;
    }
    return false;
  }

  static void HandleWaitingMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }

  HWND Window() const { return window_->Handle(); }
  HWND Control(int id) const { return driver::FindChildById(Window(), id); }

  // A click in the middle of the control, handled before this returns.
  void ClickNow(int id) const {
    const HWND control = Control(id);
    RECT client;
    GetClientRect(control, &client);
    const LPARAM middle = MAKELPARAM(client.right / 2, client.bottom / 2);
    SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, middle);
    SendMessageW(control, WM_LBUTTONUP, 0, middle);
  }

  bool SwitchOn() const { return driver::IsChecked(Control(kTgsQuarnet)); }
  std::wstring Recommendation() const { return driver::Text(Control(kLbOsusume)); }
  std::wstring Memo() const { return driver::Text(Control(kMmMemo)); }
  stored::StoredValue SwitchHeld() const { return registry.Read(kSwitchKeyPath, kSwitchValueName); }

  // The introduction followed by these lines, as the window adds them.
  static std::wstring MemoWith(const std::vector<std::wstring>& lines) {
    std::wstring memo = kIntroduction;
    for (const std::wstring& line : lines) memo = AppendMemoLine(memo, line);
    return memo;
  }

  static constexpr DWORD kRegistryFailure = ERROR_ACCESS_DENIED;
  fakes::FakeRegistry registry;
  bool registryFails = false;

 private:
  std::optional<TfQuarnet> window_;
};

TEST_F(QuarnetInProcessTest, TheSwitchWritesNothingUntilTheTimerTicksAndThenStoresEachToggle) {
  registry.Plant(kSwitchKeyPath, kSwitchValueName, Dword(0));
  Open();

  ClickNow(kTgsQuarnet);

  EXPECT_TRUE(SwitchOn());
  EXPECT_TRUE(registry.Journal().empty()) << "written during the start-up phase";
  EXPECT_EQ(Memo(), MemoWith({}));
  EXPECT_EQ(Recommendation(), kOffCaption);

  ASSERT_TRUE(EndStartupPhase()) << "the timer never ticked";
  ClickNow(kTgsQuarnet);

  EXPECT_FALSE(SwitchOn());
  EXPECT_EQ(registry.Journal().size(), 1u);
  EXPECT_EQ(Memo(), MemoWith({kSwitchStoredOffLine}));

  ClickNow(kTgsQuarnet);

  EXPECT_TRUE(SwitchOn());
  EXPECT_EQ(SwitchHeld(), Dword(1));
  EXPECT_EQ(Memo(), MemoWith({kSwitchStoredOffLine, kSwitchStoredOnLine}));
  EXPECT_EQ(Recommendation(), kOnCaption);
}

// The refresh after the button sets the switch to the value another program stored; the switch
// then fires its click event, as a toggle by the user does, and the value is stored again.
TEST_F(QuarnetInProcessTest, ASwitchSetByTheRefreshFiresItsClickEvent) {
  registry.Plant(kSwitchKeyPath, kSwitchValueName, Dword(0));
  Open();
  ASSERT_TRUE(EndStartupPhase());
  registry.Plant(kSwitchKeyPath, kSwitchValueName, Dword(2));

  ClickNow(kBtSet);

  EXPECT_TRUE(SwitchOn());
  EXPECT_EQ(SwitchHeld(), Dword(1));
  EXPECT_EQ(Memo(), MemoWith({kSwitchStoredOnLine}));
}

TEST_F(QuarnetInProcessTest, AFailedSwitchWriteShowsTheErrorBoxAndTheWindowGoesOn) {
  registry.Plant(kSwitchKeyPath, kSwitchValueName, Dword(0));
  registry.FailWritesOf(kSwitchValueName);
  Open();
  ASSERT_TRUE(EndStartupPhase());
  auto box = driver::ReadAndDismissTheNextBox();

  ClickNow(kTgsQuarnet);  // returns once the box has gone

  const std::optional<driver::SeenBox> seen = box.get();
  ASSERT_TRUE(seen) << "no box";
  EXPECT_EQ(seen->owner, Window());
  EXPECT_EQ(seen->caption, kApplicationTitle);
  EXPECT_EQ(seen->texts, std::vector{FailedWriteMessage(kSwitchValueName) + L"."});
  EXPECT_TRUE(seen->errorIcon);
  // The switch as the toggle left it; nothing logged or shown of the store.
  EXPECT_TRUE(SwitchOn());
  EXPECT_EQ(SwitchHeld(), Dword(0));
  EXPECT_EQ(Memo(), MemoWith({}));
  EXPECT_EQ(Recommendation(), kOffCaption);

  // It goes on: the next refresh sets the switch back to the stored 0, which stores 0.
  registry.AllowWritesOf(kSwitchValueName);
  ClickNow(kBtSet);

  EXPECT_FALSE(SwitchOn());
  EXPECT_EQ(Memo(), MemoWith({kSwitchStoredOffLine}));
}

// A failure that no handler expects, here of the registry's session, is shown with the system's
// message for it, never the developer's English text, and the window goes on: at its creation,
// where the refresh fails after the introduction is in place, as after a click. (The box's own
// message loop handles the timer's tick too, so the start-up phase may end while it shows; the
// policy button works in either phase.)
TEST_F(QuarnetInProcessTest, AnUnexpectedFailureIsShownAndTheWindowGoesOn) {
  const std::wstring systemMessage = driver::SystemMessage(kRegistryFailure);
  ASSERT_FALSE(systemMessage.empty());
  const std::vector<std::wstring> shown{common::kUnexpectedFailureText + (L"\r\n" + systemMessage)};
  registry.Plant(kSwitchKeyPath, kSwitchValueName, Dword(0));
  registryFails = true;
  auto box = driver::ReadAndDismissTheNextBox();

  Open();

  std::optional<driver::SeenBox> seen = box.get();
  ASSERT_TRUE(seen) << "no box as the window was made";
  EXPECT_EQ(seen->owner, Window());
  EXPECT_EQ(seen->caption, kApplicationTitle);
  EXPECT_EQ(seen->texts, shown);
  EXPECT_TRUE(seen->errorIcon);
  EXPECT_EQ(Memo(), MemoWith({}));

  box = driver::ReadAndDismissTheNextBox();
  ClickNow(kRbEnabled);
  ClickNow(kBtSet);

  seen = box.get();
  ASSERT_TRUE(seen) << "no box after the click";
  EXPECT_EQ(seen->texts, shown);
  EXPECT_EQ(Memo(), MemoWith({}));

  registryFails = false;
  ClickNow(kBtSet);

  EXPECT_EQ(Memo(), MemoWith({kPolicyEnabledLine}));
  EXPECT_EQ(registry.Read(kPolicyKeyPath, kPolicyValueName), Dword(1));
}

// An edit control refuses typing past its default limit (30,000 characters under Wine, 32,767 on
// Windows). The log takes it, and a new line goes in at its end, wherever the user typed.
TEST_F(QuarnetInProcessTest, TheLogTakesTypingPastAnEditControlsDefaultLengthAndAddsLinesAtItsEnd) {
  Open();
  const HWND edit = Control(kMmMemo);
  std::wstring log;
  while (log.size() <= 30000) log += L"a line of the log\r\n";
  ASSERT_TRUE(SetWindowTextW(edit, log.c_str()));
  SendMessageW(edit, EM_SETSEL, 0, 0);

  const std::wstring typed = L"ZZ";
  for (const wchar_t key : typed) SendMessageW(edit, WM_CHAR, key, 0);
  ASSERT_TRUE(Memo() == typed + log) << "typing refused at " << Memo().size() << " characters";

  ClickNow(kBtSet);

  const std::wstring memo = Memo();
  EXPECT_TRUE(memo == AppendMemoLine(typed + log, kNotConfiguredLine))
      << "begins " << driver::ToUtf8(memo.substr(0, 40)) << ", ends " << driver::ToUtf8(memo.substr(memo.size() - 40));
}

}  // namespace
}  // namespace imeswitch
