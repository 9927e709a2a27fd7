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

std::wstring ProgramDefaultTitle() { return DefaultApplicationTitle(ProgramPath()); }

}  // namespace common
