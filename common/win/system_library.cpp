#include "common/win/system_library.h"

#include <string>

namespace common {
namespace {

// True once the search for DLLs is System32 alone.
bool searchRestricted = false;

// Loaded from System32 right after the search is restricted, so that later loads by name find
// them loaded: what the visual styles load through delay-loading, which not every loader
// resolves through the restricted search (Wine's looks in the program's folder first).
constexpr const wchar_t* kDelayLoaded[] = {L"uxtheme.dll", L"msimg32.dll"};
// Loaded too where the search cannot be restricted: what the common controls, the task dialog
// and the shell load by name later.
constexpr const wchar_t* kLoadedByName[] = {L"dwmapi.dll", L"propsys.dll", L"windowscodecs.dll"};

std::wstring SystemFolder() {
  wchar_t folder[MAX_PATH];
  const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  return length > 0 && length < MAX_PATH ? std::wstring(folder, length) : std::wstring();
}

// The system's part: SetDefaultDllDirectories, where the system has it (only through
// GetProcAddress on Vista and 7, and only with KB2533623 there).
DllSearch RestrictSearchThroughSystem() {
  using SetDefaultDllDirectoriesFunction = BOOL WINAPI(DWORD);
  // kernel32 is always loaded, and a KnownDLL.
  const auto setDefaultDllDirectories = FindFunction<SetDefaultDllDirectoriesFunction>(
      GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories");
  if (!setDefaultDllDirectories) return DllSearch::FunctionMissing;
  return setDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32) ? DllSearch::SystemOnly
                                                                : DllSearch::Refused;
}

}  // namespace

DllSearch RestrictDllSearchToSystem() {
  static const DllSearch search = [] {
    const DllSearch restricted = RestrictSearchThroughSystem();
    searchRestricted = restricted == DllSearch::SystemOnly;
    SetDllDirectoryW(L"");  // not the current folder either, on every system
    // A DLL that cannot be loaded here is skipped: a later load by name fails as it would have.
    for (const wchar_t* fileName : kDelayLoaded) LoadSystemLibrary(fileName);
    if (!searchRestricted) {
      for (const wchar_t* fileName : kLoadedByName) LoadSystemLibrary(fileName);
    }
    return restricted;
  }();
  return search;
}

HMODULE LoadSystemLibrary(const wchar_t* fileName) {
  if (searchRestricted) return LoadLibraryExW(fileName, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  const std::wstring folder = SystemFolder();
  if (folder.empty()) return nullptr;
  // Its own dependencies are then looked for in System32 first too.
  return LoadLibraryExW((folder + L"\\" + fileName).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

HMODULE LoadCommonControls() {
  // By name, so that the manifest's redirection to WinSxS applies (a full path would bypass it
  // and give version 5); the manifest naming it is what keeps the program's folder out.
  return searchRestricted ? LoadLibraryExW(L"comctl32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)
                          : LoadLibraryW(L"comctl32.dll");
}

}  // namespace common
