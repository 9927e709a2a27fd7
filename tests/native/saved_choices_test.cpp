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

// The section and the key of each group, as the file holds them.
constexpr wchar_t kSection[] = L"Settings";
constexpr const wchar_t* kKeyOfGroup[kGroupCount] = {L"Opt1", L"Opt2", L"Opt3", L"Opt4", L"Opt5", L"Opt6", L"Opt7"};

FakeIniFile FileWith(const std::map<int, std::wstring>& valueByGroup) {
  FakeIniFile file;
  file.exists = true;
  for (const auto& [group, value] : valueByGroup) file.values[{kSection, kKeyOfGroup[group - 1]}] = value;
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
  for (int group = 1; group <= kGroupCount; ++group) {
    const auto found = file.values.find({kSection, kKeyOfGroup[group - 1]});
    if (found != file.values.end()) saved[group] = found->second;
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
    ::testing::Values(ValueCase{.group = 1, .stored = L"1", .choice = 1, .writtenBack = L"1"},
                      ValueCase{.group = 1, .stored = std::nullopt, .choice = 1, .writtenBack = L"1"},
                      ValueCase{.group = 1, .stored = L"", .choice = 2, .writtenBack = L"2"},
                      ValueCase{.group = 1, .stored = L"0", .choice = 2, .writtenBack = L"2"},
                      ValueCase{.group = 1, .stored = L"01", .choice = 2, .writtenBack = L"2"},
                      ValueCase{.group = 1, .stored = L"3", .choice = 2, .writtenBack = L"2"},
                      ValueCase{.group = 1, .stored = L"one", .choice = 2, .writtenBack = L"2"},
                      ValueCase{.group = 1, .stored = L"１", .choice = 2, .writtenBack = L"2"},
                      ValueCase{.group = 3, .stored = L"2", .choice = 2, .writtenBack = L"2"},
                      ValueCase{.group = 5, .stored = L"2", .choice = 2, .writtenBack = L"2"},
                      ValueCase{.group = 5, .stored = L"3", .choice = 3, .writtenBack = L"3"},
                      ValueCase{.group = 5, .stored = L"x", .choice = 3, .writtenBack = L"3"},
                      ValueCase{.group = 5, .stored = L"", .choice = 3, .writtenBack = L"3"},
                      ValueCase{.group = 6, .stored = L"2", .choice = 2, .writtenBack = L"2"},
                      ValueCase{.group = 7, .stored = L"11", .choice = 2, .writtenBack = L"2"}));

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
  struct Case {
    Selection selection;
    std::vector<std::wstring> writes;
  };
  const Case cases[] = {
      {.selection = {2, 1, 2, 1, 3, 2, 1},
       .writes = {L"Settings/Opt1=2", L"Settings/Opt2=1", L"Settings/Opt3=2", L"Settings/Opt4=1",
                  L"Settings/Opt5=3", L"Settings/Opt6=2", L"Settings/Opt7=1"}},
      {.selection = {2, 2, 2, 2, 2, 2, 2},
       .writes = {L"Settings/Opt1=2", L"Settings/Opt2=2", L"Settings/Opt3=2", L"Settings/Opt4=2",
                  L"Settings/Opt5=2", L"Settings/Opt6=2", L"Settings/Opt7=2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.selection));
    FakeIniFile file;
    SaveSelection(kIniPath, FactoryFor(file), c.selection);

    EXPECT_EQ(file.openedPaths, std::vector<std::wstring>{kIniPath});
    EXPECT_EQ(file.writes, c.writes);
    EXPECT_EQ(file.openStores, 0);
    EXPECT_EQ(Restore(file), c.selection);
  }
}

// Any failure ends the restore where it happens, without a word: the groups restored before it
// keep their choice, the others their first, and the store is released.
TEST(SavedChoices, AFailureEndsTheRestoreSilentlyAndKeepsWhatWasRestored) {
  struct Case {
    const char* name;
    bool failOpen = false;   // the store cannot be opened
    int failingRead = 0;     // this read throws (1-based); 0 for none
    int failingSelect = 0;   // selecting this group's choice throws once it is checked; 0 for none
    Selection restored;
    std::size_t reads;
  };
  const Case cases[] = {
      {.name = "the fourth read throws", .failingRead = 4, .restored = {2, 2, 2, 1, 1, 1, 1}, .reads = 4},
      {.name = "selecting group 3 throws", .failingSelect = 3, .restored = {2, 2, 2, 1, 1, 1, 1}, .reads = 3},
      {.name = "the store cannot be opened", .failOpen = true, .restored = kFirstChoices, .reads = 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every key says "second choice" (Opt5: "2"), so each group restored so far shows.
    FakeIniFile file = FileWith({{1, L"2"}, {2, L"2"}, {3, L"2"}, {4, L"2"}, {5, L"2"}, {6, L"2"}, {7, L"2"}});
    file.failOpen = c.failOpen;
    file.failingRead = c.failingRead;
    Selection selection = kFirstChoices;
    RestoreSelection(kIniPath, FactoryFor(file), [&](int group, int choice) {
      selection[group - 1] = choice;  // the radio button is checked, then its handler fails
      if (group == c.failingSelect) throw std::runtime_error("click handler failed");
    });

    EXPECT_EQ(selection, c.restored);
    EXPECT_EQ(file.reads.size(), c.reads);
    EXPECT_EQ(file.openStores, 0);
  }
}

TEST(SavedChoices, AFailedWriteEndsTheSaveSilentlyAndKeepsTheKeysWrittenBefore) {
  FakeIniFile file;
  file.failingWrite = 3;
  SaveSelection(kIniPath, FactoryFor(file), Selection{2, 2, 2, 2, 2, 2, 2});

  EXPECT_EQ(file.writes, (std::vector<std::wstring>{L"Settings/Opt1=2", L"Settings/Opt2=2"}));
  EXPECT_EQ(Restore(file), (Selection{2, 2, 1, 1, 1, 1, 1}));
  EXPECT_EQ(file.writeAttempts, 3) << "no write after the failed one";
  EXPECT_EQ(file.openStores, 0);
}

}  // namespace
}  // namespace chooser
