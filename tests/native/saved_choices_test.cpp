#include "chooser/logic/saved_choices.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "tests/native/chooser_fakes.h"

namespace chooser {
namespace {

using fakes::FactoryFor;
using fakes::FakeIniFile;

const std::wstring kIniPath = SavedChoicesPath(fakes::kProgramFolder);

FakeIniFile FileWith(const std::map<int, std::wstring>& valueByGroup) {
  FakeIniFile file;
  file.exists = true;
  for (const auto& [group, value] : valueByGroup) {
    file.values[{kSavedChoicesSection, SavedChoiceKey(group)}] = value;
  }
  return file;
}

// What the window ends with after a restore: the form's first choices, changed by each select.
Selection Restore(FakeIniFile& file) {
  Selection selection = kFirstChoices;
  RestoreSelection(kIniPath, FactoryFor(file),
                   [&selection](int group, int choice) { selection[group - 1] = choice; });
  return selection;
}

// The value of each group's key after saving `selection`, by group.
std::map<int, std::wstring> Saved(const Selection& selection) {
  FakeIniFile file;
  SaveSelection(kIniPath, FactoryFor(file), selection);
  std::map<int, std::wstring> saved;
  for (const auto& [where, value] : file.values) {
    for (int group = 1; group <= kGroupCount; ++group) {
      if (where == std::pair{std::wstring(kSavedChoicesSection), SavedChoiceKey(group)}) saved[group] = value;
    }
  }
  return saved;
}

// One group's stored value: the choice it selects, and the value the next close writes back.
struct ValueCase {
  int group;
  std::optional<std::wstring> stored;  // none: the key is missing
  int choice;
  std::wstring writtenBack;
};

void PrintTo(const ValueCase& c, std::ostream* out) {
  *out << "Opt" << c.group << (c.stored ? "=\"" + std::string(c.stored->begin(), c.stored->end()) + "\"" : " missing");
}

class SavedValueTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(SavedValueTest, SelectsItsChoiceAndIsWrittenBackAsThatChoice) {
  const ValueCase& c = GetParam();
  FakeIniFile file = c.stored ? FileWith({{c.group, *c.stored}}) : FakeIniFile{};
  Selection expected = kFirstChoices;
  expected[c.group - 1] = c.choice;

  const Selection restored = Restore(file);
  EXPECT_EQ(restored, expected);

  std::map<int, std::wstring> written = Saved(restored);
  EXPECT_EQ(written[c.group], c.writtenBack);
  for (int group = 1; group <= kGroupCount; ++group) {
    if (group == c.group) continue;
    EXPECT_EQ(written[group], L"1") << "group " << group;
  }
}

// Only exactly "1" (and for group 5 exactly "2") is a choice number; anything else is the last choice.
INSTANTIATE_TEST_SUITE_P(
    Values, SavedValueTest,
    ::testing::Values(ValueCase{1, L"1", 1, L"1"}, ValueCase{1, std::nullopt, 1, L"1"},
                      ValueCase{1, L"", 2, L"2"}, ValueCase{1, L"0", 2, L"2"}, ValueCase{1, L"01", 2, L"2"},
                      ValueCase{1, L"3", 2, L"2"}, ValueCase{1, L"one", 2, L"2"}, ValueCase{1, L"１", 2, L"2"},
                      ValueCase{3, L"2", 2, L"2"}, ValueCase{5, L"2", 2, L"2"}, ValueCase{5, L"3", 3, L"3"},
                      ValueCase{5, L"x", 3, L"3"}, ValueCase{5, L"", 3, L"3"}, ValueCase{6, L"2", 2, L"2"},
                      ValueCase{7, L"11", 2, L"2"}));

TEST(SavedChoices, RestoreReadsTheSevenKeysInGroupOrderWithDefaultOneAndWritesNothing) {
  FakeIniFile file;
  std::vector<std::pair<int, int>> selects;
  RestoreSelection(kIniPath, FactoryFor(file),
                   [&selects](int group, int choice) { selects.emplace_back(group, choice); });

  EXPECT_EQ(file.openedPaths, std::vector<std::wstring>{kIniPath});
  EXPECT_EQ(file.reads,
            (std::vector<std::wstring>{L"Settings/Opt1 1", L"Settings/Opt2 1", L"Settings/Opt3 1",
                                       L"Settings/Opt4 1", L"Settings/Opt5 1", L"Settings/Opt6 1",
                                       L"Settings/Opt7 1"}));
  EXPECT_EQ(selects, (std::vector<std::pair<int, int>>{
                         {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}}));
  EXPECT_TRUE(file.writes.empty());
  EXPECT_EQ(file.openStores, 0);
}

TEST(SavedChoices, SaveWritesTheSevenKeysInGroupOrderAndRestoreReadsThemBack) {
  for (const Selection& selection : {Selection{2, 1, 2, 1, 3, 2, 1}, Selection{2, 2, 2, 2, 3, 2, 2}}) {
    FakeIniFile file;
    SaveSelection(kIniPath, FactoryFor(file), selection);

    std::vector<std::wstring> expectedWrites;
    for (int group = 1; group <= kGroupCount; ++group) {
      expectedWrites.push_back(std::wstring(kSavedChoicesSection) + L"/" + SavedChoiceKey(group) + L"=" +
                               SavedValueOfChoice(group, selection[group - 1]));
    }
    EXPECT_EQ(file.openedPaths, std::vector<std::wstring>{kIniPath});
    EXPECT_EQ(file.writes, expectedWrites);
    EXPECT_EQ(file.openStores, 0);
    EXPECT_EQ(Restore(file), selection);
  }
}

// Every key says "second choice" (Opt5: "2"), so each group restored so far shows.
FakeIniFile FileWithSecondChoices() {
  return FileWith({{1, L"2"}, {2, L"2"}, {3, L"2"}, {4, L"2"}, {5, L"2"}, {6, L"2"}, {7, L"2"}});
}

TEST(SavedChoices, AFailureEndsTheRestoreSilentlyAndKeepsWhatWasRestored) {
  {
    SCOPED_TRACE("the fourth read throws");
    FakeIniFile file = FileWithSecondChoices();
    file.failingRead = 4;
    EXPECT_EQ(Restore(file), (Selection{2, 2, 2, 1, 1, 1, 1}));
    EXPECT_EQ(file.reads.size(), 4u);
    EXPECT_EQ(file.openStores, 0);
  }
  {
    SCOPED_TRACE("selecting group 3 throws");
    FakeIniFile file = FileWithSecondChoices();
    Selection selection = kFirstChoices;
    RestoreSelection(kIniPath, FactoryFor(file), [&selection](int group, int choice) {
      selection[group - 1] = choice;  // the radio button is checked, then its handler fails
      if (group == 3) throw std::runtime_error("click handler failed");
    });
    EXPECT_EQ(selection, (Selection{2, 2, 2, 1, 1, 1, 1}));
    EXPECT_EQ(file.reads.size(), 3u);
    EXPECT_EQ(file.openStores, 0);
  }
  {
    SCOPED_TRACE("the store cannot be opened");
    FakeIniFile file = FileWithSecondChoices();
    file.failOpen = true;
    EXPECT_EQ(Restore(file), kFirstChoices);
  }
}

TEST(SavedChoices, AFailedWriteEndsTheSaveSilentlyAndKeepsTheKeysWrittenBefore) {
  FakeIniFile file;
  file.failingWrite = 3;
  SaveSelection(kIniPath, FactoryFor(file), Selection{2, 2, 2, 2, 2, 2, 2});

  EXPECT_EQ(file.writes.size(), 2u);
  EXPECT_EQ(Restore(file), (Selection{2, 2, 1, 1, 1, 1, 1}));
  EXPECT_EQ(file.writeAttempts, 3) << "no write after the failed one";
  EXPECT_EQ(file.openStores, 0);
}

}  // namespace
}  // namespace chooser
