#pragma once
#include <functional>
#include <memory>
#include <string>

#include "chooser/logic/option_groups.h"
#include "common/logic/failure.h"

// The chooser remembers its selection in "VurazoDoruror.ini" beside the program: section
// "Settings", keys "Opt1" to "Opt7", each the choice number of its group as one digit.
namespace chooser {

// Raised by IniStore::WriteString when the file cannot be written.
class IniWriteError : public common::SystemFailure {
 public:
  using SystemFailure::SystemFailure;
};

// One INI file, read and written key by key.
class IniStore {
 public:
  virtual ~IniStore() = default;
  // The stored value; `defaultValue` when the file, the section or the key is missing, and
  // an empty string for a key with an empty value. Never creates or changes the file.
  virtual std::wstring ReadString(const std::wstring& section, const std::wstring& key,
                                  const std::wstring& defaultValue) const = 0;
  // Stores the value at once, creating file, section and key as needed and keeping the rest
  // of the file. Throws IniWriteError when the file cannot be written.
  virtual void WriteString(const std::wstring& section, const std::wstring& key,
                           const std::wstring& value) = 0;
};

// Opens the store of one file path; it may throw.
using IniStoreFactory = std::function<std::unique_ptr<IniStore>(const std::wstring& path)>;

// Sets the choice `choice` of group `group` (both 1-based) in the window.
using SelectChoice = std::function<void(int group, int choice)>;

inline constexpr wchar_t kSavedChoicesFileName[] = L"VurazoDoruror.ini";
inline constexpr wchar_t kSavedChoicesSection[] = L"Settings";

// programFolder (with its trailing separator) + "VurazoDoruror.ini".
std::wstring SavedChoicesPath(const std::wstring& programFolder);

// "Opt1" ... "Opt7".
std::wstring SavedChoiceKey(int group);

// The choice a stored value selects: exactly "1" is the first choice, exactly "2" the second
// choice of group 5; anything else is the group's last choice.
int ChoiceFromSavedValue(int group, const std::wstring& value);

// The value stored for a choice: "1" for the first, "2" for the second, "3" for group 5's third.
std::wstring SavedValueOfChoice(int group, int choice);

// Reads Opt1..Opt7 (default "1") in group order and calls `select` for each group. Any failure
// (opening the store, reading, or inside `select`) silently ends the restore where it
// happens; the groups already selected keep their choice. The store is released on every path.
void RestoreSelection(const std::wstring& iniFileName, const IniStoreFactory& openStore,
                      const SelectChoice& select) noexcept;

// Writes Opt1..Opt7 in group order. The first failure silently ends the save; the keys
// written before it stay written. The store is released on every path.
void SaveSelection(const std::wstring& iniFileName, const IniStoreFactory& openStore,
                   const Selection& selection) noexcept;

}  // namespace chooser
