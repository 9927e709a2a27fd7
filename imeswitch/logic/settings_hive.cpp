#include "imeswitch/logic/settings_hive.h"

namespace imeswitch {

SettingsHive DesktopUsersHive(const AccountProbe& probe) {
  const std::optional<std::uint32_t> shell = probe.ShellProcessId();
  if (!shell) return {};
  const std::optional<std::wstring> desktopUser = probe.UserOfProcess(*shell);
  if (!desktopUser || desktopUser->empty() || desktopUser == probe.OwnUser()) return {};
  return {*desktopUser};
}

}  // namespace imeswitch
