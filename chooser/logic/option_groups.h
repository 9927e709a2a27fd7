#pragma once
#include <array>
#include <set>
#include <string>
#include <vector>

namespace chooser {

// The chooser's seven questions. A selection holds the 1-based choice number of each
// group: index 0 is group 1 (thumb-shift method) ... index 6 is group 7 (punctuation).
constexpr int kGroupCount = 7;
constexpr std::array<int, kGroupCount> kChoiceCounts{2, 2, 2, 2, 3, 2, 2};
using Selection = std::array<int, kGroupCount>;
constexpr Selection kFirstChoices{1, 1, 1, 1, 1, 1, 1};

// The fragment that choice `choice` of group `group` (both 1-based) adds to the name.
const wchar_t* FragmentOf(int group, int choice);

// The seven fragments in group order, then ".ini".
std::wstring SettingFileName(const Selection& selection);

// Every selection: each group's choice number runs from 1 to its count.
std::vector<Selection> EverySelection();

// The names of every ready-made setting file.
std::set<std::wstring> EverySettingFileName();

}  // namespace chooser
