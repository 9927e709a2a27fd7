#pragma once
#include <windows.h>

#include <string>

#include "common/win/handles.h"
#include "imeswitch/logic/registry_accessor.h"
#include "imeswitch/logic/settings_hive.h"

namespace imeswitch {

// Where an accessor's key paths start: a predefined key, and a path below it that is empty
// or ends with a backslash.
struct RegistryRoot {
  HKEY key = HKEY_CURRENT_USER;
  std::wstring path;
};

// HKEY_CURRENT_USER, or HKEY_USERS\<user>\.
RegistryRoot RootOf(const SettingsHive& hive);

// RegistryAccessor over the Windows registry below `root`. Every open and create asks for
// KEY_ALL_ACCESS.
class Win32RegistryAccessor final : public RegistryAccessor {
 public:
  explicit Win32RegistryAccessor(RegistryRoot root = {});
  bool KeyExists(std::wstring_view keyPath) override;
  bool OpenKey(std::wstring_view keyPath) override;
  void CreateKey(std::wstring_view keyPath) override;
  bool ValueExists(std::wstring_view valueName) override;
  std::int32_t ReadInteger(std::wstring_view valueName) override;
  void WriteInteger(std::wstring_view valueName, std::int32_t value) override;
  bool DeleteValue(std::wstring_view valueName) override;
  void CloseKey() noexcept override;

 private:
  common::UniqueKey OpenSubkey(std::wstring_view keyPath, REGSAM access) const;

  RegistryRoot root_;
  common::UniqueKey openKey_;
};

// The program's factory of Win32RegistryAccessor, for ImeSettings: every accessor starts from
// the root of `hive` (SessionUsersHive, found once when the window is made).
RegistryAccessorFactory Win32RegistryAccessorFactory(const SettingsHive& hive);

}  // namespace imeswitch
