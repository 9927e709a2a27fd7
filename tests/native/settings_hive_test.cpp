// Whose hive Quarnet uses: the desktop user's, found through the shell's process.
#include "imeswitch/logic/settings_hive.h"

#include <gtest/gtest.h>

#include <map>

namespace imeswitch {
namespace {

constexpr std::uint32_t kShell = 1200;
const std::wstring kStandardUser = L"S-1-5-21-1111-2222-3333-1001";
const std::wstring kAdministrator = L"S-1-5-21-1111-2222-3333-500";

// Accounts as a table: which process runs as whom; an unreadable one is missing.
class FakeAccounts : public AccountProbe {
 public:
  std::optional<std::uint32_t> ShellProcessId() const override { return shell; }
  std::optional<std::wstring> UserOfProcess(std::uint32_t processId) const override {
    const auto user = users.find(processId);
    if (user == users.end()) return std::nullopt;
    return user->second;
  }
  std::optional<std::wstring> OwnUser() const override { return own; }

  std::optional<std::uint32_t> shell;
  std::map<std::uint32_t, std::wstring> users;
  std::optional<std::wstring> own;
};

struct HiveCase {
  const char* name;
  std::optional<std::uint32_t> shell;
  std::map<std::uint32_t, std::wstring> users;
  std::optional<std::wstring> own;
  SettingsHive expected;
};

const HiveCase kCases[] = {
    {"SameAccountUsesCurrentUser", kShell, {{kShell, kAdministrator}}, kAdministrator, {}},
    {"OtherAccountUsesItsHive", kShell, {{kShell, kStandardUser}}, kAdministrator, {kStandardUser}},
    {"NoShellKeepsCurrentUser", std::nullopt, {}, kAdministrator, {}},
    {"UnreadableShellTokenKeepsCurrentUser", kShell, {}, kAdministrator, {}},
    {"UnreadableOwnTokenUsesTheDesktopUsersHive", kShell, {{kShell, kStandardUser}}, std::nullopt,
     {kStandardUser}},
};

void PrintTo(const HiveCase& c, std::ostream* out) { *out << c.name; }

class SettingsHiveTest : public testing::TestWithParam<HiveCase> {};

TEST_P(SettingsHiveTest, FollowsTheDesktopsUser) {
  const HiveCase& c = GetParam();
  FakeAccounts accounts;
  accounts.shell = c.shell;
  accounts.users = c.users;
  accounts.own = c.own;
  EXPECT_EQ(DesktopUsersHive(accounts).otherUser, c.expected.otherUser);
}

INSTANTIATE_TEST_SUITE_P(Accounts, SettingsHiveTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<HiveCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace imeswitch
