#pragma once
// The QuarnetView contract as one typed test suite. It runs against the in-memory view of the
// logic tests (quarnet_view_contract_test.cpp) and, under Wine, against the real TfQuarnet in
// process (tests/wine/quarnet_window_in_process_test.cpp), so that what the controller's tests
// rely on of the view holds for the window too.
//
// An environment type `Window` gives the suite one view, its switch off and enabled:
//   bool Ready() const;                           false: the view could not be made
//   QuarnetView& View();
//   void UserTogglesTheSwitch();                  the user clicks the switch
//   void UserChecks(PolicyChoice);                the user clicks that radio button
//   std::vector<bool> SwitchClicksHeard() const;  each click event of the switch so far, as the
//                                                 switch's state when it fired
//   std::wstring Memo() const;                    the log's whole text
//   std::wstring Recommendation() const;          lbOsusume's caption
// (lbOsusume's colour shows only where visual styles are off, never under Wine's default theme:
// it is no part of the contract.)
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "imeswitch/logic/quarnet_controller.h"
#include "imeswitch/logic/quarnet_texts.h"

namespace imeswitch::contract {

inline constexpr PolicyChoice kPolicyChoices[] = {
    PolicyChoice::NotConfigured, PolicyChoice::Enabled, PolicyChoice::Disabled};

template <typename Window>
class QuarnetViewContract : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(window.Ready()) << "no view to test"; }

  QuarnetView& view() { return window.View(); }

  Window window;
};

TYPED_TEST_SUITE_P(QuarnetViewContract);

// A change from code fires the click event as the user's toggle does: after the state changed,
// before the call returns. Setting the state the switch has fires nothing.
TYPED_TEST_P(QuarnetViewContract, TheSwitchFiresItsClickEventAfterEachChangeAndOnNoOtherSet) {
  using Clicks = std::vector<bool>;
  struct Step {
    const char* name;
    std::function<void(TypeParam&)> act;
    bool on;
    Clicks heard;
  };
  const Step steps[] = {
      {.name = "set to the state it has",
       .act = [](TypeParam& w) { w.View().SetSwitchOn(false); },
       .on = false,
       .heard = {}},
      {.name = "set on",
       .act = [](TypeParam& w) { w.View().SetSwitchOn(true); },
       .on = true,
       .heard = {true}},
      {.name = "set on again",
       .act = [](TypeParam& w) { w.View().SetSwitchOn(true); },
       .on = true,
       .heard = {true}},
      {.name = "toggled by the user",
       .act = [](TypeParam& w) { w.UserTogglesTheSwitch(); },
       .on = false,
       .heard = {true, false}},
      {.name = "toggled by the user again",
       .act = [](TypeParam& w) { w.UserTogglesTheSwitch(); },
       .on = true,
       .heard = {true, false, true}},
      {.name = "set off",
       .act = [](TypeParam& w) { w.View().SetSwitchOn(false); },
       .on = false,
       .heard = {true, false, true, false}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.act(this->window);

    EXPECT_EQ(this->view().IsSwitchOn(), step.on);
    EXPECT_EQ(this->window.SwitchClicksHeard(), step.heard);
  }
}

TYPED_TEST_P(QuarnetViewContract, ADisabledSwitchIgnoresTheUser) {
  this->view().DisableSwitch();

  this->window.UserTogglesTheSwitch();

  EXPECT_FALSE(this->view().IsSwitchEnabled());
  EXPECT_FALSE(this->view().IsSwitchOn());
  EXPECT_TRUE(this->window.SwitchClicksHeard().empty());
}

// Whatever the text ends with, each added line reads as AppendMemoLine puts it after the text.
TYPED_TEST_P(QuarnetViewContract, AnAddedLogLineReadsAsAppendedToTheText) {
  struct Case {
    const char* name;
    std::wstring text;
  };
  const Case cases[] = {
      {"empty", L""},
      {"one long line that word wrap breaks", kIntroduction},
      {"ending in a line break", L"typed by the user\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    this->view().SetMemoText(c.text);
    EXPECT_EQ(this->window.Memo(), c.text);

    this->view().AddMemoLine(kSwitchStoredOnLine);
    this->view().AddMemoLine(kPolicyRemovedLine);

    EXPECT_EQ(this->window.Memo(),
              AppendMemoLine(AppendMemoLine(c.text, kSwitchStoredOnLine), kPolicyRemovedLine));
  }
}

TYPED_TEST_P(QuarnetViewContract, TheRecommendationShowsTheCaptionSetLast) {
  for (const wchar_t* caption : {kOnCaption, kNotConfiguredCaption, kOffCaption}) {
    this->view().SetRecommendationCaption(caption);

    EXPECT_EQ(this->window.Recommendation(), caption);
  }
}

// Checked from code or by the user, one choice is checked and the other two are not.
TYPED_TEST_P(QuarnetViewContract, OnePolicyChoiceIsCheckedAtATime) {
  struct Step {
    const char* name;
    bool byUser;
    PolicyChoice choice;
  };
  const Step steps[] = {
      {"from code: enabled", false, PolicyChoice::Enabled},
      {"from code: disabled", false, PolicyChoice::Disabled},
      {"by the user: not configured", true, PolicyChoice::NotConfigured},
      {"by the user: enabled", true, PolicyChoice::Enabled},
      {"from code: not configured", false, PolicyChoice::NotConfigured},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    if (step.byUser) {
      this->window.UserChecks(step.choice);
    } else {
      this->view().CheckPolicyChoice(step.choice);
    }

    for (const PolicyChoice choice : kPolicyChoices) {
      EXPECT_EQ(this->view().IsPolicyChoiceChecked(choice), choice == step.choice)
          << "choice " << static_cast<int>(choice);
    }
  }
}

REGISTER_TYPED_TEST_SUITE_P(QuarnetViewContract,
                            TheSwitchFiresItsClickEventAfterEachChangeAndOnNoOtherSet,
                            ADisabledSwitchIgnoresTheUser, AnAddedLogLineReadsAsAppendedToTheText,
                            TheRecommendationShowsTheCaptionSetLast,
                            OnePolicyChoiceIsCheckedAtATime);

}  // namespace imeswitch::contract
