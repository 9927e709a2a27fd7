// Quarnet.exe started and driven through its window under Wine, on the real registry of the
// prefix, where the session's user is the account Quarnet runs as (so it works on
// HKEY_CURRENT_USER): what it shows of each setting at start
// (and that the start writes nothing), the policy choices applied and the values left when it
// closes, the keyboard alone, and the memo following the window's size. What the refresh and the handlers decide is proven by the
// controller's native tests; the start-up phase, the switch's store and the error box by
// quarnet_window_in_process_test.cpp.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "accessibility.h"
#include "imeswitch/logic/quarnet_controller.h"
#include "imeswitch/logic/quarnet_texts.h"
#include "imeswitch/win/quarnet_layout.h"
#include "imeswitch/win/toggle_switch.h"
#include "registry_sandbox.h"
#include "tests/driver/driver.h"

namespace imeswitch {
namespace {

using namespace driver;
using stored::Dword;
using stored::NoKey;
using stored::NoValue;
using stored::StoredValue;
using Lines = std::vector<std::wstring>;

class QuarnetWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!registry.Usable()) GTEST_SKIP() << RegistrySandbox::kInUse;
  }

  // Plants both settings and starts Quarnet; false when its window does not show.
  [[nodiscard]] bool Start(const StoredValue& switchHeld, const StoredValue& policyHeld) {
    program_.reset();
    registry.Plant(kSwitchKeyPath, kSwitchValueName, switchHeld);
    registry.Plant(kPolicyKeyPath, kPolicyValueName, policyHeld);
    program_.emplace(Program::Start(DistDir() + L"Quarnet.exe"));
    window_ = program_->MainWindow();
    return window_ != nullptr;
  }

  HWND Control(int id) const { return FindChildById(window_, id); }
  HWND Switch() const { return Control(kTgsQuarnet); }
  std::wstring Recommendation() const { return Text(Control(kLbOsusume)); }
  std::wstring Memo() const { return Text(Control(kMmMemo)); }
  StoredValue SwitchHeld() const { return registry.Read(kSwitchKeyPath, kSwitchValueName); }
  StoredValue PolicyHeld() const { return registry.Read(kPolicyKeyPath, kPolicyValueName); }

  // The checked radio button of the policy group; 0 when none is.
  int CheckedChoice() const {
    int checked = 0;
    for (const int radio : {kRbNotConfigured, kRbEnabled, kRbDisabled}) {
      if (!IsChecked(Control(radio))) continue;
      EXPECT_EQ(checked, 0) << "two radio buttons checked";
      checked = radio;
    }
    return checked;
  }

  // The introduction followed by these lines, as the window adds them.
  static std::wstring MemoWith(const Lines& lines) {
    std::wstring memo = kIntroduction;
    for (const std::wstring& line : lines) memo = AppendMemoLine(memo, line);
    return memo;
  }

  // Returns once Quarnet has handled everything posted to it so far: a selection posted to the
  // memo after those messages shows only once they are done.
  void HandledSoFar() {
    const HWND memo = Control(kMmMemo);
    mark_ = mark_ % 50 + 1;
    PostMessageW(memo, EM_SETSEL, mark_, mark_ + 1);
    const auto selection = static_cast<LRESULT>(MAKELONG(mark_, mark_ + 1));
    ASSERT_TRUE(WaitUntil([&] { return SendMessageW(memo, EM_GETSEL, 0, 0) == selection; }))
        << "Quarnet does not handle its messages";
  }

  RegistrySandbox registry{kSwitchKeyPath, kPolicyKeyPath};
  std::optional<Program> program_;  // after the sandbox: the program ends before the keys go
  HWND window_ = nullptr;

 private:
  int mark_ = 0;
};

// ---- What the start shows --------------------------------------------------------------

struct SwitchStart {
  const char* name;
  StoredValue held;
  bool on;
  bool enabled;
  const wchar_t* recommendation;
  Lines lines;
};

const SwitchStart kSwitchStarts[] = {
    {"not configured", NoKey(), false, false, kNotConfiguredCaption, {kNotConfiguredLine}},
    {"off", Dword(0), false, true, kOffCaption, {}},
    // Set on from code, which fires the switch's click event during the start-up phase: the 2
    // stays (a store would make it 1).
    {"on", Dword(2), true, true, kOnCaption, {}},
};

TEST_F(QuarnetWindowTest, TheSwitchShowsTheStoredValueToUsersAndAccessibilityTools) {
  ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
  for (const SwitchStart& c : kSwitchStarts) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Start(c.held, NoKey()));

    EXPECT_EQ(IsChecked(Switch()), c.on);
    EXPECT_EQ(Text(Switch()), c.on ? kToggleOnText : kToggleOffText);
    EXPECT_EQ(IsWindowEnabled(Switch()) != FALSE, c.enabled);
    EXPECT_EQ(Recommendation(), c.recommendation) << ToUtf8(Recommendation());
    EXPECT_EQ(Memo(), MemoWith(c.lines)) << ToUtf8(Memo());
    EXPECT_EQ(SwitchHeld(), c.held) << "the start wrote";
    if (c.enabled) {
      EXPECT_TRUE(WaitUntil([&] { return FocusedWindow(window_) == Switch(); }))
          << "the switch is the first tab stop";
    }

    const AccessibleView seen = AskAccessibility(Switch());
    EXPECT_EQ(seen.role, ROLE_SYSTEM_CHECKBUTTON);
    EXPECT_EQ(seen.name, c.on ? kToggleOnText : kToggleOffText);
    EXPECT_EQ((seen.state & STATE_SYSTEM_CHECKED) != 0, c.on);
    EXPECT_EQ((seen.state & STATE_SYSTEM_UNAVAILABLE) != 0, !c.enabled);
    EXPECT_EQ((seen.state & STATE_SYSTEM_FOCUSED) != 0, c.enabled);
  }
  CoUninitialize();
}

struct PolicyStart {
  const char* name;
  StoredValue held;
  int checked;
};

const PolicyStart kPolicyStarts[] = {
    {"not configured", NoKey(), kRbNotConfigured},
    {"disabled", Dword(0), kRbDisabled},
    {"enabled", Dword(1), kRbEnabled},
};

TEST_F(QuarnetWindowTest, TheCheckedChoiceIsTheStoredPolicy) {
  for (const PolicyStart& c : kPolicyStarts) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Start(Dword(0), c.held));

    EXPECT_EQ(CheckedChoice(), c.checked);
    EXPECT_EQ(PolicyHeld(), c.held) << "the start wrote";
  }
}

// ---- The policy button, and what the program leaves -----------------------------------

TEST_F(QuarnetWindowTest, SetAppliesTheClickedChoiceAndTheLastOneStaysAfterTheClose) {
  struct Step {
    const char* name;
    int choice;
    StoredValue policy;
    const wchar_t* line;
  };
  const Step steps[] = {
      {"enabled, with the key made", kRbEnabled, Dword(1), kPolicyEnabledLine},
      {"disabled", kRbDisabled, Dword(0), kPolicyDisabledLine},
      {"not configured", kRbNotConfigured, NoValue(), kPolicyRemovedLine},
  };
  ASSERT_TRUE(Start(Dword(0), NoKey()));
  Lines lines;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    Click(Control(step.choice));
    Click(Control(kBtSet));
    HandledSoFar();

    lines.push_back(step.line);
    EXPECT_EQ(Memo(), MemoWith(lines)) << ToUtf8(Memo());
    EXPECT_EQ(CheckedChoice(), step.choice);
    EXPECT_EQ(PolicyHeld(), step.policy);
  }

  Close(window_);

  ASSERT_TRUE(program_->WaitForExit()) << "the window did not close";
  EXPECT_EQ(program_->ExitCode(), 0u);
  EXPECT_EQ(PolicyHeld(), NoValue());
  EXPECT_EQ(SwitchHeld(), Dword(0)) << "the button leaves the switch alone";
}

// ---- The keyboard alone ----------------------------------------------------------------

TEST_F(QuarnetWindowTest, TheKeyboardAloneReachesEveryControlTogglesAndAppliesAChoice) {
  ASSERT_TRUE(Start(Dword(0), NoKey()));
  ASSERT_TRUE(WaitUntil([&] { return FocusedWindow(window_) == Switch(); }));

  // Tab goes round the tab stops, out of the memo too, and reaches the policy group at its
  // checked choice without changing it.
  for (const int stop : {kRbNotConfigured, kBtSet, kMmMemo, kTgsQuarnet}) {
    ASSERT_TRUE(PressKeys(window_, {L"Tab"}));
    // The program takes its time over the key (the i686 build under qemu most of all).
    EXPECT_TRUE(WaitUntil([&] { return FocusedWindow(window_) == Control(stop); }, 3000))
        << "control " << stop << ", reached " << GetDlgCtrlID(FocusedWindow(window_));
  }
  EXPECT_EQ(CheckedChoice(), kRbNotConfigured);

  // Space flips the switch (whether that also stores depends on the start-up phase, which
  // quarnet_window_in_process_test.cpp shows).
  ASSERT_TRUE(PressKeys(window_, {L"Space"}));
  EXPECT_TRUE(WaitUntil([&] { return IsChecked(Switch()); }));

  // An arrow key moves the choice; the button's access key applies it.
  ASSERT_TRUE(PressKeys(window_, {L"Tab", L"Down", L"Alt+S"}));
  EXPECT_TRUE(WaitUntil([&] { return PolicyHeld() == Dword(1); }));
  EXPECT_EQ(CheckedChoice(), kRbEnabled);
}

// The window has no cancel command: Escape leaves it open with its log and settings as they
// were, in the log too (a multi-line edit that a dialog's keyboard handling serves closes its
// parent on Escape). Each Escape is followed by a Tab, so that the focus shows when the Escape
// before it has been handled.
TEST_F(QuarnetWindowTest, EscapeLeavesTheWindowOpenWithItsLog) {
  ASSERT_TRUE(Start(Dword(0), NoKey()));
  ASSERT_TRUE(WaitUntil([&] { return FocusedWindow(window_) == Switch(); }));
  const std::wstring memo = Memo();
  const auto focusReaches = [&](int id) {
    const HWND control = Control(id);  // none once the window has gone
    return control && WaitUntil([&] { return FocusedWindow(window_) == control; });
  };

  ASSERT_TRUE(PressKeys(window_, {L"Shift+Tab"}));
  ASSERT_TRUE(focusReaches(kMmMemo));
  ASSERT_TRUE(PressKeys(window_, {L"Esc", L"Tab"}));
  EXPECT_TRUE(focusReaches(kTgsQuarnet)) << "Escape in the log closed the window";
  ASSERT_TRUE(PressKeys(window_, {L"Esc", L"Tab"}));
  EXPECT_TRUE(focusReaches(kRbNotConfigured)) << "Escape on the switch closed the window";

  EXPECT_TRUE(program_->Running());
  EXPECT_EQ(Memo(), memo) << ToUtf8(Memo());
  EXPECT_FALSE(IsChecked(Switch()));
  EXPECT_EQ(CheckedChoice(), kRbNotConfigured);
  EXPECT_EQ(SwitchHeld(), Dword(0));
  EXPECT_EQ(PolicyHeld(), NoKey());
}

// ---- The window's size -----------------------------------------------------------------

TEST_F(QuarnetWindowTest, OnlyTheMemoFollowsTheWindowSize) {
  constexpr int kWider = 120;
  constexpr int kTaller = 70;
  ASSERT_TRUE(Start(Dword(0), NoKey()));
  std::vector<HWND> controls{Switch()};
  for (const common::ControlSpec& spec : QuarnetControls()) controls.push_back(Control(spec.id));
  std::vector<RECT> before;
  for (const HWND control : controls) before.push_back(RectInParent(control));
  const SIZE client = ClientSize(window_);
  const RECT frame = ScreenRect(window_);

  ASSERT_TRUE(SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left + kWider,
                           frame.bottom - frame.top + kTaller,
                           SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE));

  ASSERT_EQ(ClientSize(window_).cx, client.cx + kWider);
  ASSERT_EQ(ClientSize(window_).cy, client.cy + kTaller);
  for (std::size_t i = 0; i < controls.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "control " << GetDlgCtrlID(controls[i]));
    const bool memo = controls[i] == Control(kMmMemo);
    const RECT now = RectInParent(controls[i]);
    EXPECT_EQ(now.left, before[i].left);
    EXPECT_EQ(now.top, before[i].top);
    EXPECT_EQ(now.right, before[i].right + (memo ? kWider : 0));
    EXPECT_EQ(now.bottom, before[i].bottom + (memo ? kTaller : 0));
  }
}

}  // namespace
}  // namespace imeswitch
