#pragma once
#include "imeswitch/logic/settings_hive.h"

namespace imeswitch {

// The accounts as Windows reports them: the session's user through the session functions of
// Remote Desktop Services, an account's security identifier through LookupAccountNameW, this
// program's own user through its own token, a user's hive under HKEY_USERS.
class Win32AccountProbe final : public AccountProbe {
 public:
  std::optional<AccountName> SessionUser() const override;
  std::optional<std::wstring> SidOf(const AccountName& account) const override;
  std::optional<std::wstring> OwnUser() const override;
  bool HiveOpens(const std::wstring& sid) const override;
};

}  // namespace imeswitch
