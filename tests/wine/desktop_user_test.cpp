// Quarnet's settings hive against the real platform: the desktop's user found through the
// shell's process and token, an accessor rooted in HKEY_USERS\<user>, and Quarnet end to end
// on a desktop whose shell runs as the same account.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "common/win/handles.h"
#include "driver.h"
#include "imeswitch/logic/ime_settings.h"
#include "imeswitch/win/quarnet_layout.h"
#include "imeswitch/win/win32_accounts.h"
#include "imeswitch/win/win32_registry.h"

// Exported by user32 but declared in no header: makes a window the desktop's shell window when
// there is none yet (under Wine there is none).
extern "C" __declspec(dllimport) BOOL WINAPI SetShellWindow(HWND window);

namespace imeswitch {
namespace {

using namespace driver;

// A hidden window of this process that serves as the desktop's shell while it lives; on a
// desktop that has a shell already it changes nothing.
class ShellStandIn {
 public:
  ShellStandIn()
      : window_(CreateWindowExW(0, L"Static", L"shell", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                nullptr, nullptr)),
        installed_(window_ && SetShellWindow(window_.get())) {}
  bool Installed() const { return installed_; }

 private:
  common::UniqueWindow window_;
  bool installed_;
};

bool KeyExists(const std::wstring& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// The first key of `path`, from the root down, that does not exist; empty when all do.
std::wstring FirstMissingKey(const std::wstring& path) {
  for (size_t end = path.find(L'\\');; end = path.find(L'\\', end + 1)) {
    const std::wstring prefix = path.substr(0, end);
    if (!KeyExists(prefix)) return prefix;
    if (end == std::wstring::npos) return {};
  }
}

std::optional<DWORD> SwitchInCurrentUser() {
  DWORD value = 0;
  DWORD size = sizeof value;
  const std::wstring key(kSwitchKeyPath);
  const std::wstring name(kSwitchValueName);
  if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name.c_str(), RRF_RT_REG_DWORD, nullptr, &value,
                   &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return value;
}

TEST(Win32AccountProbeTest, FindsTheShellsUserThroughItsProcessAndToken) {
  const Win32AccountProbe probe;
  const std::optional<std::wstring> own = probe.OwnUser();
  ASSERT_TRUE(own.has_value());
  EXPECT_EQ(own->rfind(L"S-1-", 0), 0u) << ToUtf8(*own);

  const ShellStandIn shell;
  const std::optional<std::uint32_t> shellProcess = probe.ShellProcessId();
  ASSERT_TRUE(shellProcess.has_value());
  if (shell.Installed()) {
    EXPECT_EQ(*shellProcess, GetCurrentProcessId());
  }
  EXPECT_EQ(probe.UserOfProcess(*shellProcess), own);
  EXPECT_EQ(DesktopUsersHive(probe), SettingsHive{}) << "the same account: HKEY_CURRENT_USER";
  EXPECT_EQ(probe.UserOfProcess(0xFFFFFFF0u), std::nullopt) << "no such process";
}

TEST(Win32RegistryAccessorTest, AnAccessorRootedInAUsersHiveReachesThatHive) {
  const std::optional<std::wstring> own = Win32AccountProbe().OwnUser();
  ASSERT_TRUE(own.has_value());
  const wchar_t kScratch[] = L"Software\\NimbraHiveTest";
  RegDeleteTreeW(HKEY_CURRENT_USER, kScratch);
  {
    Win32RegistryAccessor accessor(RootOf(SettingsHive{*own}));
    accessor.CreateKey(L"Software\\NimbraHiveTest\\Deep");
    ASSERT_TRUE(accessor.OpenKey(L"Software\\NimbraHiveTest\\Deep"));
    accessor.WriteInteger(L"Value", 7);
  }
  DWORD value = 0;
  DWORD size = sizeof value;
  EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, L"Software\\NimbraHiveTest\\Deep", L"Value",
                         RRF_RT_REG_DWORD, nullptr, &value, &size),
            ERROR_SUCCESS)
      << "HKEY_USERS\\<own user> is HKEY_CURRENT_USER";
  EXPECT_EQ(value, 7u);
  RegDeleteTreeW(HKEY_CURRENT_USER, kScratch);
}

TEST(QuarnetDesktopUserTest, WithAShellOfItsOwnAccountQuarnetShowsAndChangesTheCurrentUsersSwitch) {
  const std::wstring key(kSwitchKeyPath);
  const std::wstring made = FirstMissingKey(key);
  if (made.empty()) GTEST_SKIP() << "a real IME setting exists here; left alone";
  const DWORD off = 0;
  ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), std::wstring(kSwitchValueName).c_str(),
                            REG_DWORD, &off, sizeof off),
            ERROR_SUCCESS);
  const ShellStandIn shell;
  TempFolder folder(L"quarnet shell");
  const std::wstring exe = folder.Sub(L"Quarnet.exe");
  ASSERT_TRUE(CopyFile(DistDir() + L"Quarnet.exe", exe));
  {
    Program program = Program::Start(exe);
    HWND window = program.MainWindow(L"TfQuarnet");
    ASSERT_NE(window, nullptr);
    HWND toggle = FindChildById(window, kTgsQuarnet);
    EXPECT_FALSE(IsChecked(toggle));
    std::this_thread::sleep_for(std::chrono::milliseconds(800));  // past the start-up phase
    MouseClick(toggle);
    EXPECT_TRUE(WaitUntil([] { return SwitchInCurrentUser() == 1u; }, 5000));
    EXPECT_TRUE(IsChecked(toggle));
  }
  RegDeleteTreeW(HKEY_CURRENT_USER, made.c_str());
}

}  // namespace
}  // namespace imeswitch
