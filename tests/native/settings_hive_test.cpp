// Whose hive Quarnet uses: the session user's when that is another account than the program's
// own and its hive opens, HKEY_CURRENT_USER otherwise.
#include "imeswitch/logic/settings_hive.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <set>

#include "tests/native/row_name.h"

namespace imeswitch {
namespace {

const AccountName kStandardUserName{L"PC", L"taro"};
const std::wstring kStandardUser = L"S-1-5-21-1111-2222-3333-1001";
const std::wstring kAdministrator = L"S-1-5-21-1111-2222-3333-500";

// The accounts as a table: who is signed in to the session, the accounts that can be looked
// up by name (one missing cannot be found), who runs Quarnet and whose hives open.
struct Accounts {
  std::optional<AccountName> session = kStandardUserName;
  std::map<std::wstring, std::wstring> sids = {{kStandardUserName.Qualified(), kStandardUser}};
  std::optional<std::wstring> own = kAdministrator;
  std::set<std::wstring> hives = {kStandardUser, kAdministrator};
};

class FakeAccountProbe : public AccountProbe {
 public:
  explicit FakeAccountProbe(const Accounts& accounts) : accounts_(accounts) {}
  std::optional<AccountName> SessionUser() const override { return accounts_.session; }
  std::optional<std::wstring> SidOf(const AccountName& account) const override {
    const auto sid = accounts_.sids.find(account.Qualified());
    if (sid == accounts_.sids.end()) return std::nullopt;
    return sid->second;
  }
  std::optional<std::wstring> OwnUser() const override { return accounts_.own; }
  bool HiveOpens(const std::wstring& sid) const override { return accounts_.hives.contains(sid); }

 private:
  const Accounts& accounts_;
};

struct HiveCase {
  const char* name;
  Accounts accounts;
  SettingsHive hive;  // {}: HKEY_CURRENT_USER
};

const HiveCase kCases[] = {
    {"another account, signed in", {}, {kStandardUser, L"PC\\taro"}},
    {"the same account", {.own = kStandardUser}, {}},
    {"no session user", {.session = std::nullopt}, {}},
    {"the session user cannot be looked up", {.sids = {}}, {}},
    {"its own token unreadable", {.own = std::nullopt}, {}},
    {"the other account's hive not loaded", {.hives = {kAdministrator}}, {}},
    {"a session user without a domain", {.session = AccountName{L"", L"taro"}, .sids = {{L"taro", kStandardUser}}},
     {kStandardUser, L"taro"}},
};

// GoogleTest prints a row by its test's name.
void PrintTo(const HiveCase& c, std::ostream* out) { *out << test_support::RowName(c.name); }

class SessionUsersHiveTest : public ::testing::TestWithParam<HiveCase> {};

TEST_P(SessionUsersHiveTest, IsTheOtherSessionUsersLoadedHiveElseTheCurrentUsers) {
  EXPECT_EQ(SessionUsersHive(FakeAccountProbe(GetParam().accounts)), GetParam().hive);
}

INSTANTIATE_TEST_SUITE_P(Accounts, SessionUsersHiveTest, ::testing::ValuesIn(kCases), test_support::NamedAfterRow{});

}  // namespace
}  // namespace imeswitch
