#pragma once
#include <optional>
#include <string>

// Whose registry hive Quarnet reads and writes. Quarnet always runs elevated: when a standard
// user types an administrator's password at the prompt, it runs as that administrator, and
// HKEY_CURRENT_USER is the administrator's hive. The settings that matter are those of the
// user signed in to the session the program runs in, the one at the keyboard.
namespace imeswitch {

// An account by its names, as Windows reports the user of a session.
struct AccountName {
  std::wstring domain;  // the domain, or the computer's name for a local account
  std::wstring user;
  bool operator==(const AccountName&) const = default;
  // DOMAIN\user, as account names are written in full; the user alone without a domain.
  std::wstring Qualified() const { return domain.empty() ? user : domain + L"\\" + user; }
};

// What Quarnet can find out about the accounts around it. A user's security identifier is
// given in its string form ("S-1-5-21-...").
class AccountProbe {
 public:
  virtual ~AccountProbe() = default;
  // The user signed in to this program's session; none when it cannot be read or no one is.
  virtual std::optional<AccountName> SessionUser() const = 0;
  // The security identifier of an account; none when the account cannot be found.
  virtual std::optional<std::wstring> SidOf(const AccountName& account) const = 0;
  // The security identifier of the user this program runs as; none when its token cannot be read.
  virtual std::optional<std::wstring> OwnUser() const = 0;
  // Whether HKEY_USERS holds that user's hive (it is loaded while the user is signed in) and
  // it opens.
  virtual bool HiveOpens(const std::wstring& sid) const = 0;
};

// The hive that holds the settings: HKEY_CURRENT_USER, or HKEY_USERS\<otherUser>.
struct SettingsHive {
  std::wstring otherUser;    // that account's security identifier; empty: HKEY_CURRENT_USER
  std::wstring accountName;  // that account as DOMAIN\user, for the log; empty with it
  bool operator==(const SettingsHive&) const = default;
};

// The session user's hive: HKEY_USERS\<user> when the session's user is another account than
// this program's own and that account's hive opens; HKEY_CURRENT_USER when it is the same
// account, and also whenever one of the answers it needs cannot be had.
SettingsHive SessionUsersHive(const AccountProbe& probe);

}  // namespace imeswitch
