#pragma once
#include "imeswitch/logic/settings_hive.h"

namespace imeswitch {

// The accounts as Windows reports them: the shell's user from the process that owns the
// shell's desktop window (GetShellWindow) in the list of this session's processes
// (WTSEnumerateProcessesExW), the session's user by the session functions of Remote Desktop
// Services, an account by name through LookupAccountNameW, this program's own user through its
// own token and LookupAccountSidW, a user's hive under HKEY_USERS.
class Win32AccountProbe final : public AccountProbe {
 public:
  std::optional<std::wstring> ShellUser() const override;
  std::optional<AccountName> SessionUser() const override;
  std::optional<FoundAccount> Find(const AccountName& account) const override;
  std::optional<std::wstring> OwnUser() const override;
  std::optional<AccountName> OwnName() const override;
  bool HiveOpens(const std::wstring& sid) const override;
  bool SameName(std::wstring_view a, std::wstring_view b) const override;
};

}  // namespace imeswitch
