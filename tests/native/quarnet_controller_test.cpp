#include "imeswitch/logic/quarnet_controller.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "imeswitch/logic/quarnet_texts.h"
#include "tests/native/fake_registry_accessor.h"

namespace imeswitch {
namespace {

using fakes::FakeRegistry;
using namespace stored;  // what the registry holds: NoKey(), Dword(1) ...
using Lines = std::vector<std::wstring>;

// The window as the controller sees it. Like the toggle switch, the switch fires its click
// event when it is set to the other state, from code or by the user.
class FakeQuarnetView final : public QuarnetView {
 public:
  static constexpr wchar_t kDesignCaption[] = L"(the design caption)";

  std::function<void()> onSwitchClick;

  bool switchOn = false;
  bool switchEnabled = true;
  std::wstring caption = kDesignCaption;
  std::optional<RgbColour> colour;
  std::wstring memo;
  Lines addedLines;
  std::optional<PolicyChoice> checkedChoice;
  bool timerRunning = true;
  int switchClicks = 0;

  // The user's toggle: ignored while disabled, else flips and fires the click event.
  void UserToggles() {
    if (!switchEnabled) return;
    switchOn = !switchOn;
    FireSwitchClick();
  }
  void UserChecks(PolicyChoice choice) { checkedChoice = choice; }

  bool IsSwitchOn() const override { return switchOn; }
  void SetSwitchOn(bool on) override {
    if (on == switchOn) return;
    switchOn = on;
    FireSwitchClick();
  }
  bool IsSwitchEnabled() const override { return switchEnabled; }
  void DisableSwitch() override { switchEnabled = false; }
  void SetRecommendationCaption(const std::wstring& text) override { caption = text; }
  void SetRecommendationColour(RgbColour c) override { colour = c; }
  void SetMemoText(const std::wstring& text) override { memo = text; }
  void AddMemoLine(const std::wstring& line) override {
    addedLines.push_back(line);
    memo = AppendMemoLine(memo, line);
  }
  bool IsPolicyChoiceChecked(PolicyChoice choice) const override { return checkedChoice == choice; }
  void CheckPolicyChoice(PolicyChoice choice) override { checkedChoice = choice; }
  void StopTimer() override { timerRunning = false; }

 private:
  void FireSwitchClick() {
    ++switchClicks;
    onSwitchClick();
  }
};

// The controller over the in-memory registry, its switch's click event bound to
// tgsQuarnetClick as the window binds it.
struct QuarnetRig {
  // `otherAccount`: the account whose settings the registry holds, when not the program's own.
  explicit QuarnetRig(std::wstring otherAccount = {})
      : controller(view, ImeSettings(registry.Factory()), std::move(otherAccount)) {
    view.onSwitchClick = [this] { controller.tgsQuarnetClick(); };
  }
  QuarnetRig(const QuarnetRig&) = delete;
  QuarnetRig& operator=(const QuarnetRig&) = delete;

  void PlantSwitch(const StoredValue& value) {
    registry.Plant(kSwitchKeyPath, kSwitchValueName, value);
  }
  void PlantPolicy(const StoredValue& value) {
    registry.Plant(kPolicyKeyPath, kPolicyValueName, value);
  }
  // FormCreate, then the timer's tick once the message loop runs; forgets the lines they added.
  void StartAndEndStartupPhase() {
    controller.FormCreate();
    controller.Timer1Timer();
    view.addedLines.clear();
  }
  void ExpectNothingLeftOpen() const {
    EXPECT_EQ(registry.AccessorsAlive(), 0);
    EXPECT_EQ(registry.KeysLeftOpen(), 0);
  }

  FakeRegistry registry;
  FakeQuarnetView view;
  QuarnetController controller;
};

class QuarnetControllerTest : public ::testing::Test, protected QuarnetRig {};

// ---- FormCreate ------------------------------------------------------------------------

struct StartCase {
  const char* name;
  StoredValue switchHeld;
  StoredValue policyHeld;
  bool on;
  bool enabled;
  const wchar_t* caption;
  std::optional<RgbColour> colour;
  Lines lines;
  int switchClicks;  // fired by the refresh when it sets the switch on, and ignored
  std::optional<PolicyChoice> checked;
};

const StartCase kStartCases[] = {
    {"switch not configured, policy missing", NoKey(), NoKey(), false, false,
     kNotConfiguredCaption, std::nullopt, {kNotConfiguredLine}, 0, PolicyChoice::NotConfigured},
    {"switch 1, policy 1", Dword(1), Dword(1), true, true, kOnCaption, kLime, {}, 1,
     PolicyChoice::Enabled},
    {"switch 2, policy 0", Dword(2), Dword(0), true, true, kOnCaption, kLime, {}, 1,
     PolicyChoice::Disabled},
    {"switch 0, policy 2 checks no choice", Dword(0), Dword(2), false, true, kOffCaption, kRed, {},
     0, std::nullopt},
};

TEST(QuarnetControllerStartTest, FormCreateShowsBothSettingsAndWritesNothing) {
  for (const StartCase& c : kStartCases) {
    SCOPED_TRACE(c.name);
    QuarnetRig rig;
    rig.PlantSwitch(c.switchHeld);
    rig.PlantPolicy(c.policyHeld);

    rig.controller.FormCreate();

    EXPECT_EQ(rig.view.switchOn, c.on);
    EXPECT_EQ(rig.view.switchEnabled, c.enabled);
    EXPECT_EQ(rig.view.caption, c.caption);
    EXPECT_EQ(rig.view.colour, c.colour);
    std::wstring memo = kIntroduction;
    for (const std::wstring& line : c.lines) memo = AppendMemoLine(memo, line);
    EXPECT_EQ(rig.view.memo, memo);
    EXPECT_EQ(rig.view.switchClicks, c.switchClicks);
    EXPECT_EQ(rig.view.checkedChoice, c.checked);
    EXPECT_TRUE(rig.registry.Journal().empty());
    rig.ExpectNothingLeftOpen();
  }
}

// Another account's settings: the log names that account once, right after the introduction.
TEST(QuarnetControllerStartTest, AnotherAccountsSettingsAreNamedOnceAfterTheIntroduction) {
  const std::wstring account = L"PC\\taro";
  QuarnetRig rig(account);  // its switch not configured: each refresh adds a line

  rig.controller.FormCreate();
  rig.controller.Timer1Timer();
  rig.controller.btSetClick();

  std::wstring memo = AppendMemoLine(kIntroduction, OtherAccountLine(account));
  memo = AppendMemoLine(memo, kNotConfiguredLine);
  EXPECT_EQ(rig.view.memo, AppendMemoLine(memo, kNotConfiguredLine));
}

// ---- The switch and the start-up phase -------------------------------------------------

TEST_F(QuarnetControllerTest, ToggleDuringStartupPhaseChangesOnlyTheSwitch) {
  PlantSwitch(Dword(0));
  controller.FormCreate();

  view.UserToggles();

  EXPECT_TRUE(view.switchOn);
  EXPECT_EQ(view.caption, kOffCaption);
  EXPECT_EQ(view.memo, kIntroduction);
  EXPECT_TRUE(registry.Journal().empty());
  EXPECT_TRUE(view.timerRunning);
}

TEST_F(QuarnetControllerTest, ToggleAfterStartupPhaseStoresAndLogsOnce) {
  PlantSwitch(Dword(0));
  StartAndEndStartupPhase();
  EXPECT_FALSE(view.timerRunning);

  view.UserToggles();

  EXPECT_EQ(registry.Read(kSwitchKeyPath, kSwitchValueName), Dword(1));
  EXPECT_EQ(registry.Journal().size(), 1u);
  EXPECT_EQ(view.addedLines, Lines{kSwitchStoredOnLine});
  EXPECT_EQ(view.caption, kOnCaption);
  EXPECT_EQ(view.colour, kLime);
  ExpectNothingLeftOpen();

  view.UserToggles();

  EXPECT_EQ(registry.Read(kSwitchKeyPath, kSwitchValueName), Dword(0));
  EXPECT_EQ(view.addedLines, (Lines{kSwitchStoredOnLine, kSwitchStoredOffLine}));
  EXPECT_EQ(view.caption, kOffCaption);
  EXPECT_EQ(view.colour, kRed);
}

// After the start-up phase a refresh that finds the switch out of step flips it, and the
// flip acts as the user's toggle: it stores and logs once, inside the refresh, whose own
// work then goes on.
TEST_F(QuarnetControllerTest, RefreshFlipsTheSwitchAndTheFlipStoresItOnce) {
  struct Case {
    const char* name;
    std::function<void(QuarnetRig&)> outOfStep;
    StoredValue stored;
    bool on;
    const wchar_t* line;
  };
  const Case cases[] = {
      {"another program stored 2 over 0",
       [](QuarnetRig& rig) { rig.PlantSwitch(Dword(2)); }, Dword(1), true, kSwitchStoredOnLine},
      {"the user toggled during the start-up phase",
       [](QuarnetRig& rig) { rig.view.UserToggles(); }, Dword(0), false, kSwitchStoredOffLine},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QuarnetRig rig;
    rig.PlantSwitch(Dword(0));
    rig.controller.FormCreate();
    c.outOfStep(rig);
    rig.controller.Timer1Timer();
    rig.view.addedLines.clear();

    rig.controller.btSetClick();  // rbNotConfigured, no policy: the button itself does nothing

    EXPECT_EQ(rig.view.switchOn, c.on);
    EXPECT_EQ(rig.registry.Read(kSwitchKeyPath, kSwitchValueName), c.stored);
    EXPECT_EQ(rig.registry.Journal().size(), 1u) << "one write";
    EXPECT_EQ(rig.view.addedLines, Lines{c.line});
    EXPECT_EQ(rig.view.caption, c.on ? kOnCaption : kOffCaption);
    EXPECT_EQ(rig.view.checkedChoice, PolicyChoice::NotConfigured);
    rig.ExpectNothingLeftOpen();
  }
}

TEST_F(QuarnetControllerTest, SwitchDeletedAfterStartStaysNotConfiguredForGood) {
  PlantSwitch(Dword(0));
  StartAndEndStartupPhase();
  PlantSwitch(NoValue());

  view.UserToggles();  // tgsQuarnetClick finds it missing, and so does its refresh

  EXPECT_FALSE(view.switchEnabled);
  EXPECT_EQ(view.caption, kNotConfiguredCaption);
  EXPECT_EQ(view.addedLines, (Lines{kNotConfiguredLine, kNotConfiguredLine}));
  EXPECT_TRUE(registry.Journal().empty());

  PlantSwitch(Dword(1));  // back again, but the window no longer looks
  controller.btSetClick();

  EXPECT_FALSE(view.switchEnabled);
  EXPECT_TRUE(view.switchOn) << "the toggle's own state, left as it was";
  EXPECT_EQ(view.caption, kNotConfiguredCaption);
  EXPECT_EQ(view.addedLines.size(), 2u);
  EXPECT_TRUE(registry.Journal().empty());
}

TEST_F(QuarnetControllerTest, EachRefreshRepeatsTheNotConfiguredLine) {
  StartAndEndStartupPhase();

  controller.btSetClick();
  controller.btSetClick();

  EXPECT_EQ(view.addedLines, (Lines{kNotConfiguredLine, kNotConfiguredLine}));
  EXPECT_EQ(view.caption, kNotConfiguredCaption);
}

// A failed per-user write leaves the controller as a RegistryError; the toggle keeps its new
// state and neither caption nor log changes.
TEST(QuarnetControllerFailureTest, FailedSwitchWritePassesOutUntouched) {
  struct FailureCase {
    const char* name;
    std::function<void(QuarnetRig&)> act;
  };
  const FailureCase cases[] = {
      {"toggle by the user", [](QuarnetRig& rig) { rig.view.UserToggles(); }},
      {"flip inside the set button's refresh",
       [](QuarnetRig& rig) {
         rig.PlantSwitch(Dword(1));
         rig.controller.btSetClick();
       }},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    QuarnetRig rig;
    rig.PlantSwitch(Dword(0));
    rig.StartAndEndStartupPhase();
    rig.registry.FailWritesOf(kSwitchValueName);
    const std::wstring memoBefore = rig.view.memo;

    EXPECT_THROW(c.act(rig), RegistryError);

    EXPECT_TRUE(rig.view.switchOn);
    EXPECT_EQ(rig.view.caption, kOffCaption);
    EXPECT_EQ(rig.view.colour, kRed);
    EXPECT_EQ(rig.view.memo, memoBefore);
    rig.ExpectNothingLeftOpen();
  }
}

// ---- The policy button -----------------------------------------------------------------

struct PolicyCase {
  const char* name;
  StoredValue held;
  std::optional<PolicyChoice> userChoice;  // none: as the refresh left the radio buttons
  Lines lines;
  StoredValue after;
  std::optional<PolicyChoice> checkedAfter;
};

const PolicyCase kPolicyCases[] = {
    {"policy 1, not configured chosen", Dword(1), PolicyChoice::NotConfigured,
     {kPolicyRemovedLine}, NoValue(), PolicyChoice::NotConfigured},
    {"unreadable policy, not configured checked", String(L"1"), std::nullopt,
     {kPolicyUnreadableLine}, String(L"1"), PolicyChoice::NotConfigured},
    {"policy missing, not configured checked: no line", NoKey(), std::nullopt, {}, NoKey(),
     PolicyChoice::NotConfigured},
    {"policy missing, enabled chosen", NoKey(), PolicyChoice::Enabled, {kPolicyEnabledLine},
     Dword(1), PolicyChoice::Enabled},
    {"policy 1, disabled chosen", Dword(1), PolicyChoice::Disabled, {kPolicyDisabledLine},
     Dword(0), PolicyChoice::Disabled},
    {"policy 2, no choice checked: disabled", Dword(2), std::nullopt, {kPolicyDisabledLine},
     Dword(0), PolicyChoice::Disabled},
};

TEST(QuarnetControllerPolicyTest, SetButtonAppliesTheCheckedChoiceLogsAndRefreshes) {
  for (const PolicyCase& c : kPolicyCases) {
    SCOPED_TRACE(c.name);
    QuarnetRig rig;
    rig.PlantSwitch(Dword(1));
    rig.PlantPolicy(c.held);
    rig.StartAndEndStartupPhase();
    if (c.userChoice) rig.view.UserChecks(*c.userChoice);

    rig.controller.btSetClick();

    EXPECT_EQ(rig.view.addedLines, c.lines);
    EXPECT_EQ(rig.registry.Read(kPolicyKeyPath, kPolicyValueName), c.after);
    EXPECT_EQ(rig.view.checkedChoice, c.checkedAfter);
    rig.ExpectNothingLeftOpen();
  }
}

// A policy change the registry refused is not logged as done; the refresh then checks the choice
// that matches what the registry still holds.
TEST(QuarnetControllerPolicyTest, AFailedChangeAddsNoLineAndTheRefreshShowsTheRegistry) {
  struct FailureCase {
    const char* name;
    StoredValue held;
    std::function<void(FakeRegistry&)> fault;
    PolicyChoice userChoice;
    PolicyChoice checkedAfter;
  };
  const FailureCase cases[] = {
      {"the key for a new value cannot be made", NoKey(),
       [](FakeRegistry& registry) { registry.FailCreates(); }, PolicyChoice::Enabled,
       PolicyChoice::NotConfigured},
      {"the value cannot be removed", Dword(1),
       [](FakeRegistry& registry) { registry.FailDeletesOf(kPolicyValueName); },
       PolicyChoice::NotConfigured, PolicyChoice::Enabled},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    QuarnetRig rig;
    rig.PlantSwitch(Dword(1));
    rig.PlantPolicy(c.held);
    c.fault(rig.registry);
    rig.StartAndEndStartupPhase();
    rig.view.UserChecks(c.userChoice);

    rig.controller.btSetClick();

    EXPECT_TRUE(rig.view.addedLines.empty());
    EXPECT_EQ(rig.registry.Read(kPolicyKeyPath, kPolicyValueName), c.held);
    EXPECT_EQ(rig.view.checkedChoice, c.checkedAfter);
    rig.ExpectNothingLeftOpen();
  }
}

TEST_F(QuarnetControllerTest, SetButtonWorksDuringStartupPhase) {
  PlantSwitch(Dword(1));
  controller.FormCreate();
  view.UserChecks(PolicyChoice::Enabled);

  controller.btSetClick();

  EXPECT_EQ(view.addedLines, Lines{kPolicyEnabledLine});
  EXPECT_EQ(view.checkedChoice, PolicyChoice::Enabled);
}

// ---- The memo --------------------------------------------------------------------------

TEST(AppendMemoLineTest, PutsTheLineAfterTheLastOneWithoutAnEmptyLineBetween) {
  struct MemoCase {
    const char* name;
    std::wstring text;
    std::wstring expected;
  };
  const MemoCase cases[] = {
      {"empty memo", L"", L"左側\r\n"},
      {"text without line break", L"intro", L"intro\r\n左側"},
      {"text ending in a line break", L"intro\r\n", L"intro\r\n左側\r\n"},
      {"lone carriage return is no line break", L"intro\r", L"intro\r\r\n左側"},
      {"a line added before", L"intro\r\n右側", L"intro\r\n右側\r\n左側"},
  };
  for (const MemoCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AppendMemoLine(c.text, L"左側"), c.expected);
  }
}

}  // namespace
}  // namespace imeswitch
