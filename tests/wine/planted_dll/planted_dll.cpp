// A DLL of ours that does nothing but tell that it was loaded (planted_marker.h). The planting
// test copies it beside the programs under the names of system DLLs.
#include <windows.h>

#include <cwchar>
#include <iterator>

#include "planted_marker.h"

namespace {

void LeaveMarker(HMODULE self) {
  constexpr DWORD kRoom = MAX_PATH;
  wchar_t path[kRoom + std::size(kPlantedMarkerEnding)] = L"";
  const DWORD length = GetModuleFileNameW(self, path, kRoom);
  if (length == 0 || length >= kRoom) return;
  std::wcscat(path, kPlantedMarkerEnding);
  const HANDLE marker = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (marker != INVALID_HANDLE_VALUE) CloseHandle(marker);
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) LeaveMarker(self);
  return TRUE;
}
