// NimbraChooser started from a program folder of its own and driven through its window: what it
// checks and focuses at start, its radio buttons, the ways of closing it, the saved choices file
// it reads and leaves, and the keyboard and the tab stops. The name it shows for the choices is
// the view contract's (chooser_view_contract.h), its hints the in-process test's.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <ostream>
#include <vector>

#include "chooser_fixture.h"
#include "tests/native/chooser_fakes.h"

namespace chooser_tests {
namespace {

using chooser::RadioId;
using chooser::kBtEnd;
using chooser::kBtStart;
using chooser::kButton1;
using chooser::kChoiceCounts;
using chooser::kGbIME;
using chooser::kGbOyayubi;
using chooser::kGroupBox2;
using chooser::kGroupBox4;
using chooser::kFirstChoices;
using chooser::kGroupCount;
using chooser::SettingFileName;

class ChooserWindowTest : public ChooserTest {
 protected:
  // Each radio button checked exactly where the selection says, the hidden group's included.
  void ExpectChecked(const Selection& selection) const {
    for (int group = 1; group <= kGroupCount; ++group) {
      for (int choice = 1; choice <= kChoiceCounts[group - 1]; ++choice) {
        EXPECT_EQ(IsChecked(Radio(group, choice)), choice == selection[group - 1])
            << "group " << group << ", choice " << choice;
      }
    }
  }
  // Presses each key in turn; after each, the focus must be where the step says.
  struct KeyStep {
    const wchar_t* key;
    int focused;  // control id
  };
  void Walk(std::initializer_list<KeyStep> steps) const {
    for (const KeyStep& step : steps) {
      ASSERT_TRUE(PressKeys(window_, {step.key}));
      ASSERT_TRUE(WaitForFocus(Control(step.focused)))
          << ToUtf8(step.key) << " should reach control " << step.focused << ", reached "
          << GetDlgCtrlID(FocusedWindow(window_));
    }
  }
};

TEST_F(ChooserWindowTest, AFirstStartChecksTheFirstChoicesFocusesTheFirstGroupAndWritesNoFile) {
  Start();
  ExpectChecked(kFirstChoices);
  EXPECT_TRUE(WaitForFocus(Radio(1, 1)));
  EXPECT_FALSE(FileExists(Ini())) << "starting creates no saved choices file";
}

// Every visible choice, clicked, is checked alone in its group.
TEST_F(ChooserWindowTest, EveryVisibleChoiceClickedIsCheckedAloneInItsGroup) {
  Start();
  Selection selection = kFirstChoices;
  chooser::fakes::TryEveryVisibleChoice([&](int group, int choice) {
    SCOPED_TRACE(testing::Message() << "group " << group << ", choice " << choice);
    Click(Radio(group, choice));
    selection[group - 1] = choice;
    // The click unchecks the choice checked before, then checks its own.
    ASSERT_TRUE(WaitUntil([&] { return IsChecked(Radio(group, choice)); }, 3000));
    ExpectChecked(selection);
  });
}

// Each way of closing the window saves the choices and ends the program with exit code 0.
struct CloseWay {
  const char* name;
  bool (*close)(HWND window);  // false when it could not be done
};

void PrintTo(const CloseWay& way, std::ostream* out) { *out << way.name; }

class ChooserCloseTest : public ChooserWindowTest, public testing::WithParamInterface<CloseWay> {};

TEST_P(ChooserCloseTest, SavesTheChoicesAndEndsTheProgram) {
  const Selection kana{1, 1, 2, 1, 1, 1, 1};
  Start();
  Click(Radio(3, 2));
  ASSERT_TRUE(ShowsNameOf(kana));
  ASSERT_TRUE(GetParam().close(window_)) << "the keys did not go in";
  ExpectEndsNormally();
  EXPECT_EQ(SavedChoices(), kana);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ChooserCloseTest,
    testing::Values(
        CloseWay{"EndButton", [](HWND w) { Click(FindChildById(w, chooser::kBtEnd)); return true; }},
        CloseWay{"UpperCaseE", [](HWND w) { return PressKeys(w, {L"Shift+E"}); }},
        CloseWay{"LowerCaseE", [](HWND w) { return PressKeys(w, {L"E"}); }},
        CloseWay{"AltE", [](HWND w) { return PressKeys(w, {L"Alt+E"}); }},
        CloseWay{"AltF4", [](HWND w) { return PressKeys(w, {L"Alt+F4"}); }},
        CloseWay{"CloseBox", [](HWND w) { driver::Close(w); return true; }}),
    [](const testing::TestParamInfo<CloseWay>& info) { return std::string(info.param.name); });

TEST_F(ChooserWindowTest, SavedChoicesOpenFocusedUnchangedAndGoBackWithTheNextChange) {
  const Selection saved{2, 1, 1, 2, 3, 2, 2};  // the hidden group at its second choice too
  SaveChoices(saved);
  Start();
  // The focus goes to the checked choice of the first group, and focusing selects nothing.
  EXPECT_TRUE(WaitForFocus(Radio(1, 2)));
  ExpectChecked(saved);

  Selection changed = saved;
  changed[2] = 2;
  Click(Radio(3, 2));
  ASSERT_TRUE(ShowsNameOf(changed));
  driver::Close(window_);
  ExpectEndsNormally();
  EXPECT_EQ(SavedChoices(), changed);
}

// Where the user may not write the file, the choices are shown, and the window closes without
// a word (a message box would keep it open) and leaves the file as it was.
TEST_F(ChooserWindowTest, AReadOnlySavedChoicesFileIsLeftAsItWasAndTheWindowStillCloses) {
  const Selection saved{1, 1, 2, 1, 1, 1, 1};
  SaveChoices(saved);
  const auto before = ReadFileBytes(Ini());
  ASSERT_TRUE(SetFileAttributesW(Ini().c_str(), FILE_ATTRIBUTE_READONLY));
  Start();
  EXPECT_EQ(FileName(), SettingFileName(saved));
  Click(Radio(2, 2));
  ASSERT_TRUE(ShowsNameOf({1, 2, 2, 1, 1, 1, 1}));
  Click(Control(chooser::kBtEnd));
  ExpectEndsNormally();
  EXPECT_EQ(ReadFileBytes(Ini()), before);
}

// ---- The keyboard ----------------------------------------------------------------------

// Tab goes round the tab stops and never selects; Ctrl+Tab does nothing. The arrow keys go round
// the controls that share the focused one's parent, tab stops or not, the hidden group passed
// by: at window level the push buttons and group boxes, selecting nothing, and in a group box
// its radio buttons, selecting the choice they land on.
TEST_F(ChooserWindowTest, TabAndTheArrowKeysMoveTheFocusAsDesigned) {
  Start();
  ASSERT_TRUE(WaitForFocus(Radio(1, 1)));
  ASSERT_NO_FATAL_FAILURE(Walk({
      {L"Shift+Tab", kButton1},  // back from the first tab stop to the last
      {L"Tab", RadioId(1, 1)},
      {L"Ctrl+Tab", RadioId(1, 1)},
      {L"Ctrl+Shift+Tab", RadioId(1, 1)},
      {L"Tab", RadioId(1, 2)},  // an unchecked tab stop
      {L"Tab", kBtStart},
      {L"Right", kBtEnd},
      {L"Down", kGbIME},
      {L"Shift+Tab", kBtEnd},  // from a group box back from its place in the tab order
      {L"Right", kGbIME},
      {L"Tab", RadioId(2, 1)},  // and on into it
      {L"Shift+Tab", kBtEnd},
      {L"Left", kBtStart},
      {L"Up", kGbOyayubi},
      {L"Left", kButton1},  // round the end
      {L"Left", kGroupBox4},
      {L"Left", kGroupBox2},  // the hidden group passed by
      {L"Right", kGroupBox4},
      {L"Shift+Tab", RadioId(5, 3)},  // the last tab stop before the group box's radio buttons
  }));
  ExpectChecked(kFirstChoices);
  EXPECT_EQ(FileName(), SettingFileName(kFirstChoices)) << "moving the focus selected a choice";

  // In the group of the three thumb-key choices, from its third choice.
  constexpr int kGroup = 5;
  struct Landing {
    const wchar_t* key;
    int choice;
  };
  const Landing landings[] = {{L"Up", 2}, {L"Down", 3}, {L"Right", 1}, {L"Left", 3}};
  Selection selection = kFirstChoices;
  for (const Landing& landing : landings) {
    SCOPED_TRACE(ToUtf8(landing.key));
    ASSERT_TRUE(PressKeys(window_, {landing.key}));
    selection[kGroup - 1] = landing.choice;
    EXPECT_TRUE(WaitForFocus(Radio(kGroup, landing.choice)));
    EXPECT_TRUE(ShowsNameOf(selection)) << ToUtf8(FileName());
    ExpectChecked(selection);
  }
}

// The window has no cancel command: Escape, wherever the focus is, leaves it open with its choices
// as they were, and its close saves them. Each Escape is followed by a Tab, so that the focus
// shows when the Escape before it has been handled.
TEST_F(ChooserWindowTest, EscapeLeavesTheWindowOpenWithItsChoices) {
  const Selection saved{2, 1, 2, 1, 3, 1, 2};
  SaveChoices(saved);
  Start();
  ASSERT_TRUE(WaitForFocus(Radio(1, 2)));
  ASSERT_NO_FATAL_FAILURE(Walk({
      {L"Esc", RadioId(1, 2)},
      {L"Tab", kBtStart},
      {L"Esc", kBtStart},
      {L"Tab", kBtEnd},
      {L"Esc", kBtEnd},
      {L"Tab", RadioId(2, 1)},
  }));
  ExpectChecked(saved);
  EXPECT_EQ(FileName(), SettingFileName(saved));

  driver::Close(window_);
  ExpectEndsNormally();
  EXPECT_EQ(SavedChoices(), saved);
}

// A radio button becomes a tab stop when it is checked and stops being one when it is
// unchecked; one whose state does not change keeps its tab stop.
TEST_F(ChooserWindowTest, TabStopsFollowEachRadioButtonsOwnChanges) {
  struct Change {
    const char* what;
    int group;
    int choice;
    std::vector<int> tabStops;  // of the group's choices, after the click
  };
  const Change changes[] = {
      {"the checked choice of a group never changed", 7, 1, {1, 2}},
      {"choice 1 to 3: choice 2 never changed", 5, 3, {2, 3}},
      {"back to choice 1", 5, 1, {1, 2}},
      {"choice 1 to 2", 2, 2, {2}},
  };
  Start();
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    // Sent, not posted: the tab stops are read once the click has been handled.
    SendMessageW(Radio(change.group, change.choice), BM_CLICK, 0, 0);
    std::vector<int> tabStops;
    for (int choice = 1; choice <= kChoiceCounts[change.group - 1]; ++choice) {
      if (GetWindowLongW(Radio(change.group, choice), GWL_STYLE) & WS_TABSTOP) tabStops.push_back(choice);
    }
    EXPECT_EQ(tabStops, change.tabStops);
  }
  ASSERT_TRUE(WaitForFocus(Radio(2, 2)));
  ASSERT_NO_FATAL_FAILURE(Walk({{L"Shift+Tab", kBtEnd}, {L"Tab", RadioId(2, 2)}, {L"Tab", RadioId(3, 1)}}));
}

// ---- The look with and without visual styles --------------------------------------------

// The share of the control's pixels on the screen that have the colour.
double ShareOf(COLORREF colour, HWND control) {
  const std::vector<COLORREF> pixels = ScreenPixels(control);
  if (pixels.empty()) return 0;
  const auto matching = std::count(pixels.begin(), pixels.end(), colour);
  return static_cast<double>(matching) / static_cast<double>(pixels.size());
}
double BlueShare(HWND control) { return ShareOf(RGB(0, 0, 255), control); }

struct LookCase {
  const char* name;
  const wchar_t* themeActive;  // the prefix's ThemeActive while the chooser starts
  bool label8Filled;
};

// Label8 ("または富士通Ｆ型キーボード", black) fills its rectangle with blue only where the chooser
// draws without visual styles; Label5, whose text is blue, never does, so the text stays readable.
TEST_F(ChooserWindowTest, Label8IsFilledWithBlueOnlyWithoutVisualStylesAndLabel5NeverIs) {
  const LookCase looks[] = {
      {.name = "visual styles on", .themeActive = L"1", .label8Filled = false},
      {.name = "visual styles off for the program", .themeActive = L"0", .label8Filled = true},
  };
  for (const LookCase& look : looks) {
    SCOPED_TRACE(look.name);
    const std::wstring value = look.themeActive;
    const auto* bytes = reinterpret_cast<const BYTE*>(value.c_str());
    const ScopedRegistryValue theme(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager",
                                    L"ThemeActive", REG_SZ,
                                    std::vector<BYTE>(bytes, bytes + (value.size() + 1) * sizeof(wchar_t)));
    Start();
    const HWND label8 = Control(chooser::kLabel8);
    const HWND label5 = Control(chooser::kLabel5);
    // The labels' texts show once they are drawn.
    ASSERT_TRUE(WaitUntil([&] { return BlueShare(label5) > 0 && ShareOf(RGB(0, 0, 0), label8) > 0; }))
        << "the labels are not drawn";
    if (look.label8Filled) {
      EXPECT_TRUE(WaitUntil([&] { return BlueShare(label8) > 0.5; })) << "Label8 is not filled: " << BlueShare(label8);
    } else {
      EXPECT_EQ(BlueShare(label8), 0);
    }
    EXPECT_LT(BlueShare(label5), 0.5) << "Label5's blue text stands on a blue fill";
    Close(window_);
    ExpectEndsNormally();
  }
}

}  // namespace
}  // namespace chooser_tests
