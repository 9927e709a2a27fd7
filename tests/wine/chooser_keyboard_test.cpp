// The chooser's focus rules driven by real key presses and clicks: arrows across the window
// and inside a group box, Tab from a group box, tab stops that follow each radio button's own
// changes, and Ctrl+Tab.
#include <gtest/gtest.h>

#include <vector>

#include "chooser_fixture.h"

namespace chooser_tests {
namespace {

using chooser::RadioId;

// Drives a running chooser with key presses and mouse messages, then checks which control has the
// focus, which choices are checked and which setting file name shows. The tests start with the
// focus on the first choice of group 1, and several hand a list of keys and expected controls to
// one walking helper. Steps build on each other: a key acts from wherever the one before left the
// focus, so inserting or reordering steps changes what the later ones mean. Comparing the checked
// choices afterwards tells a mere move of the focus from a selection.
struct Step {
  const wchar_t* key;
  int focused;  // control id
};

class ChooserKeyboardTest : public ChooserWindowTest {
 protected:
  void StartFocused() {
    Start();
    // Keys sent before the focus has settled here would start the walk from another control.
    ASSERT_TRUE(WaitUntil([&] { return FocusedWindow(window_) == Control(RadioId(1, 1)); }, 3000));
  }

  // Presses each key and checks where the focus went.
  void Walk(const std::vector<Step>& steps) {
    for (const Step& step : steps) {
      // A key that cannot be pressed ends the walk, while a wrong landing is only recorded and the
      // remaining keys are still pressed.
      ASSERT_TRUE(PressKeys(window_, {step.key}));
      EXPECT_EQ(FocusedWindow(window_), Control(step.focused))
          << ToUtf8(step.key) << " should reach " << ToUtf8(Text(Control(step.focused))) << ", reached "
          << ToUtf8(Text(FocusedWindow(window_)));
    }
  }

  // Reads the style from the live window, because the tab stop of a radio button changes while the
  // chooser runs.
  bool IsTabStop(int id) const { return (GetWindowLongW(Control(id), GWL_STYLE) & WS_TABSTOP) != 0; }

  // The checked choice of each visible group, in group order.
  std::vector<int> CheckedChoices() const {
    std::vector<int> checked;
    // Group 6 is left out because it is hidden. Two checked choices in one group would both be
    // listed, so comparing the result also proves there is just one.
    for (int group : {1, 2, 3, 4, 5, 7}) {
      for (int choice = 1; choice <= chooser::kChoiceCounts[group - 1]; ++choice) {
        // Group and choice share one number: choice 2 of group 5 gives 52.
        if (IsChecked(Control(RadioId(group, choice)))) checked.push_back(group * 10 + choice);
      }
    }
    return checked;
  }
};

const std::vector<int> kFirstChoicesChecked{11, 21, 31, 41, 51, 71};

TEST_F(ChooserKeyboardTest, ArrowsAtWindowLevelGoRoundButtonsAndGroupBoxesSelectingNothing) {
  StartFocused();
  // The two Tabs leave the radio buttons of group 1, since arrows move at window level only from a
  // button or group box. Right and Down then go forward round the ring, Left and Up back.
  Walk({{L"Tab", RadioId(1, 2)},
        {L"Tab", chooser::kBtStart},
        {L"Right", chooser::kBtEnd},
        {L"Right", chooser::kGbIME},
        {L"Down", chooser::kGbRomaji},
        {L"Right", chooser::kGroupBox1},
        {L"Right", chooser::kGroupBox2},
        {L"Right", chooser::kGroupBox4},  // the hidden group passed by
        {L"Right", chooser::kButton1},
        {L"Right", chooser::kGbOyayubi},  // wrapped
        {L"Right", chooser::kBtStart},
        {L"Left", chooser::kGbOyayubi},
        {L"Up", chooser::kButton1},  // wrapped back
        {L"Left", chooser::kGroupBox4},
        {L"Left", chooser::kGroupBox2}});
  EXPECT_EQ(CheckedChoices(), kFirstChoicesChecked);
  EXPECT_EQ(FileName(), kDefaultName);
}

TEST_F(ChooserKeyboardTest, TabFromAGroupBoxGoesOnFromItsPlaceInTheTabOrder) {
  StartFocused();
  // Arrows put the focus on a group box, and Tab or Shift+Tab leaves it for a radio button or push
  // button, never another group box. From kGbIME, Tab reaches the first choice of group 2 and
  // Shift+Tab goes back to kBtEnd.
  Walk({{L"Tab", RadioId(1, 2)},
        {L"Tab", chooser::kBtStart},
        {L"Left", chooser::kGbOyayubi},
        {L"Tab", RadioId(1, 1)},
        {L"Tab", RadioId(1, 2)},
        {L"Tab", chooser::kBtStart},
        {L"Right", chooser::kBtEnd},
        {L"Right", chooser::kGbIME},
        {L"Shift+Tab", chooser::kBtEnd},
        {L"Right", chooser::kGbIME},
        {L"Tab", RadioId(2, 1)},
        {L"Shift+Tab", chooser::kBtEnd},
        {L"Shift+Tab", chooser::kBtStart},
        {L"Left", chooser::kGbOyayubi},
        {L"Left", chooser::kButton1},
        {L"Left", chooser::kGroupBox4},
        {L"Shift+Tab", RadioId(5, 3)}});
  EXPECT_EQ(CheckedChoices(), kFirstChoicesChecked);
}

TEST_F(ChooserKeyboardTest, ArrowsInsideAGroupBoxSelectTheChoiceTheyLandOnAndWrap) {
  struct Landing {
    const wchar_t* key;
    int choice;
    const wchar_t* name;
  };
  // Starting at choice 1, the third key wraps from 3 to 1 and the fourth wraps back from 1 to 3.
  const Landing landings[] = {
      {L"Down", 2, L"NICOLA-MS-IME-Romaji-JIS-MuHe-Nor.ini"},
      {L"Right", 3, L"NICOLA-MS-IME-Romaji-JIS-MuSp-Nor.ini"},
      {L"Down", 1, L"NICOLA-MS-IME-Romaji-JIS-SpHe-Nor.ini"},
      {L"Up", 3, L"NICOLA-MS-IME-Romaji-JIS-MuSp-Nor.ini"},
      {L"Left", 2, L"NICOLA-MS-IME-Romaji-JIS-MuHe-Nor.ini"},
  };
  StartFocused();
  MouseClick(Control(RadioId(5, 1)));  // the checked one: focus only
  ASSERT_TRUE(WaitUntil([&] { return FocusedWindow(window_) == Control(RadioId(5, 1)); }, 3000));
  for (const Landing& landing : landings) {
    SCOPED_TRACE(ToUtf8(landing.key));
    ASSERT_TRUE(PressKeys(window_, {landing.key}));
    EXPECT_EQ(FocusedWindow(window_), Control(RadioId(5, landing.choice)));
    EXPECT_TRUE(FileNameBecomes(landing.name)) << ToUtf8(FileName());
    // Only group 5 may change: after the first Down its entry is 52 and the others still end in 1.
    EXPECT_EQ(CheckedChoices(), (std::vector<int>{11, 21, 31, 41, 50 + landing.choice, 71}));
  }
}

TEST_F(ChooserKeyboardTest, FocusFromAMousePressSelectsNothingUntilTheButtonIsReleased) {
  StartFocused();
  HWND kana = Radio(L"かな入力");
  // Press and release are posted separately so that the state between them can be checked.
  PostMessageW(kana, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  ASSERT_TRUE(WaitUntil([&] { return FocusedWindow(window_) == kana; }, 3000));
  // A selection that must not happen cannot be waited for, so this gives a wrong one time to show.
  Sleep(200);
  EXPECT_FALSE(IsChecked(kana));
  EXPECT_EQ(FileName(), kDefaultName);
  PostMessageW(kana, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_TRUE(FileNameBecomes(kKanaName)) << ToUtf8(FileName());
  EXPECT_TRUE(IsChecked(kana));
}

TEST_F(ChooserKeyboardTest, TabStopsFollowEachRadioButtonsOwnChanges) {
  struct Change {
    const char* what;
    int group;
    int choice;
    std::vector<int> tabStops;  // of the group's choices, after the click
  };
  // The clicks add up in one run, so their order matters. A button loses its tab stop when it is
  // unchecked and gains it when checked; one that never changed keeps it. In group 5, going from 1
  // to 3 leaves {2, 3}, and going back leaves {1, 2}.
  const Change changes[] = {
      {"the checked choice of a group never changed", 7, 1, {1, 2}},
      {"choice 1 to 3: choice 2 never changed", 5, 3, {2, 3}},
      {"back to choice 1", 5, 1, {1, 2}},
      {"choice 1 to 2", 2, 2, {2}},
  };
  StartFocused();
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    Click(Control(RadioId(change.group, change.choice)));
    ASSERT_TRUE(WaitUntil([&] { return IsChecked(Control(RadioId(change.group, change.choice))); }, 3000));
    // The wait above sees only the check mark; the pause leaves time for the tab stops to follow.
    Sleep(100);
    std::vector<int> tabStops;
    for (int choice = 1; choice <= chooser::kChoiceCounts[change.group - 1]; ++choice) {
      if (IsTabStop(RadioId(change.group, choice))) tabStops.push_back(choice);
    }
    EXPECT_EQ(tabStops, change.tabStops);
  }
  // Tab goes by the tab stops: from the punctuation group's first choice to its second.
  MouseClick(Control(RadioId(7, 1)));
  ASSERT_TRUE(WaitUntil([&] { return FocusedWindow(window_) == Control(RadioId(7, 1)); }, 3000));
  Walk({{L"Tab", RadioId(7, 2)}, {L"Tab", chooser::kButton1}});
  // Group 2 stays at choice 2 from the last click, group 5 is back at 1, and tabbing onto the
  // second choice of group 7 did not select it.
  EXPECT_EQ(CheckedChoices(), (std::vector<int>{11, 22, 31, 41, 51, 71}));
}

TEST_F(ChooserKeyboardTest, CtrlTabMovesNothing) {
  StartFocused();
  // The plain Tab in between shows that keys do arrive, and lets Ctrl+Tab be tried from a second
  // control.
  Walk({{L"Ctrl+Tab", RadioId(1, 1)},
        {L"Ctrl+Shift+Tab", RadioId(1, 1)},
        {L"Tab", RadioId(1, 2)},
        {L"Ctrl+Tab", RadioId(1, 2)}});
  EXPECT_EQ(FileName(), kDefaultName);
}

}  // namespace
}  // namespace chooser_tests
