#include "imeswitch/logic/quarnet_controller.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/native/fake_registry_accessor.h"

namespace imeswitch {
namespace {

using fakes::Dword;
using fakes::FakeRegistry;
using fakes::FakeValue;
using fakes::String;

const std::wstring kIntroduction =
    L"「以前のバージョンのMicrosoft IMEを使う」設定が手間であり、また、Windows Updateの状況によっ"
    L"ては設定できないこともあるために作りました。基本は左側で設定します。左側で設定できないとき"
    L"には右側の「強制」設定をするといいと思います。右側の「強制」設定はWindows 10 Homeでは有効"
    L"ではないと思います。";
const std::wstring kDesignCaption = L"オン（右側）にすることをおすすめします";
const std::wstring kNotConfiguredCaption = L"未構成です。設定できません。";
const std::wstring kNotConfiguredLine =
    L"「以前のバージョンのMicrosoft IMEを使う」の設定は未構成です。設定できません。Windows 10 "
    L"Proの場合、右側の「強制」設定をおすすめします。";
const std::wstring kOnCaption = L"適切です　オン（右側）のままにすることをおすすめします";
const std::wstring kOffCaption = L"不適切です　オン（右側）にすることをおすすめします";
const std::wstring kStoredOn = L"左側：オンに設定しました";
const std::wstring kStoredOff = L"左側：オフに設定しました";

std::wstring RadioButtonName(PolicyChoice choice) {
  switch (choice) {
    case PolicyChoice::NotConfigured:
      return L"rbNotConfigured";
    case PolicyChoice::Enabled:
      return L"rbEnabled";
    case PolicyChoice::Disabled:
      return L"rbDisabled";
  }
  return L"?";
}

// The window as the controller sees it. Like the toggle switch, the switch fires its click
// event when set to the other state, from code or by the user. Every change is traced.
class FakeQuarnetView final : public QuarnetView {
 public:
  std::function<void()> onSwitchClick;

  bool switchOn = false;
  bool switchEnabled = true;
  std::wstring caption = kDesignCaption;
  std::optional<RgbColour> colour;
  std::wstring memo;
  std::vector<std::wstring> addedLines;
  std::optional<PolicyChoice> checkedChoice;
  bool timerRunning = true;
  int switchClicks = 0;
  std::vector<std::wstring> trace;

  // The user's toggle: ignored while disabled, else flips and fires the click event.
  void UserToggles() {
    if (!switchEnabled) return;
    switchOn = !switchOn;
    FireSwitchClick();
  }
  void UserChecks(PolicyChoice choice) { checkedChoice = choice; }

  bool IsSwitchOn() const override { return switchOn; }
  void SetSwitchOn(bool on) override {
    trace.push_back(on ? L"switch on" : L"switch off");
    if (on == switchOn) return;
    switchOn = on;
    FireSwitchClick();
  }
  bool IsSwitchEnabled() const override { return switchEnabled; }
  void DisableSwitch() override {
    trace.push_back(L"disable");
    switchEnabled = false;
  }
  void SetRecommendationCaption(const std::wstring& text) override {
    trace.push_back(L"caption " + text);
    caption = text;
  }
  void SetRecommendationColour(RgbColour c) override {
    trace.push_back(c == kLime ? L"lime" : c == kRed ? L"red" : L"other colour");
    colour = c;
  }
  void SetMemoText(const std::wstring& text) override { memo = text; }
  void AddMemoLine(const std::wstring& line) override {
    trace.push_back(L"line " + line);
    addedLines.push_back(line);
    memo = AppendMemoLine(memo, line);
  }
  bool IsPolicyChoiceChecked(PolicyChoice choice) const override { return checkedChoice == choice; }
  void CheckPolicyChoice(PolicyChoice choice) override {
    trace.push_back(L"check " + RadioButtonName(choice));
    checkedChoice = choice;
  }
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
  QuarnetRig() {
    view.onSwitchClick = [this] { controller.tgsQuarnetClick(); };
  }
  QuarnetRig(const QuarnetRig&) = delete;
  QuarnetRig& operator=(const QuarnetRig&) = delete;

  void SetSwitch(FakeValue value) {
    registry.SetValue(kSwitchKeyPath, kSwitchValueName, std::move(value));
  }
  // FormCreate, then the timer's tick once the message loop runs; forgets what they traced.
  void StartAndEndStartupPhase() {
    controller.FormCreate();
    controller.Timer1Timer();
    view.addedLines.clear();
    view.trace.clear();
  }
  void ExpectNothingLeftOpen() const {
    EXPECT_EQ(registry.AccessorsAlive(), 0);
    EXPECT_EQ(registry.KeysLeftOpen(), 0);
  }

  FakeRegistry registry;
  FakeQuarnetView view;
  QuarnetController controller{view, ImeSettings(registry.Factory())};
};

class QuarnetControllerTest : public ::testing::Test, protected QuarnetRig {};

using Setup = std::function<void(FakeRegistry&)>;

Setup Switch(FakeValue value) {
  return [value](FakeRegistry& r) { r.SetValue(kSwitchKeyPath, kSwitchValueName, value); };
}
Setup Policy(FakeValue value) {
  return [value](FakeRegistry& r) { r.SetValue(kPolicyKeyPath, kPolicyValueName, value); };
}
Setup Nothing() {
  return [](FakeRegistry&) {};
}

struct StartCase {
  const char* name;
  Setup switchSetup;
  Setup policySetup;
  bool on;
  bool enabled;
  std::wstring caption;
  std::optional<RgbColour> colour;
  std::wstring memo;
  int switchClicks;
  std::optional<PolicyChoice> checked;
};

const std::vector<StartCase> kStartCases = {
    {"switch key missing", Nothing(), Nothing(), false, false, kNotConfiguredCaption, std::nullopt,
     kIntroduction + L"\r\n" + kNotConfiguredLine, 0, PolicyChoice::NotConfigured},
    {"switch 1, policy 1", Switch(Dword(1)), Policy(Dword(1)), true, true, kOnCaption, kLime,
     kIntroduction, 1, PolicyChoice::Enabled},
    {"switch 2, policy 0", Switch(Dword(2)), Policy(Dword(0)), true, true, kOnCaption, kLime,
     kIntroduction, 1, PolicyChoice::Disabled},
    {"switch 0, policy 2", Switch(Dword(0)), Policy(Dword(2)), false, true, kOffCaption, kRed,
     kIntroduction, 0, std::nullopt},
    {"switch string, policy string", Switch(String(L"1")), Policy(String(L"1")), false, false,
     kNotConfiguredCaption, std::nullopt, kIntroduction + L"\r\n" + kNotConfiguredLine, 0,
     PolicyChoice::NotConfigured},
};

TEST(QuarnetControllerStartTest, FormCreateShowsBothSettingsAndWritesNothing) {
  for (const StartCase& c : kStartCases) {
    SCOPED_TRACE(c.name);
    QuarnetRig rig;
    c.switchSetup(rig.registry);
    c.policySetup(rig.registry);

    rig.controller.FormCreate();

    EXPECT_EQ(rig.view.switchOn, c.on);
    EXPECT_EQ(rig.view.switchEnabled, c.enabled);
    EXPECT_EQ(rig.view.caption, c.caption);
    EXPECT_EQ(rig.view.colour, c.colour);
    EXPECT_EQ(rig.view.memo, c.memo);
    EXPECT_EQ(rig.view.switchClicks, c.switchClicks);  // fired for "on", and ignored
    EXPECT_EQ(rig.view.checkedChoice, c.checked);
    EXPECT_TRUE(rig.registry.Journal().empty());
    rig.ExpectNothingLeftOpen();
  }
}

TEST_F(QuarnetControllerTest, ToggleDuringStartupPhaseChangesOnlyTheSwitch) {
  SetSwitch(Dword(0));
  controller.FormCreate();

  view.UserToggles();

  EXPECT_TRUE(view.switchOn);
  EXPECT_EQ(view.caption, kOffCaption);
  EXPECT_EQ(view.memo, kIntroduction);
  EXPECT_TRUE(registry.Journal().empty());
  EXPECT_TRUE(view.timerRunning);
}

TEST_F(QuarnetControllerTest, ToggleAfterStartupPhaseStoresAndLogsOnce) {
  SetSwitch(Dword(0));
  StartAndEndStartupPhase();
  EXPECT_FALSE(view.timerRunning);

  view.UserToggles();

  EXPECT_EQ(registry.Journal(), std::vector<std::wstring>{L"write NoTsf3Override2=1"});
  EXPECT_EQ(view.addedLines, std::vector<std::wstring>{kStoredOn});
  EXPECT_EQ(view.memo, kIntroduction + L"\r\n" + kStoredOn);
  EXPECT_EQ(view.caption, kOnCaption);
  EXPECT_EQ(view.colour, kLime);
  ExpectNothingLeftOpen();

  view.UserToggles();

  EXPECT_EQ(registry.Journal().back(), L"write NoTsf3Override2=0");
  EXPECT_EQ(view.addedLines, (std::vector<std::wstring>{kStoredOn, kStoredOff}));
  EXPECT_EQ(view.caption, kOffCaption);
  EXPECT_EQ(view.colour, kRed);
}

// After the start-up phase a refresh that finds the switch out of step flips it, and the
// flip acts as the user's toggle: it stores, logs and refreshes once more inside the refresh.
TEST_F(QuarnetControllerTest, RefreshFlipsTheSwitchWithANestedRefresh) {
  SetSwitch(Dword(0));
  StartAndEndStartupPhase();
  SetSwitch(Dword(1));  // another program turns it on
  ASSERT_TRUE(view.IsPolicyChoiceChecked(PolicyChoice::NotConfigured));

  controller.btSetClick();

  EXPECT_EQ(view.addedLines, std::vector<std::wstring>{kStoredOn});
  EXPECT_EQ(registry.Journal(), std::vector<std::wstring>{L"write NoTsf3Override2=1"});
  const std::vector<std::wstring> expected = {
      // The outer refresh flips the switch, which runs tgsQuarnetClick.
      L"switch on", L"line " + kStoredOn, L"caption " + kOnCaption, L"lime",
      // tgsQuarnetClick's own refresh.
      L"switch on", L"caption " + kOnCaption, L"lime", L"check rbNotConfigured",
      // The outer refresh goes on from where it flipped the switch.
      L"caption " + kOnCaption, L"lime", L"check rbNotConfigured"};
  EXPECT_EQ(view.trace, expected);
  ExpectNothingLeftOpen();
}

TEST_F(QuarnetControllerTest, RefreshUndoesAToggleMadeDuringStartupPhase) {
  SetSwitch(Dword(1));
  controller.FormCreate();
  view.UserToggles();  // shown off, still 1 in the registry
  controller.Timer1Timer();

  controller.btSetClick();

  EXPECT_TRUE(view.switchOn);
  EXPECT_EQ(view.addedLines, std::vector<std::wstring>{kStoredOn});
  EXPECT_EQ(registry.Journal(), std::vector<std::wstring>{L"write NoTsf3Override2=1"});
}

TEST_F(QuarnetControllerTest, SwitchDeletedAfterStartStaysNotConfiguredForGood) {
  SetSwitch(Dword(0));
  StartAndEndStartupPhase();
  registry.DeleteValue(kSwitchKeyPath, kSwitchValueName);

  view.UserToggles();

  EXPECT_FALSE(view.switchEnabled);
  EXPECT_EQ(view.caption, kNotConfiguredCaption);
  EXPECT_EQ(view.addedLines, (std::vector<std::wstring>{kNotConfiguredLine, kNotConfiguredLine}));
  EXPECT_TRUE(registry.Journal().empty());

  SetSwitch(Dword(1));  // back again, but the window no longer looks
  controller.btSetClick();

  EXPECT_FALSE(view.switchEnabled);
  EXPECT_TRUE(view.switchOn);  // the toggle's own state, left as it was
  EXPECT_EQ(view.caption, kNotConfiguredCaption);
  EXPECT_EQ(view.addedLines.size(), 2u);
  EXPECT_TRUE(registry.Journal().empty());
}

TEST_F(QuarnetControllerTest, EachRefreshRepeatsTheNotConfiguredLine) {
  StartAndEndStartupPhase();

  controller.btSetClick();
  controller.btSetClick();

  EXPECT_EQ(view.addedLines, (std::vector<std::wstring>{kNotConfiguredLine, kNotConfiguredLine}));
  EXPECT_EQ(view.caption, kNotConfiguredCaption);
}

struct PolicyCase {
  const char* name;
  Setup policySetup;
  std::optional<PolicyChoice> userChoice;  // none: as the refresh left the radio buttons
  bool createsFail;
  std::vector<std::wstring> lines;
  std::vector<std::wstring> changes;
  std::optional<PolicyChoice> checkedAfter;
};

const std::wstring kCreatePolicyKey =
    L"create Software\\Policies\\Microsoft\\InputMethod\\Settings\\JPN";

const std::vector<PolicyCase> kPolicyCases = {
    {"policy 2, nothing checked",
     Policy(Dword(2)),
     std::nullopt,
     false,
     {L"右側：無効（新バージョンを強制）にしました"},
     {L"write ConfigureImeVersion=0"},
     PolicyChoice::Disabled},
    {"policy string, not configured checked",
     Policy(String(L"1")),
     std::nullopt,
     false,
     {L"すでに未構成となってます"},
     {},
     PolicyChoice::NotConfigured},
    {"policy key missing, not configured checked",
     Nothing(),
     std::nullopt,
     false,
     {},
     {},
     PolicyChoice::NotConfigured},
    {"policy 1, not configured chosen",
     Policy(Dword(1)),
     PolicyChoice::NotConfigured,
     false,
     {L"右側：未構成にしました"},
     {L"delete ConfigureImeVersion"},
     PolicyChoice::NotConfigured},
    {"policy key missing, enabled chosen",
     Nothing(),
     PolicyChoice::Enabled,
     false,
     {L"右側：有効（旧バージョンを強制)にしました"},
     {kCreatePolicyKey, L"write ConfigureImeVersion=1"},
     PolicyChoice::Enabled},
    {"policy 1, disabled chosen",
     Policy(Dword(1)),
     PolicyChoice::Disabled,
     false,
     {L"右側：無効（新バージョンを強制）にしました"},
     {L"write ConfigureImeVersion=0"},
     PolicyChoice::Disabled},
    {"policy key cannot be created, enabled chosen",
     Nothing(),
     PolicyChoice::Enabled,
     true,
     {},
     {},
     PolicyChoice::NotConfigured},
};

TEST(QuarnetControllerPolicyTest, SetButtonAppliesTheCheckedChoiceAndRefreshes) {
  for (const PolicyCase& c : kPolicyCases) {
    SCOPED_TRACE(c.name);
    QuarnetRig rig;
    rig.SetSwitch(Dword(1));
    c.policySetup(rig.registry);
    if (c.createsFail) rig.registry.FailCreates();
    rig.StartAndEndStartupPhase();
    if (c.userChoice) rig.view.UserChecks(*c.userChoice);

    rig.controller.btSetClick();

    EXPECT_EQ(rig.view.addedLines, c.lines);
    EXPECT_EQ(rig.registry.Journal(), c.changes);
    EXPECT_EQ(rig.view.checkedChoice, c.checkedAfter);
    rig.ExpectNothingLeftOpen();
  }
}

TEST_F(QuarnetControllerTest, SetButtonWorksDuringStartupPhase) {
  SetSwitch(Dword(1));
  controller.FormCreate();
  view.UserChecks(PolicyChoice::Enabled);

  controller.btSetClick();

  EXPECT_EQ(view.addedLines,
            std::vector<std::wstring>{L"右側：有効（旧バージョンを強制)にしました"});
  EXPECT_EQ(view.checkedChoice, PolicyChoice::Enabled);
}

// A failed per-user write leaves the controller as a RegistryError; the toggle keeps its new
// state and neither caption nor log changes.
TEST(QuarnetControllerFailureTest, FailedSwitchWritePassesOutUntouched) {
  struct FailureCase {
    const char* name;
    std::function<void(QuarnetRig&)> act;
  };
  const std::vector<FailureCase> cases = {
      {"toggle by the user", [](QuarnetRig& t) { t.view.UserToggles(); }},
      {"flip inside the set button's refresh",
       [](QuarnetRig& t) {
         t.SetSwitch(Dword(1));
         t.controller.btSetClick();
       }},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    QuarnetRig t;
    t.SetSwitch(Dword(0));
    t.StartAndEndStartupPhase();
    t.registry.FailWritesOf(kSwitchValueName);
    const std::wstring memoBefore = t.view.memo;

    try {
      c.act(t);
      ADD_FAILURE() << "no error left the controller";
    } catch (const RegistryError& error) {
      EXPECT_EQ(error.Message(), L"'NoTsf3Override2' の設定に失敗しました");
    }

    EXPECT_TRUE(t.view.switchOn);
    EXPECT_EQ(t.view.caption, kOffCaption);
    EXPECT_EQ(t.view.colour, kRed);
    EXPECT_EQ(t.view.memo, memoBefore);
    t.ExpectNothingLeftOpen();
  }
}

struct MemoCase {
  const char* name;
  std::wstring text;
  std::wstring expected;
};

TEST(AppendMemoLineTest, PutsTheLineAfterTheLastOneWithoutAnEmptyLineBetween) {
  const std::vector<MemoCase> cases = {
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
