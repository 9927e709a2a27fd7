// Whose hive Quarnet uses: the desktop user's, found through the shell's process.
#include "imeswitch/logic/settings_hive.h"

#include <gtest/gtest.h>

#include <map>

namespace imeswitch {
namespace {

constexpr std::uint32_t kShell = 1200;
const std::wstring kStandardUser = L"S-1-5-21-1111-2222-3333-1001";
const std::wstring kAdministrator = L"S-1-5-21-1111-2222-3333-500";

// The accounts as a table: the shell's process, who runs each process (one missing from the
// table cannot be read) and who runs Quarnet.
struct Accounts {
  std::optional<std::uint32_t> shell;
  std::map<std::uint32_t, std::wstring> users;
  std::optional<std::wstring> own;
};

class FakeAccountProbe : public AccountProbe {
 public:
  explicit FakeAccountProbe(const Accounts& accounts) : accounts_(accounts) {}
  std::optional<std::uint32_t> ShellProcessId() const override { return accounts_.shell; }
  std::optional<std::wstring> UserOfProcess(std::uint32_t processId) const override {
    const auto user = accounts_.users.find(processId);
    if (user == accounts_.users.end()) return std::nullopt;
    return user->second;
  }
  std::optional<std::wstring> OwnUser() const override { return accounts_.own; }

 private:
  const Accounts& accounts_;
};

struct HiveCase {
  const char* name;
  Accounts accounts;
  std::wstring hiveUser;  // empty: HKEY_CURRENT_USER
};

const HiveCase kCases[] = {
    {"the same account", {kShell, {{kShell, kAdministrator}}, kAdministrator}, L""},
    {"another account", {kShell, {{kShell, kStandardUser}}, kAdministrator}, kStandardUser},
    {"no shell", {std::nullopt, {}, kAdministrator}, L""},
    {"the shell's token unreadable", {kShell, {}, kAdministrator}, L""},
    {"its own token unreadable", {kShell, {{kShell, kStandardUser}}, std::nullopt}, kStandardUser},
};

TEST(DesktopUsersHive, IsTheShellUsersHiveUnlessThatIsQuarnetsOwnOrUnknown) {
  for (const HiveCase& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DesktopUsersHive(FakeAccountProbe(c.accounts)).otherUser, c.hiveUser);
  }
}

}  // namespace
}  // namespace imeswitch
