// Whose hive Quarnet uses and what its log says about it: the signed-in user found by the
// shell's identifier, by the session's names only where the shell gives none; that user's
// hive when it is another account's and opens, else HKEY_CURRENT_USER, said in the log
// whenever the signed-in user is known to be another account.
#include "imeswitch/logic/settings_hive.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "imeswitch/logic/quarnet_texts.h"
#include "common/logic/ascii_text.h"

namespace imeswitch {
namespace {

const std::wstring kStandardUser = L"S-1-5-21-1111-2222-3333-1001";
const std::wstring kAdministrator = L"S-1-5-21-1111-2222-3333-500";
const std::wstring kGroup = L"S-1-5-21-1111-2222-3333-513";
const AccountName kStandardUserName{L"PC", L"taro"};
const AccountName kAdministratorName{L"PC", L"admin"};

// The accounts as a table. By default a standard user is signed in, the desktop's shell runs
// as that user, the administrator runs Quarnet, both can be found by name and both hives open.
struct Accounts {
  std::optional<std::wstring> shell = kStandardUser;
  std::optional<AccountName> session = kStandardUserName;
  std::map<std::wstring, FoundAccount> names = {
      {L"PC\\taro", {kStandardUser, true}},
      {L"PC\\admin", {kAdministrator, true}},
  };
  std::optional<std::wstring> own = kAdministrator;
  std::optional<AccountName> ownName = kAdministratorName;
  std::set<std::wstring> hives = {kStandardUser, kAdministrator};
};

// Finds a name as the table spells it; compares names without regard to the case of A to Z.
class FakeAccountProbe : public AccountProbe {
 public:
  explicit FakeAccountProbe(const Accounts& accounts) : accounts_(accounts) {}
  std::optional<std::wstring> ShellUser() const override { return accounts_.shell; }
  std::optional<AccountName> SessionUser() const override { return accounts_.session; }
  std::optional<FoundAccount> Find(const AccountName& account) const override {
    const auto found = accounts_.names.find(account.Qualified());
    if (found == accounts_.names.end()) return std::nullopt;
    return found->second;
  }
  std::optional<std::wstring> OwnUser() const override { return accounts_.own; }
  std::optional<AccountName> OwnName() const override { return accounts_.ownName; }
  bool HiveOpens(const std::wstring& sid) const override { return accounts_.hives.contains(sid); }
  bool SameName(std::wstring_view a, std::wstring_view b) const override {
    return common::AsciiLowerCase(a) == common::AsciiLowerCase(b);
  }

 private:
  const Accounts& accounts_;
};

// The settings of the signed-in user, named in the log.
SettingsHive SignedInUsers(const std::wstring& sid, const std::wstring& named) {
  return {sid, OtherAccountLine(named)};
}
// The program's own account's settings, the log saying so.
SettingsHive RunAsAccounts(const std::wstring& signedIn, const std::wstring& runAs) {
  return {{}, RunAsAccountLine(signedIn, runAs)};
}
const SettingsHive kCurrentUserSilently{};

struct HiveCase {
  const char* name;  // the test's name
  Accounts accounts;
  SettingsHive hive;
};

const HiveCase kCases[] = {
    // By the shell's identifier.
    {"SameAccountByTheShell", {.shell = kAdministrator, .session = kAdministratorName}, kCurrentUserSilently},
    {"AnotherAccountByTheShellItsHiveLoaded", {}, SignedInUsers(kStandardUser, L"PC\\taro")},
    {"AnotherAccountByTheShellItsHiveNotLoaded", {.hives = {kAdministrator}},
     RunAsAccounts(L"PC\\taro", L"PC\\admin")},
    // The shell's user wins over the session's names, which no lookup needs then.
    {"TheShellsUserOverTheSessionsNames", {.shell = kAdministrator, .names = {}}, kCurrentUserSilently},
    {"AnAzureAccountByTheShellNeedsNoLookup",
     {.session = AccountName{L"AzureAD", L"TaroYamada"}, .names = {}},
     SignedInUsers(kStandardUser, L"AzureAD\\TaroYamada")},
    {"AnotherAccountByTheShellWithoutNamesIsNamedByItsIdentifier",
     {.session = std::nullopt, .ownName = std::nullopt, .hives = {}},
     RunAsAccounts(kStandardUser, kAdministrator)},
    {"WithoutItsOwnUserTheProgramCannotTell", {.own = std::nullopt}, kCurrentUserSilently},

    // No shell window, or none found: by the session's names.
    {"NoShellTheNamesResolve", {.shell = std::nullopt}, SignedInUsers(kStandardUser, L"PC\\taro")},
    {"NoShellTheNamesResolveTheHiveNotLoaded", {.shell = std::nullopt, .hives = {}},
     RunAsAccounts(L"PC\\taro", L"PC\\admin")},
    {"NoShellTheNamesResolveToTheSameAccount",
     {.shell = std::nullopt, .session = kAdministratorName}, kCurrentUserSilently},
    {"NoShellAnUnqualifiedNameIsNotLookedUp",
     {.shell = std::nullopt, .session = AccountName{L"", L"taro"},
      .names = {{L"taro", {kStandardUser, true}}}},
     RunAsAccounts(L"taro", L"PC\\admin")},
    {"NoShellTheNameOfAGroupIsNoUser",
     {.shell = std::nullopt, .names = {{L"PC\\taro", {kGroup, false}}}, .hives = {kGroup}},
     RunAsAccounts(L"PC\\taro", L"PC\\admin")},
    {"NoShellAndNoSessionUser", {.shell = std::nullopt, .session = std::nullopt}, kCurrentUserSilently},

    // Both routes fail (no shell, no account for the names): the names alone tell whether the
    // signed-in user is another account.
    {"BothRoutesFailTheNamesDiffer", {.shell = std::nullopt, .names = {}},
     RunAsAccounts(L"PC\\taro", L"PC\\admin")},
    {"BothRoutesFailAnAzureAccount",
     {.shell = std::nullopt, .session = AccountName{L"AzureAD", L"TaroYamada"}, .names = {}},
     RunAsAccounts(L"AzureAD\\TaroYamada", L"PC\\admin")},
    {"BothRoutesFailTheSameAccount",
     {.shell = std::nullopt, .session = kAdministratorName, .names = {}}, kCurrentUserSilently},
    {"BothRoutesFailTheSameAccountInOtherCase",
     {.shell = std::nullopt, .session = AccountName{L"pc", L"Admin"}, .names = {}}, kCurrentUserSilently},
    {"BothRoutesFailTheSameUserWithoutDomain",
     {.shell = std::nullopt, .session = AccountName{L"", L"admin"}, .names = {}}, kCurrentUserSilently},
    {"BothRoutesFailTheSameUserNameInAnotherDomain",
     {.shell = std::nullopt, .session = AccountName{L"CORP", L"admin"}, .names = {}},
     RunAsAccounts(L"CORP\\admin", L"PC\\admin")},
    {"EveryLookupFailsTheProgramCannotTell",
     {.shell = std::nullopt, .names = {}, .ownName = std::nullopt}, kCurrentUserSilently},
};

class SessionUsersHiveTest : public testing::TestWithParam<HiveCase> {};

TEST_P(SessionUsersHiveTest, IsTheSignedInUsersWhereItCanElseTheOwnAccountsSaidInTheLog) {
  const HiveCase& c = GetParam();
  const SettingsHive hive = SessionUsersHive(FakeAccountProbe(c.accounts));
  EXPECT_EQ(hive.otherUser, c.hive.otherUser);
  EXPECT_EQ(hive.logLine, c.hive.logLine);
}

INSTANTIATE_TEST_SUITE_P(Accounts, SessionUsersHiveTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<HiveCase>& info) { return info.param.name; });

}  // namespace
}  // namespace imeswitch
