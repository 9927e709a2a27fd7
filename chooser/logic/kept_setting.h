#pragma once
#include <string>
#include <string_view>

#include "chooser/logic/file_system.h"

// A setting.ini that the user made is kept before the apply replaces it: its bytes, when they
// are no ready-made setting file's, go to a file of their own beside the setting files, under a
// name that no setting file has and that the remapper does not read as a setting.
namespace chooser {

// A moment of the local clock, to the second.
struct LocalTime {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// The names tried for one second: far more files than a user can tune and apply in one.
inline constexpr int kKeptNamesPerSecond = 100;

// "setting-YYYYMMDD-HHMMSS.ini.bak" for the first file kept at `at`, then
// "setting-YYYYMMDD-HHMMSS-2.ini.bak" and so on for `number` 2 and up.
std::wstring KeptSettingName(const LocalTime& at, int number);

// Whether a file of this name is one the chooser kept: "setting-" ... ".ini.bak", in any case.
bool IsKeptSettingName(std::wstring_view name);

// Keeps the file `setting` in its folder under the first KeptSettingName of `now` that no file
// has, unless there is no such file or its bytes are those of a ready-made setting file or of
// a file kept before in that folder. Throws when `setting` cannot be read or no file can be
// kept (one left half-written is removed again).
void KeepCustomisedSetting(FileSystem& files, const std::wstring& setting, const LocalTime& now);

}  // namespace chooser
