#pragma once
#include "imeswitch/logic/settings_hive.h"

namespace imeswitch {

// The accounts as Windows reports them: the shell through GetShellWindow, a user through the
// process's token.
class Win32AccountProbe final : public AccountProbe {
 public:
  std::optional<std::uint32_t> ShellProcessId() const override;
  std::optional<std::wstring> UserOfProcess(std::uint32_t processId) const override;
  std::optional<std::wstring> OwnUser() const override;
};

}  // namespace imeswitch
