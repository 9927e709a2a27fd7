// The chooser's real window made in this process over stand-ins for its saved choices file and
// the shell, for what a separate program cannot be made to meet: a handler's failure that
// nothing expects, and a window that cannot be made.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chooser/logic/option_groups.h"
#include "chooser/win/chooser_layout.h"
#include "chooser/win/uNimbraChooser.h"
#include "common/logic/failure_texts.h"
#include "common/win/app_info.h"
#include "tests/driver/driver.h"
#include "tests/native/chooser_fakes.h"

namespace chooser {
namespace {

class ChooserInProcessTest : public testing::Test {
 protected:
  void TearDown() override {
    if (window_) DestroyWindow(window_->Handle());
    window_.reset();
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }

  // The window over the stand-ins: the saved choices in `ini`, a shell that fails while
  // `shellFails`.
  ChooserPorts Ports() {
    return ChooserPorts{fakes::FactoryFor(ini), [this](HWND) {
                          auto shell = std::make_unique<fakes::FakeShell>(log);
                          shell->fail = shellFails;
                          return shell;
                        }};
  }

  // Creates the window and runs FormCreate, as the program does.
  void Open() {
    window_.emplace(Ports());
    ASSERT_TRUE(window_->Create());
    ShowWindow(Window(), SW_SHOWNORMAL);
  }

  HWND Window() const { return window_->Handle(); }
  HWND Control(int id) const { return driver::FindChildById(Window(), id); }
  // A click handled before this returns.
  void ClickNow(int id) const { SendMessageW(Control(id), BM_CLICK, 0, 0); }
  std::wstring FileName() const { return driver::Text(Control(kLbFileName)); }

  // The selection that the saved choices file holds, read as the chooser reads it.
  Selection Saved() {
    Selection saved = kFirstChoices;
    RestoreSelection(L"", fakes::FactoryFor(ini), [&saved](int group, int choice) { saved[group - 1] = choice; });
    return saved;
  }

  fakes::FakeIniFile ini;
  fakes::EventLog log;
  bool shellFails = false;

 private:
  std::optional<TfChooser> window_;
};

// The start of the IME switch meets a failure of the shell that nothing expects: the box says so
// without the developer's English text, the window goes on, and its close saves the choices.
TEST_F(ChooserInProcessTest, AFailedHandlerIsShownTheWindowGoesOnAndItsCloseSavesTheChoices) {
  Open();
  ClickNow(RadioId(3, 2));
  shellFails = true;
  auto box = driver::ReadAndDismissTheNextBox();

  ClickNow(kButton1);

  const std::optional<driver::SeenBox> seen = box.get();
  ASSERT_TRUE(seen) << "no box";
  EXPECT_EQ(seen->owner, Window());
  EXPECT_EQ(seen->caption, common::ProgramDefaultTitle());
  EXPECT_EQ(seen->texts, std::vector<std::wstring>{common::kUnexpectedFailureText});
  EXPECT_TRUE(seen->errorIcon);
  EXPECT_EQ(log, fakes::EventLog{L"shell"});

  const Selection chosen{1, 1, 2, 1, 1, 1, 2};
  ClickNow(RadioId(7, 2));
  EXPECT_EQ(FileName(), SettingFileName(chosen)) << "the window no longer answers";
  SendMessageW(Window(), WM_CLOSE, 0, 0);

  EXPECT_FALSE(IsWindow(Window()));
  EXPECT_EQ(Saved(), chosen);
}

// The system refuses the window itself, or one of its controls (which fails WM_CREATE): a box
// says so, with the system's reason, before the program ends, and no window is left.
TEST_F(ChooserInProcessTest, AWindowThatCannotBeMadeSaysSo) {
  constexpr DWORD kReason = ERROR_NOT_ENOUGH_MEMORY;
  const std::wstring systemMessage = driver::SystemMessage(kReason);
  ASSERT_FALSE(systemMessage.empty());
  struct Refused {
    const char* what;
    const wchar_t* className;
    const wchar_t* parentClass;
  };
  const Refused refusals[] = {
      {"the window", L"TfChooser", L""},
      {"a control", L"Button", L"TfChooser"},
  };
  for (const Refused& refused : refusals) {
    SCOPED_TRACE(refused.what);
    auto box = driver::ReadAndDismissTheNextBox();
    bool created = true;
    {
      const driver::ScopedWindowRefusal refusal(refused.className, refused.parentClass, kReason);
      TfChooser window(Ports());
      created = window.Create();
      EXPECT_TRUE(refusal.Refused());
    }

    EXPECT_FALSE(created);
    const std::optional<driver::SeenBox> seen = box.get();
    ASSERT_TRUE(seen) << "no box";
    EXPECT_EQ(seen->owner, nullptr);
    EXPECT_EQ(seen->caption, common::ProgramDefaultTitle());
    EXPECT_EQ(seen->texts, std::vector<std::wstring>{common::kWindowCreationFailureText + (L"\r\n" + systemMessage)});
    EXPECT_TRUE(seen->errorIcon);
    for (const HWND top : driver::TopWindowsOf(GetCurrentProcessId(), true)) {
      EXPECT_NE(driver::ClassName(top), L"TfChooser") << "a window is left";
    }
  }
}

}  // namespace
}  // namespace chooser
