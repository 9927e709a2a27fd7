#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "chooser/logic/option_groups.h"

namespace chooser {
namespace {

struct NameCase {
  Selection selection;
  const wchar_t* name;
};

// The test's name in the list is the file name (all ASCII).
void PrintTo(const NameCase& c, std::ostream* out) {
  for (const wchar_t* p = c.name; *p; ++p) *out << static_cast<char>(*p);
}

class SettingNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(SettingNameTest, ComposesTheFragmentsInGroupOrder) {
  EXPECT_EQ(SettingFileName(GetParam().selection), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, SettingNameTest,
    testing::Values(
        NameCase{{1, 1, 1, 1, 1, 1, 1}, L"NICOLA-MS-IME-Romaji-JIS-SpHe-Nor.ini"},
        NameCase{{1, 1, 2, 1, 1, 1, 1}, L"NICOLA-MS-IME-Kana-JIS-SpHe-Nor.ini"},
        NameCase{{1, 1, 1, 1, 2, 1, 1}, L"NICOLA-MS-IME-Romaji-JIS-MuHe-Nor.ini"},
        NameCase{{1, 1, 1, 1, 3, 1, 1}, L"NICOLA-MS-IME-Romaji-JIS-MuSp-Nor.ini"},
        NameCase{{1, 1, 1, 1, 1, 1, 2}, L"NICOLA-MS-IME-Romaji-JIS-SpHe-Nor-Kakutei.ini"},
        NameCase{{2, 1, 1, 1, 1, 1, 1}, L"NICOLAex-MS-IME-Romaji-JIS-SpHe-Nor.ini"},
        NameCase{{1, 2, 1, 2, 1, 1, 1}, L"NICOLA-Google-Romaji-Fuj-SpHe-Nor.ini"},
        NameCase{{2, 2, 2, 2, 3, 2, 2}, L"NICOLAex-Google-Kana-Fuj-MuSp-Nor-Kakutei.ini"}));

TEST(SettingNames, EverySelectionOnceEachChoiceOfEachGroupWithEveryOther) {
  const std::vector<Selection> every = EverySelection();
  EXPECT_EQ(std::set<Selection>(every.begin(), every.end()).size(), every.size());
  EXPECT_EQ(every.size(), 2u * 2 * 2 * 2 * 3 * 2 * 2);
  for (const Selection& selection : every) {
    for (int group = 1; group <= kGroupCount; ++group) {
      EXPECT_GE(selection[group - 1], 1);
      EXPECT_LE(selection[group - 1], kChoiceCounts[group - 1]);
    }
  }
}

TEST(SettingNames, NinetySixDistinctNamesOneForEachVisibleSelection) {
  std::set<std::wstring> names;
  std::set<Selection> visibleSelections;
  for (Selection selection : EverySelection()) {
    const std::wstring name = SettingFileName(selection);
    EXPECT_EQ(name.rfind(L"NICOLA", 0), 0u) << name.c_str();
    EXPECT_TRUE(name.ends_with(L".ini")) << name.c_str();
    names.insert(name);
    selection[5] = 1;  // the hidden right-hand position never changes the name
    visibleSelections.insert(selection);
  }
  EXPECT_EQ(names.size(), 96u);
  EXPECT_EQ(names.size(), visibleSelections.size());
  EXPECT_EQ(EverySettingFileName(), names);
}

TEST(SettingNames, HiddenRightHandPositionNeverChangesTheName) {
  for (Selection selection : EverySelection()) {
    if (selection[5] != 2) continue;
    const std::wstring withSecond = SettingFileName(selection);
    selection[5] = 1;
    EXPECT_EQ(withSecond, SettingFileName(selection));
  }
}

}  // namespace
}  // namespace chooser
