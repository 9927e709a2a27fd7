#pragma once
#include <windows.h>

#include "common/win/handles.h"
#include "imeswitch/logic/registry_accessor.h"

namespace imeswitch {

// RegistryAccessor over the Windows registry below HKEY_CURRENT_USER. Every open and create
// asks for KEY_ALL_ACCESS.
class Win32RegistryAccessor final : public RegistryAccessor {
 public:
  bool KeyExists(std::wstring_view keyPath) override;
  bool OpenKey(std::wstring_view keyPath) override;
  void CreateKey(std::wstring_view keyPath) override;
  bool ValueExists(std::wstring_view valueName) override;
  std::int32_t ReadInteger(std::wstring_view valueName) override;
  void WriteInteger(std::wstring_view valueName, std::int32_t value) override;
  bool DeleteValue(std::wstring_view valueName) override;
  void CloseKey() noexcept override;

 private:
  common::UniqueKey openKey_;
};

// A factory of Win32RegistryAccessor, for ImeSettings.
RegistryAccessorFactory Win32RegistryAccessorFactory();

}  // namespace imeswitch
