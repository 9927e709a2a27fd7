#include "chooser/logic/kept_setting.h"

#include <optional>
#include <set>
#include <vector>

#include "chooser/logic/file_retries.h"
#include "chooser/logic/option_groups.h"
#include "common/logic/app_title.h"
#include "common/logic/ascii_text.h"

namespace chooser {
namespace {

constexpr std::wstring_view kKeptPrefix = L"setting-";
constexpr std::wstring_view kKeptSuffix = L".ini.bak";

bool IsReadyMadeOrKept(const std::wstring& name) {
  static const std::set<std::wstring> readyMade = [] {
    std::set<std::wstring> names;
    for (const std::wstring& ready : EverySettingFileName()) names.insert(common::AsciiLowerCase(ready));
    return names;
  }();
  return readyMade.contains(common::AsciiLowerCase(name)) || IsKeptSettingName(name);
}

// Whether `bytes` are the whole content of a ready-made setting file or of a file kept before
// in `folder`. A folder or a file that cannot be read counts as no match: the setting is then
// kept once more rather than lost.
bool IsKeptAlready(FileSystem& files, const std::wstring& folder, const std::string& bytes) {
  std::vector<FileEntry> entries;
  try {
    entries = files.FilesIn(folder);
  } catch (const FileSystemError&) {
    return false;
  }
  for (const FileEntry& entry : entries) {
    if (entry.size != bytes.size() || !IsReadyMadeOrKept(entry.name)) continue;
    try {
      if (files.Read(folder + entry.name) == bytes) return true;
    } catch (const FileSystemError&) {
    }
  }
  return false;
}

}  // namespace

std::wstring KeptSettingName(const LocalTime& at, int number) {
  std::wstring name(kKeptPrefix);
  common::AppendDecimal(name, at.year, 4);
  common::AppendDecimal(name, at.month, 2);
  common::AppendDecimal(name, at.day, 2);
  name += L'-';
  common::AppendDecimal(name, at.hour, 2);
  common::AppendDecimal(name, at.minute, 2);
  common::AppendDecimal(name, at.second, 2);
  if (number > 1) {
    name += L'-';
    common::AppendDecimal(name, number);
  }
  return name += kKeptSuffix;
}

bool IsKeptSettingName(std::wstring_view name) {
  const std::wstring lower = common::AsciiLowerCase(name);
  return lower.size() > kKeptPrefix.size() + kKeptSuffix.size() && lower.starts_with(kKeptPrefix) &&
         lower.ends_with(kKeptSuffix);
}

void KeepCustomisedSetting(FileSystem& files, const std::wstring& setting, const LocalTime& now) {
  const std::optional<std::string> bytes = ReadIfPresent(files, setting);
  const std::wstring folder = common::FolderOf(setting);
  if (!bytes || IsKeptAlready(files, folder, *bytes)) return;
  for (int number = 1; number <= kKeptNamesPerSecond; ++number) {
    const std::wstring kept = folder + KeptSettingName(now, number);
    try {
      if (files.CreateNew(kept, *bytes)) return;
    } catch (...) {
      RemoveQuietly(files, kept);  // whatever the failed write left of it
      throw;
    }
  }
  throw FileSystemError(0, "every name for the kept setting is taken");
}

}  // namespace chooser
