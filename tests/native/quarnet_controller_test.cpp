#include "imeswitch/logic/quarnet_controller.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "imeswitch/logic/quarnet_texts.h"
#include "tests/native/fake_quarnet_view.h"
#include "tests/native/fake_registry_accessor.h"

namespace imeswitch {
namespace {

using fakes::FakeQuarnetView;
using fakes::FakeRegistry;
using namespace stored;  // what the registry holds: NoKey(), Dword(1) ...
using Lines = std::vector<std::wstring>;

// The controller over the in-memory registry, its switch's click event bound to
// tgsQuarnetClick as the window binds it.
struct QuarnetRig {
  // `accountLine`: the line that says whose settings the registry holds.
  explicit QuarnetRig(std::wstring accountLine = {})
      : controller(view, ImeSettings(registry.Factory()), std::move(accountLine)) {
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
    {.name = "switch not configured, policy missing",
     .switchHeld = NoKey(),
     .policyHeld = NoKey(),
     .on = false,
     .enabled = false,
     .caption = kNotConfiguredCaption,
     .colour = std::nullopt,
     .lines = {kNotConfiguredLine},
     .switchClicks = 0,
     .checked = PolicyChoice::NotConfigured},
    {.name = "switch 1, policy 1",
     .switchHeld = Dword(1),
     .policyHeld = Dword(1),
     .on = true,
     .enabled = true,
     .caption = kOnCaption,
     .colour = kLime,
     .lines = {},
     .switchClicks = 1,
     .checked = PolicyChoice::Enabled},
    {.name = "switch 2, policy 0",
     .switchHeld = Dword(2),
     .policyHeld = Dword(0),
     .on = true,
     .enabled = true,
     .caption = kOnCaption,
     .colour = kLime,
     .lines = {},
     .switchClicks = 1,
     .checked = PolicyChoice::Disabled},
    {.name = "switch 0, policy 2 checks no choice",
     .switchHeld = Dword(0),
     .policyHeld = Dword(2),
     .on = false,
     .enabled = true,
     .caption = kOffCaption,
     .colour = kRed,
     .lines = {},
     .switchClicks = 0,
     .checked = std::nullopt},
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

// Whose settings these are: the log says it once, right after the introduction.
TEST(QuarnetControllerStartTest, WhoseSettingsTheyAreIsSaidOnceAfterTheIntroduction) {
  const std::wstring accountLine = OtherAccountLine(L"PC\\taro");
  QuarnetRig rig(accountLine);  // its switch not configured: each refresh adds a line

  rig.controller.FormCreate();
  rig.controller.Timer1Timer();
  rig.controller.btSetClick();

  std::wstring memo = AppendMemoLine(kIntroduction, accountLine);
  memo = AppendMemoLine(memo, kNotConfiguredLine);
  EXPECT_EQ(rig.view.memo, AppendMemoLine(memo, kNotConfiguredLine));
}

// ---- The switch and the start-up phase -------------------------------------------------

// The user's toggle changes only the switch until the timer's tick ends the start-up phase;
// afterwards it stores the new state and logs it once.
TEST(QuarnetControllerToggleTest, AToggleStoresAndLogsOnlyAfterTheStartupPhase) {
  struct Case {
    const char* name;
    StoredValue held;
    bool startupPhaseOver;
    bool on;  // the switch after the toggle
    StoredValue stored;
    Lines lines;
    const wchar_t* caption;
    RgbColour colour;
  };
  const Case cases[] = {
      {.name = "during the start-up phase: nothing but the switch changes",
       .held = Dword(0),
       .startupPhaseOver = false,
       .on = true,
       .stored = Dword(0),
       .lines = {},
       .caption = kOffCaption,
       .colour = kRed},
      {.name = "after it, on",
       .held = Dword(0),
       .startupPhaseOver = true,
       .on = true,
       .stored = Dword(1),
       .lines = {kSwitchStoredOnLine},
       .caption = kOnCaption,
       .colour = kLime},
      {.name = "after it, off",
       .held = Dword(1),
       .startupPhaseOver = true,
       .on = false,
       .stored = Dword(0),
       .lines = {kSwitchStoredOffLine},
       .caption = kOffCaption,
       .colour = kRed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QuarnetRig rig;
    rig.PlantSwitch(c.held);
    rig.controller.FormCreate();
    if (c.startupPhaseOver) rig.controller.Timer1Timer();
    rig.view.addedLines.clear();

    rig.view.UserToggles();

    EXPECT_EQ(rig.view.switchOn, c.on);
    EXPECT_EQ(rig.registry.Read(kSwitchKeyPath, kSwitchValueName), c.stored);
    EXPECT_EQ(rig.registry.Journal().size(), c.lines.size()) << "one write for each line";
    EXPECT_EQ(rig.view.addedLines, c.lines);
    EXPECT_EQ(rig.view.caption, c.caption);
    EXPECT_EQ(rig.view.colour, c.colour);
    EXPECT_EQ(rig.view.timerRunning, !c.startupPhaseOver) << "the tick stops the timer";
    rig.ExpectNothingLeftOpen();
  }
}

// After the start-up phase a refresh that finds the switch out of step flips it, and the
// flip acts as the user's toggle: it stores and logs once, inside the refresh, whose own
// work then goes on.
TEST(QuarnetControllerRefreshTest, RefreshFlipsTheSwitchAndTheFlipStoresItOnce) {
  struct Case {
    const char* name;
    std::function<void(QuarnetRig&)> outOfStep;
    StoredValue stored;
    bool on;
    const wchar_t* line;
  };
  const Case cases[] = {
      {.name = "another program stored 2 over 0",
       .outOfStep = [](QuarnetRig& rig) { rig.PlantSwitch(Dword(2)); },
       .stored = Dword(1),
       .on = true,
       .line = kSwitchStoredOnLine},
      {.name = "the user toggled during the start-up phase",
       .outOfStep = [](QuarnetRig& rig) { rig.view.UserToggles(); },
       .stored = Dword(0),
       .on = false,
       .line = kSwitchStoredOffLine},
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

// The button applies the checked choice, in the start-up phase as after it, logs only what the
// registry took, and the refresh then checks the choice that the registry holds.
struct PolicyCase {
  const char* name;
  StoredValue held;
  std::function<void(FakeRegistry&)> fault = [](FakeRegistry&) {};
  bool startupPhaseOver = true;
  std::optional<PolicyChoice> userChoice = std::nullopt;  // none: as the refresh left them
  Lines lines;
  StoredValue after;
  std::optional<PolicyChoice> checkedAfter;
};

const PolicyCase kPolicyCases[] = {
    {.name = "policy 1, not configured chosen",
     .held = Dword(1),
     .userChoice = PolicyChoice::NotConfigured,
     .lines = {kPolicyRemovedLine},
     .after = NoValue(),
     .checkedAfter = PolicyChoice::NotConfigured},
    {.name = "unreadable policy, not configured checked",
     .held = String(L"1"),
     .lines = {kPolicyUnreadableLine},
     .after = String(L"1"),
     .checkedAfter = PolicyChoice::NotConfigured},
    {.name = "policy missing, not configured checked: no line",
     .held = NoKey(),
     .lines = {},
     .after = NoKey(),
     .checkedAfter = PolicyChoice::NotConfigured},
    {.name = "policy missing, enabled chosen",
     .held = NoKey(),
     .userChoice = PolicyChoice::Enabled,
     .lines = {kPolicyEnabledLine},
     .after = Dword(1),
     .checkedAfter = PolicyChoice::Enabled},
    {.name = "policy missing, enabled chosen in the start-up phase",
     .held = NoKey(),
     .startupPhaseOver = false,
     .userChoice = PolicyChoice::Enabled,
     .lines = {kPolicyEnabledLine},
     .after = Dword(1),
     .checkedAfter = PolicyChoice::Enabled},
    {.name = "policy 1, disabled chosen",
     .held = Dword(1),
     .userChoice = PolicyChoice::Disabled,
     .lines = {kPolicyDisabledLine},
     .after = Dword(0),
     .checkedAfter = PolicyChoice::Disabled},
    {.name = "policy 2, no choice checked: disabled",
     .held = Dword(2),
     .lines = {kPolicyDisabledLine},
     .after = Dword(0),
     .checkedAfter = PolicyChoice::Disabled},
    {.name = "enabled chosen, the key for a new value cannot be made: no line",
     .held = NoKey(),
     .fault = [](FakeRegistry& registry) { registry.FailCreates(); },
     .userChoice = PolicyChoice::Enabled,
     .lines = {},
     .after = NoKey(),
     .checkedAfter = PolicyChoice::NotConfigured},
    {.name = "not configured chosen, the value cannot be removed: no line",
     .held = Dword(1),
     .fault = [](FakeRegistry& registry) { registry.FailDeletesOf(kPolicyValueName); },
     .userChoice = PolicyChoice::NotConfigured,
     .lines = {},
     .after = Dword(1),
     .checkedAfter = PolicyChoice::Enabled},
};

TEST(QuarnetControllerPolicyTest, SetButtonAppliesTheCheckedChoiceLogsAndRefreshes) {
  for (const PolicyCase& c : kPolicyCases) {
    SCOPED_TRACE(c.name);
    QuarnetRig rig;
    rig.PlantSwitch(Dword(1));
    rig.PlantPolicy(c.held);
    c.fault(rig.registry);
    rig.controller.FormCreate();
    if (c.startupPhaseOver) rig.controller.Timer1Timer();
    rig.view.addedLines.clear();
    if (c.userChoice) rig.view.UserChecks(*c.userChoice);

    rig.controller.btSetClick();

    EXPECT_EQ(rig.view.addedLines, c.lines);
    EXPECT_EQ(rig.registry.Read(kPolicyKeyPath, kPolicyValueName), c.after);
    EXPECT_EQ(rig.view.checkedChoice, c.checkedAfter);
    rig.ExpectNothingLeftOpen();
  }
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
