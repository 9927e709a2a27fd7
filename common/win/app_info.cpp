#include "common/win/app_info.h"

#include <windows.h>

#include "common/logic/app_title.h"

namespace common {

std::wstring ProgramPath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);  // truncated: a long path
  }
}

std::wstring ProgramFolder() { return FolderOf(ProgramPath()); }

namespace {

// LCMapStringEx's lower case in the invariant locale: every cased letter, the same on every
// system (no Turkish dotless i).
std::wstring PlatformLowerCase(std::wstring_view text) {
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  const int size = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_LOWERCASE, text.data(), length,
                                 nullptr, 0, nullptr, nullptr, 0);
  std::wstring lower(static_cast<std::size_t>(size), L'\0');
  if (size == 0 || LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_LOWERCASE, text.data(), length,
                                 lower.data(), size, nullptr, nullptr, 0) == 0) {
    return std::wstring(text);  // cannot happen for valid text; the name then stays as it is
  }
  return lower;
}

}  // namespace

std::wstring ProgramDefaultTitle() { return DefaultTitleOf(ProgramPath()); }

std::wstring DefaultTitleOf(std::wstring_view programPath) {
  return DefaultApplicationTitle(programPath, PlatformLowerCase);
}

}  // namespace common
