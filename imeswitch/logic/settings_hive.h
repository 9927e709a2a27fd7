#pragma once
#include <cstdint>
#include <optional>
#include <string>

// Whose registry hive Quarnet reads and writes. Quarnet always runs elevated: when a standard
// user types an administrator's password at the prompt, it runs as that administrator, and
// HKEY_CURRENT_USER is the administrator's hive. The settings that matter are those of the
// user who owns the desktop, the one signed in at the keyboard.
namespace imeswitch {

// What Quarnet can find out about the accounts around it. A user is named by the string form
// of their security identifier ("S-1-5-21-...").
class AccountProbe {
 public:
  virtual ~AccountProbe() = default;
  // The process of the desktop's shell; none when there is no shell window.
  virtual std::optional<std::uint32_t> ShellProcessId() const = 0;
  // The user a process runs as; none when the process or its token cannot be read.
  virtual std::optional<std::wstring> UserOfProcess(std::uint32_t processId) const = 0;
  // The user this program runs as; none when its own token cannot be read.
  virtual std::optional<std::wstring> OwnUser() const = 0;
};

// The hive that holds the settings: HKEY_CURRENT_USER, or HKEY_USERS\<otherUser>.
struct SettingsHive {
  std::wstring otherUser;  // empty: HKEY_CURRENT_USER
  bool operator==(const SettingsHive&) const = default;
};

// The desktop user's hive: HKEY_CURRENT_USER when that user is this program's own account,
// and also when the desktop's user cannot be found or read; HKEY_USERS\<user> when it is
// another account (its hive is loaded while that user is signed in).
SettingsHive DesktopUsersHive(const AccountProbe& probe);

}  // namespace imeswitch
