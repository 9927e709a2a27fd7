// Quarnet's Win32 adapters on the real registry and accounts of the prefix: the registry
// accessor held to the RegistryAccessor contract in a sandbox that it leaves as it found it,
// an accessor rooted in a user's hive, and the account probe that finds the session's user.
#include <windows.h>
#include <lmcons.h>

#include <memory>
#include <optional>
#include <string>

#include "imeswitch/win/win32_accounts.h"
#include "imeswitch/win/win32_registry.h"
#include "registry_sandbox.h"
#include "tests/driver/driver.h"
#include "tests/native/registry_accessor_contract.h"

namespace imeswitch::contract {
namespace {

struct Win32RegistryEnvironment : RegistrySandbox {
  Win32RegistryEnvironment() : RegistrySandbox({kContractRoot}) {}
  std::unique_ptr<RegistryAccessor> NewAccessor() { return Win32RegistryAccessorFactory({})(); }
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

  Win32RegistryAccessor mine(RootOf({.otherUser = *own, .logLine = {}}));
  mine.CreateKey(key);
  ASSERT_TRUE(mine.OpenKey(key));
  mine.WriteInteger(L"Value", 7);

  EXPECT_EQ(sandbox.Read(key, L"Value"), stored::Dword(7));
  Win32RegistryAccessor noOnes(RootOf({.otherUser = L"S-1-5-21-1-2-3-4242", .logLine = {}}));
  EXPECT_FALSE(noOnes.KeyExists(key));
}

// Under Wine every process runs as the one user signed in to the one session, and there is no
// shell to find (a test's desktop has no shell window, and WTSEnumerateProcessesExW is a stub
// there): the session's names find that user, whose security identifier is the program's own
// and whose hive opens, so the settings stay in HKEY_CURRENT_USER and the log says nothing.
TEST(Win32AccountProbe, FindsTheSignedInUserWhoIsThisProgramsOwn) {
  const Win32AccountProbe probe;
  const std::optional<std::wstring> own = probe.OwnUser();
  ASSERT_TRUE(own);
  EXPECT_TRUE(own->starts_with(L"S-1-")) << driver::ToUtf8(*own);
  wchar_t userName[UNLEN + 1];
  DWORD length = UNLEN + 1;
  ASSERT_TRUE(GetUserNameW(userName, &length));

  const std::optional<AccountName> ownName = probe.OwnName();
  ASSERT_TRUE(ownName);
  EXPECT_EQ(ownName->user, userName);
  EXPECT_FALSE(ownName->domain.empty());
  const std::optional<AccountName> session = probe.SessionUser();
  ASSERT_TRUE(session);
  EXPECT_EQ(*session, *ownName);
  EXPECT_EQ(probe.Find(*session), (FoundAccount{*own, true})) << driver::ToUtf8(session->Qualified());
  // On Windows the shell runs as the user who runs the tests.
  if (GetShellWindow()) {
    EXPECT_EQ(probe.ShellUser(), own);
  } else {
    EXPECT_EQ(probe.ShellUser(), std::nullopt) << "no shell window, no shell's user";
  }
  EXPECT_TRUE(probe.HiveOpens(*own));
  EXPECT_EQ(SessionUsersHive(probe), SettingsHive{}) << "the same account: HKEY_CURRENT_USER, no line";
}

// A name may find a group, which has no hive of settings, or nothing at all.
TEST(Win32AccountProbe, TellsAUsersAccountFromAGroupAndFromNoAccount) {
  const Win32AccountProbe probe;
  EXPECT_EQ(probe.Find({L"BUILTIN", L"Administrators"}), (FoundAccount{L"S-1-5-32-544", false}));
  const std::optional<AccountName> session = probe.SessionUser();
  ASSERT_TRUE(session);
  EXPECT_EQ(probe.Find({session->domain, L"no-such-user-4242"}), std::nullopt);
  EXPECT_FALSE(probe.HiveOpens(L"S-1-5-21-1-2-3-4242")) << "no one signed in as that";
}

TEST(Win32AccountProbe, ComparesNamesAsWindowsDoesWithoutRegardToCase) {
  const Win32AccountProbe probe;
  EXPECT_TRUE(probe.SameName(L"Taro", L"TARO"));
  EXPECT_TRUE(probe.SameName(L"AzureAD", L"azuread"));
  EXPECT_TRUE(probe.SameName(L"\uFF54\uFF41\uFF52\uFF4F", L"\uFF34\uFF21\uFF32\uFF2F")) << "full-width letters";
  EXPECT_TRUE(probe.SameName(L"", L""));
  EXPECT_FALSE(probe.SameName(L"taro", L"taro2"));
  EXPECT_FALSE(probe.SameName(L"taro", L"tar\u014D"));
}

}  // namespace
}  // namespace imeswitch
