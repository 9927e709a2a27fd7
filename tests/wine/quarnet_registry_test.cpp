// Quarnet's Win32 adapters on the real registry and accounts of the prefix: the registry
// accessor held to the RegistryAccessor contract in a sandbox that it leaves as it found it,
// an accessor rooted in a user's hive, and the account probe that finds the desktop's user.
#include <windows.h>

#include <memory>
#include <optional>
#include <string>

#include "driver.h"
#include "imeswitch/win/win32_accounts.h"
#include "imeswitch/win/win32_registry.h"
#include "registry_sandbox.h"
#include "tests/native/registry_accessor_contract.h"

namespace imeswitch::contract {
namespace {

struct Win32RegistryEnvironment : RegistrySandbox {
  Win32RegistryEnvironment() : RegistrySandbox({kContractRoot}) {}
  std::unique_ptr<RegistryAccessor> NewAccessor() { return Win32RegistryAccessorFactory()(); }
};

INSTANTIATE_TYPED_TEST_SUITE_P(Win32, RegistryAccessorContract, Win32RegistryEnvironment);

}  // namespace
}  // namespace imeswitch::contract

namespace imeswitch {
namespace {

// HKEY_USERS\<this user> is this user's own hive, HKEY_CURRENT_USER; a user who is not signed
// in has no hive there.
TEST(Win32RegistryAccessor, RootedInAUsersHiveItWorksOnThatHiveAlone) {
  RegistrySandbox sandbox{contract::kContractRoot};
  if (!sandbox.Usable()) GTEST_SKIP() << RegistrySandbox::kInUse;
  const std::optional<std::wstring> own = Win32AccountProbe().OwnUser();
  ASSERT_TRUE(own);
  const std::wstring key = std::wstring(contract::kContractRoot) + L"\\Deep";

  Win32RegistryAccessor mine(RootOf(SettingsHive{*own}));
  mine.CreateKey(key);
  ASSERT_TRUE(mine.OpenKey(key));
  mine.WriteInteger(L"Value", 7);

  EXPECT_EQ(sandbox.Read(key, L"Value"), stored::Dword(7));
  EXPECT_FALSE(Win32RegistryAccessor(RootOf(SettingsHive{L"S-1-5-21-1-2-3-4242"})).KeyExists(key));
}

TEST(Win32AccountProbe, FindsTheDesktopsUserThroughTheShellsProcessAndToken) {
  const driver::ScopedShellWindow shell;
  const DWORD shellProcess = driver::ProcessOf(GetShellWindow());
  const Win32AccountProbe probe;
  const std::optional<std::wstring> own = probe.OwnUser();
  ASSERT_TRUE(own);
  EXPECT_TRUE(own->starts_with(L"S-1-")) << driver::ToUtf8(*own);

  EXPECT_EQ(probe.ShellProcessId(), shellProcess);
  EXPECT_EQ(probe.UserOfProcess(shellProcess), own);
  EXPECT_EQ(DesktopUsersHive(probe).otherUser, L"") << "the same account: HKEY_CURRENT_USER";
  EXPECT_EQ(probe.UserOfProcess(0xFFFFFFF0u), std::nullopt) << "no such process";
}

}  // namespace
}  // namespace imeswitch
