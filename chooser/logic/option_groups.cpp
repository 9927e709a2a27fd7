#include "chooser/logic/option_groups.h"

namespace chooser {
namespace {

// One row per group; the hidden right-hand position adds "-Nor" whichever choice it has.
constexpr const wchar_t* kFragments[kGroupCount][3] = {
    {L"NICOLA", L"NICOLAex", nullptr},
    {L"-MS-IME", L"-Google", nullptr},
    {L"-Romaji", L"-Kana", nullptr},
    {L"-JIS", L"-Fuj", nullptr},
    {L"-SpHe", L"-MuHe", L"-MuSp"},
    {L"-Nor", L"-Nor", nullptr},
    {L"", L"-Kakutei", nullptr},
};

}  // namespace

const wchar_t* FragmentOf(int group, int choice) {
  return kFragments[group - 1][choice - 1];
}

std::wstring SettingFileName(const Selection& selection) {
  std::wstring name;
  for (int group = 1; group <= kGroupCount; ++group) name += FragmentOf(group, selection[group - 1]);
  return name + L".ini";
}

std::vector<Selection> EverySelection() {
  std::vector<Selection> every;
  Selection selection = kFirstChoices;
  for (;;) {
    every.push_back(selection);
    int group = 0;
    while (group < kGroupCount && selection[group] == kChoiceCounts[group]) selection[group++] = 1;
    if (group == kGroupCount) return every;
    ++selection[group];
  }
}

std::set<std::wstring> EverySettingFileName() {
  std::set<std::wstring> names;
  for (const Selection& selection : EverySelection()) names.insert(SettingFileName(selection));
  return names;
}

}  // namespace chooser
