#include "imeswitch/logic/settings_hive.h"

namespace imeswitch {

SettingsHive SessionUsersHive(const AccountProbe& probe) {
  const std::optional<AccountName> sessionUser = probe.SessionUser();
  if (!sessionUser) return {};
  const std::optional<std::wstring> sid = probe.SidOf(*sessionUser);
  if (!sid || sid->empty()) return {};
  // Without its own user the program cannot tell that the session's is another one.
  const std::optional<std::wstring> own = probe.OwnUser();
  if (!own || *own == *sid || !probe.HiveOpens(*sid)) return {};
  return {*sid, sessionUser->Qualified()};
}

}  // namespace imeswitch
