// NimbraChooser started from a program folder of its own and driven through its window: what it
// shows at start, its radio buttons, the ways of closing it, the saved choices file it reads and
// leaves, and the keyboard.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <ostream>

#include "chooser_fixture.h"

namespace chooser_tests {
namespace {

using chooser::kChoiceCounts;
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
  // The hint window that serves the radio buttons; it stays hidden until a hint shows.
  HWND Tooltip() const {
    for (HWND top : TopWindowsOf(program_->pid(), true)) {
      if (ClassName(top) == TOOLTIPS_CLASSW && GetWindow(top, GW_OWNER) == window_) return top;
    }
    return nullptr;
  }
};

TEST_F(ChooserWindowTest, AFirstStartShowsTheFirstChoicesTheirNameAndHintsAndFocusesTheFirstGroup) {
  Start();
  ExpectChecked(kFirstChoices);
  EXPECT_EQ(FileName(), SettingFileName(kFirstChoices));
  EXPECT_TRUE(HasFocus(Radio(1, 1)));

  HWND tooltip = Tooltip();
  ASSERT_NE(tooltip, nullptr);
  EXPECT_EQ(SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0), static_cast<LRESULT>(chooser::ChooserHints().size()));
  EXPECT_EQ(SendMessageW(tooltip, TTM_GETDELAYTIME, TTDT_INITIAL, 0), 500);
  EXPECT_EQ(SendMessageW(tooltip, TTM_GETDELAYTIME, TTDT_AUTOPOP, 0), 2500);
  EXPECT_FALSE(FileExists(Ini())) << "starting creates no saved choices file";
}

// Every visible choice, clicked, is checked alone in its group and renames the setting file:
// first each later choice (ending with every last choice), then each first choice again.
TEST_F(ChooserWindowTest, EveryVisibleChoiceClickedIsCheckedAloneAndRenamesTheSettingFile) {
  constexpr int kVisibleGroups[] = {1, 2, 3, 4, 5, 7};
  Start();
  Selection selection = kFirstChoices;
  const auto choose = [&](int group, int choice) {
    Click(Radio(group, choice));
    selection[group - 1] = choice;
    EXPECT_TRUE(ShowsNameOf(selection)) << "group " << group << ", choice " << choice << ": " << ToUtf8(FileName());
    ExpectChecked(selection);
  };
  for (const int group : kVisibleGroups) {
    for (int choice = 2; choice <= kChoiceCounts[group - 1]; ++choice) choose(group, choice);
  }
  for (const int group : kVisibleGroups) choose(group, 1);
}

// Each way of closing the window saves the choices and ends the program with exit code 0.
struct CloseWay {
  const char* name;
  void (*close)(HWND window);
};

void PrintTo(const CloseWay& way, std::ostream* out) { *out << way.name; }

class ChooserCloseTest : public ChooserWindowTest, public testing::WithParamInterface<CloseWay> {};

TEST_P(ChooserCloseTest, SavesTheChoicesAndEndsTheProgram) {
  const Selection kana{1, 1, 2, 1, 1, 1, 1};
  Start();
  Click(Radio(3, 2));
  ASSERT_TRUE(ShowsNameOf(kana));
  GetParam().close(window_);
  ExpectEndsNormally();
  EXPECT_EQ(SavedChoices(), kana);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ChooserCloseTest,
    testing::Values(
        CloseWay{"EndButton", [](HWND w) { Click(FindChildById(w, chooser::kBtEnd)); }},
        CloseWay{"UpperCaseE", [](HWND w) { PressKeys(w, {L"Shift+E"}); }},
        CloseWay{"LowerCaseE", [](HWND w) { PressKeys(w, {L"E"}); }},
        CloseWay{"AltE", [](HWND w) { PressKeys(w, {L"Alt+E"}); }},
        CloseWay{"AltF4", [](HWND w) { PressKeys(w, {L"Alt+F4"}); }},
        CloseWay{"CloseBox", [](HWND w) { driver::Close(w); }}),
    [](const testing::TestParamInfo<CloseWay>& info) { return std::string(info.param.name); });

TEST_F(ChooserWindowTest, SavedChoicesOpenFocusedUnchangedAndGoBackWithTheNextChange) {
  const Selection saved{2, 1, 1, 2, 3, 2, 2};  // the hidden group at its second choice too
  SaveChoices(saved);
  Start();
  EXPECT_EQ(FileName(), SettingFileName(saved));
  // The focus goes to the checked choice of the first group, and focusing selects nothing.
  EXPECT_TRUE(HasFocus(Radio(1, 2)));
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

TEST_F(ChooserWindowTest, TabMovesTheFocusWithoutSelectingAndArrowsSelectWithinAGroup) {
  Start();
  ASSERT_TRUE(HasFocus(Radio(1, 1)));
  PressKeys(window_, {L"Tab"});
  EXPECT_TRUE(HasFocus(Radio(1, 2)));
  PressKeys(window_, {L"Tab"});
  EXPECT_TRUE(HasFocus(Control(chooser::kBtStart)));
  PressKeys(window_, {L"Tab", L"Tab"});
  EXPECT_TRUE(HasFocus(Radio(2, 1)));
  EXPECT_EQ(FileName(), SettingFileName(kFirstChoices)) << "moving the focus selected a choice";

  PressKeys(window_, {L"Down"});
  EXPECT_TRUE(HasFocus(Radio(2, 2)));
  EXPECT_TRUE(ShowsNameOf({1, 2, 1, 1, 1, 1, 1})) << ToUtf8(FileName());

  // Once a group's choice has changed, Tab reaches only its checked button.
  PressKeys(window_, {L"Shift+Tab"});
  EXPECT_TRUE(HasFocus(Control(chooser::kBtEnd)));
  PressKeys(window_, {L"Tab"});
  EXPECT_TRUE(HasFocus(Radio(2, 2)));
  PressKeys(window_, {L"Shift+Tab", L"Shift+Tab", L"Shift+Tab", L"Shift+Tab", L"Shift+Tab"});
  EXPECT_TRUE(HasFocus(Control(chooser::kButton1))) << "Shift+Tab from the first tab stop wraps to the last";
}

}  // namespace
}  // namespace chooser_tests
