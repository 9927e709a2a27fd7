#pragma once
// The ChooserView contract as one typed test suite: what the chooser's actions rely on from its
// window. It runs against the fake view of the logic tests (chooser_fakes_test.cpp) and, under
// Wine, against the real window TfChooser made in process over stand-in ports
// (tests/wine/chooser_window_in_process_test.cpp), so the fake cannot drift.
//
// An environment type `Window` gives the suite one chooser window at a time:
//   void Open(const Selection& saved);     a new window, as it opens over these saved choices
//   ChooserView& view();                   the open window's view
//   void Choose(int group, int choice);    the user picks a visible choice
//   std::wstring Prompt() const;           what the prompt line shows
//   bool IsOpen() const;                   whether the window is still there
#include <gtest/gtest.h>

#include <string>

#include "chooser/logic/chooser_ports.h"
#include "chooser/logic/chooser_texts.h"
#include "chooser/logic/option_groups.h"
#include "tests/native/chooser_fakes.h"

namespace chooser::contract {

template <typename Window>
class ChooserViewContract : public ::testing::Test {
 protected:
  Window window;
};

TYPED_TEST_SUITE_P(ChooserViewContract);

TYPED_TEST_P(ChooserViewContract, ItOpensWithTheNameOfTheSavedSelectionAndTheInitialPrompt) {
  const Selection kSaved[] = {
      kFirstChoices,
      {2, 1, 2, 1, 3, 2, 1},  // the hidden group at its second choice
      {2, 2, 2, 2, 2, 1, 2},
  };
  for (const Selection& saved : kSaved) {
    SCOPED_TRACE(testing::PrintToString(saved));
    this->window.Open(saved);

    EXPECT_EQ(this->window.view().FileNameCaption(), SettingFileName(saved));
    EXPECT_EQ(this->window.Prompt(), kInitialPrompt);
    EXPECT_TRUE(this->window.IsOpen());
  }
}

TYPED_TEST_P(ChooserViewContract, TheNameFollowsEveryChoiceTheUserMakes) {
  this->window.Open(kFirstChoices);
  Selection selection = kFirstChoices;
  fakes::TryEveryVisibleChoice([&](int group, int choice) {
    this->window.Choose(group, choice);
    selection[group - 1] = choice;
    EXPECT_EQ(this->window.view().FileNameCaption(), SettingFileName(selection))
        << "group " << group << ", choice " << choice;
  });
}

// The apply shows its success on the prompt line before it starts the remapper, and closes the
// window only after that start.
TYPED_TEST_P(ChooserViewContract, SetPromptShowsTheTextAndLeavesTheNameAndTheWindow) {
  const Selection saved{1, 1, 2, 1, 1, 1, 1};
  this->window.Open(saved);
  ChooserView& view = this->window.view();

  view.SetPrompt(kSuccessPrompt);
  EXPECT_EQ(this->window.Prompt(), kSuccessPrompt);
  EXPECT_EQ(view.FileNameCaption(), SettingFileName(saved));
  EXPECT_TRUE(this->window.IsOpen());

  view.SetPrompt(kInitialPrompt);
  EXPECT_EQ(this->window.Prompt(), kInitialPrompt);
}

TYPED_TEST_P(ChooserViewContract, CloseClosesTheWindowBeforeItReturns) {
  this->window.Open(kFirstChoices);
  this->window.view().Close();
  EXPECT_FALSE(this->window.IsOpen());
}

REGISTER_TYPED_TEST_SUITE_P(ChooserViewContract, ItOpensWithTheNameOfTheSavedSelectionAndTheInitialPrompt,
                            TheNameFollowsEveryChoiceTheUserMakes,
                            SetPromptShowsTheTextAndLeavesTheNameAndTheWindow,
                            CloseClosesTheWindowBeforeItReturns);

}  // namespace chooser::contract
