#pragma once
#include <optional>
#include <string>
#include <string_view>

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

// What the account database found for a name.
struct FoundAccount {
  std::wstring sid;
  bool isUser = false;  // a user's account, not a group, an alias, a domain or a computer
  bool operator==(const FoundAccount&) const = default;
};

// What Quarnet can find out about the accounts around it. A security identifier is given in
// its string form ("S-1-5-21-...").
class AccountProbe {
 public:
  virtual ~AccountProbe() = default;
  // The user that the desktop's shell runs as in this program's session, found without any
  // name; none where the session has no shell window, or no process or no user is found for it.
  virtual std::optional<std::wstring> ShellUser() const = 0;
  // The user signed in to this program's session, by the names the session reports; none when
  // they cannot be read or no one is signed in.
  virtual std::optional<AccountName> SessionUser() const = 0;
  // The account of a name; none when the account cannot be found.
  virtual std::optional<FoundAccount> Find(const AccountName& account) const = 0;
  // The user this program runs as; none when its token cannot be read.
  virtual std::optional<std::wstring> OwnUser() const = 0;
  // That user's names; none when they cannot be found.
  virtual std::optional<AccountName> OwnName() const = 0;
  // Whether HKEY_USERS holds that user's hive (it is loaded while the user is signed in) and
  // it opens.
  virtual bool HiveOpens(const std::wstring& sid) const = 0;
  // Whether two user or domain names are the same as Windows compares account names: without
  // regard to case.
  virtual bool SameName(std::wstring_view a, std::wstring_view b) const = 0;
};

// The hive that holds the settings, and what the log says about it.
struct SettingsHive {
  std::wstring otherUser;  // the security identifier of HKEY_USERS\<otherUser>; empty: HKEY_CURRENT_USER
  std::wstring logLine;    // the line after the log's introduction; empty: none
  bool operator==(const SettingsHive&) const = default;
};

// The signed-in user's hive. That user is the shell's (ShellUser); only where the shell gives
// none, the one the session's names find, if they name a user's account in full (DOMAIN\user).
// HKEY_USERS\<user> when that user is another account than this program's own and its hive
// opens, with the line that names the signed-in user. HKEY_CURRENT_USER otherwise; then, where
// the signed-in user is known to be another account (by the identifiers, or without one by the
// names), with the line that says these settings are the program's own account's.
SettingsHive SessionUsersHive(const AccountProbe& probe);

}  // namespace imeswitch
