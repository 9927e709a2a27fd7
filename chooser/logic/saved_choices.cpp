#include "chooser/logic/saved_choices.h"

#include "common/logic/ascii_text.h"

namespace chooser {
namespace {

constexpr int kThumbKeyGroup = 5;  // the only group with a third choice
constexpr wchar_t kDefaultValue[] = L"1";

}  // namespace

std::wstring SavedChoicesPath(const std::wstring& programFolder) {
  return programFolder + kSavedChoicesFileName;
}

std::wstring SavedChoiceKey(int group) {
  std::wstring key = L"Opt";
  common::AppendDecimal(key, group);
  return key;
}

int ChoiceFromSavedValue(int group, const std::wstring& value) {
  if (value == L"1") return 1;
  if (group == kThumbKeyGroup && value == L"2") return 2;
  return kChoiceCounts[group - 1];
}

std::wstring SavedValueOfChoice(int group, int choice) {
  if (choice == 1) return L"1";
  if (group == kThumbKeyGroup && choice == 3) return L"3";
  return L"2";
}

void RestoreSelection(const std::wstring& iniFileName, const IniStoreFactory& openStore,
                      const SelectChoice& select) noexcept {
  // A damaged or unreadable file must never keep the window from opening: whatever fails
  // ends the restore, by design without a report.
  try {
    const std::unique_ptr<IniStore> store = openStore(iniFileName);
    for (int group = 1; group <= kGroupCount; ++group) {
      const std::wstring value =
          store->ReadString(kSavedChoicesSection, SavedChoiceKey(group), kDefaultValue);
      select(group, ChoiceFromSavedValue(group, value));
    }
  } catch (...) {
  }
}

void SaveSelection(const std::wstring& iniFileName, const IniStoreFactory& openStore,
                   const Selection& selection) noexcept {
  // Saving runs while the window closes; a file the user may not write must not stop the
  // close, so a failure ends the save without a report.
  try {
    const std::unique_ptr<IniStore> store = openStore(iniFileName);
    for (int group = 1; group <= kGroupCount; ++group) {
      store->WriteString(kSavedChoicesSection, SavedChoiceKey(group),
                         SavedValueOfChoice(group, selection[group - 1]));
    }
  } catch (...) {
  }
}

}  // namespace chooser
