// Keeps the Wine desktop of a test run up from the first test to the last.
//
// Under Wine the first program of a prefix that needs a window starts the desktop process
// (explorer.exe), which inherits that program's standard error, and the Wine server closes the
// desktop one second after the last program that uses it has ended. A test program would start
// it and a desktop would outlive each test by a second, holding the test runner's output pipe
// open all that time. This program starts the desktop with its own output, which its caller
// sends to /dev/null, and leaves a copy of itself attached to it until it is released.
//
//   desktop_keeper           starts the desktop and its holder; returns 0 once the holder holds it
//   desktop_keeper release   lets the holder end, and with it the desktop a second later
#include <windows.h>

#include <cwchar>
#include <string>

#include "common/win/handles.h"

namespace {

constexpr wchar_t kHeldEvent[] = L"Local\\NimbraTestDesktopHeld";
constexpr wchar_t kReleaseEvent[] = L"Local\\NimbraTestDesktopRelease";
constexpr DWORD kHoldTimeout = 30000;

common::UniqueKernelHandle NamedEvent(const wchar_t* name) {
  return common::UniqueKernelHandle(CreateEventW(nullptr, TRUE, FALSE, name));
}

// The holder: attached to the desktop until the release event is set.
int Hold() {
  const common::UniqueKernelHandle held = NamedEvent(kHeldEvent);
  const common::UniqueKernelHandle release = NamedEvent(kReleaseEvent);
  if (!held || !release || !GetDesktopWindow()) return 1;
  SetEvent(held.get());
  WaitForSingleObject(release.get(), INFINITE);
  ResetEvent(held.get());
  return 0;
}

// Starts the desktop here, then the holder, and waits until it holds the desktop.
int Start() {
  const common::UniqueKernelHandle held = NamedEvent(kHeldEvent);
  const common::UniqueKernelHandle release = NamedEvent(kReleaseEvent);
  if (!held || !release) return 1;
  if (WaitForSingleObject(held.get(), 0) == WAIT_OBJECT_0) return 0;  // held already
  ResetEvent(release.get());
  if (!GetDesktopWindow()) return 1;
  wchar_t self[MAX_PATH];
  if (GetModuleFileNameW(nullptr, self, MAX_PATH) == MAX_PATH) return 1;
  std::wstring commandLine = L"\"" + std::wstring(self) + L"\" hold";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(self, commandLine.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr,
                      nullptr, &startup, &process)) {
    return 1;
  }
  const common::UniqueKernelHandle holder(process.hProcess);
  CloseHandle(process.hThread);
  const HANDLE either[] = {held.get(), holder.get()};
  return WaitForMultipleObjects(2, either, FALSE, kHoldTimeout) == WAIT_OBJECT_0 ? 0 : 1;
}

int Release() {
  const common::UniqueKernelHandle release = NamedEvent(kReleaseEvent);
  return release && SetEvent(release.get()) ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 1) return Start();
  if (argc == 2 && std::wcscmp(argv[1], L"hold") == 0) return Hold();
  if (argc == 2 && std::wcscmp(argv[1], L"release") == 0) return Release();
  return 2;
}
