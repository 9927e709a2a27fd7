#pragma once
// The real registry below HKEY_CURRENT_USER, made safe for a test: a sandbox claims, for each
// key path a test works under, the first key from the root down that is missing, lets the
// test plant and read settings below those keys only, and removes them with everything below
// when it goes. Where a path exists whole (a real setting, not a throw-away Wine prefix) it
// claims nothing and is not usable; the test then skips and leaves the registry alone:
//
//   if (!sandbox.Usable()) GTEST_SKIP() << RegistrySandbox::kInUse;
#include <windows.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "common/win/handles.h"
#include "tests/native/stored_value.h"

namespace imeswitch {

class RegistrySandbox {
 public:
  static constexpr char kInUse[] = "a key of the test exists here already; left alone";

  explicit RegistrySandbox(std::initializer_list<std::wstring_view> keyPaths) {
    for (const std::wstring_view path : keyPaths) {
      std::wstring missing = FirstMissingKey(path);
      if (missing.empty()) {
        claimed_.clear();
        return;
      }
      claimed_.push_back(std::move(missing));
    }
  }
  ~RegistrySandbox() { Clear(); }
  RegistrySandbox(const RegistrySandbox&) = delete;
  RegistrySandbox& operator=(const RegistrySandbox&) = delete;

  bool Usable() const { return !claimed_.empty(); }

  // Back to the registry as it was before the sandbox.
  void Clear() {
    for (const std::wstring& key : denied_) SetAccess(key, kEveryoneMayDoAll);
    denied_.clear();
    for (const std::wstring& key : claimed_) RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
  }

  bool HasKey(std::wstring_view path) const { return static_cast<bool>(Open(path, KEY_READ)); }

  // What the setting holds now.
  stored::StoredValue Read(std::wstring_view keyPath, std::wstring_view name) const {
    const common::UniqueKey key = Open(keyPath, KEY_READ);
    if (!key) return stored::NoKey();
    const std::wstring valueName(name);
    DWORD type = REG_NONE;
    DWORD size = 0;
    if (RegQueryValueExW(key.get(), valueName.c_str(), nullptr, &type, nullptr, &size) !=
        ERROR_SUCCESS) {
      return stored::NoValue();
    }
    std::vector<std::uint8_t> bytes(size);
    RegQueryValueExW(key.get(), valueName.c_str(), nullptr, &type, bytes.data(), &size);
    bytes.resize(size);
    return stored::Raw(static_cast<stored::ValueType>(type), std::move(bytes));
  }

  // Makes the setting hold exactly `what`: its key made with any missing parents, or removed
  // with everything below it.
  void Plant(std::wstring_view keyPath, std::wstring_view name, const stored::StoredValue& what) {
    if (what.presence == stored::StoredValue::Presence::NoKey) return RemoveKey(keyPath);
    if (!Inside(keyPath)) return;
    HKEY made = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, std::wstring(keyPath).c_str(), 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &made, nullptr),
              ERROR_SUCCESS);
    const common::UniqueKey key(made);
    const std::wstring valueName(name);
    if (what.presence == stored::StoredValue::Presence::NoValue) {
      RegDeleteValueW(key.get(), valueName.c_str());
    } else {
      ASSERT_EQ(RegSetValueExW(key.get(), valueName.c_str(), 0, static_cast<DWORD>(what.type),
                               what.bytes.data(), static_cast<DWORD>(what.bytes.size())),
                ERROR_SUCCESS);
    }
    EXPECT_EQ(Read(keyPath, name), what) << "the registry holds something else";
  }

  // Removes a key with everything below it, as another program may at any time.
  void RemoveKey(std::wstring_view path) {
    if (!Inside(path)) return;
    RegDeleteTreeW(HKEY_CURRENT_USER, std::wstring(path).c_str());
    EXPECT_FALSE(HasKey(path));
  }

  // Lets everyone read the key but no one open it with all access, until the sandbox is
  // cleared. (Its owner keeps the right to change that.)
  void DenyAllAccess(std::wstring_view path) {
    if (!Inside(path)) return;
    denied_.emplace_back(path);
    EXPECT_TRUE(SetAccess(path, kEveryoneMayRead));
  }

 private:
  static constexpr wchar_t kEveryoneMayRead[] = L"D:P(A;;KR;;;WD)";
  static constexpr wchar_t kEveryoneMayDoAll[] = L"D:P(A;;KA;;;WD)";

  // Gives the key the access list written in `sddl`.
  static bool SetAccess(std::wstring_view path, const wchar_t* sddl) {
    PSECURITY_DESCRIPTOR made = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &made,
                                                              nullptr)) {
      return false;
    }
    const common::UniqueLocalMemory<PSECURITY_DESCRIPTOR> descriptor(made);
    const common::UniqueKey key = Open(path, WRITE_DAC);
    return key && RegSetKeySecurity(key.get(), DACL_SECURITY_INFORMATION, descriptor.get()) ==
                      ERROR_SUCCESS;
  }

  static common::UniqueKey Open(std::wstring_view path, REGSAM access) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, std::wstring(path).c_str(), 0, access, &key) !=
        ERROR_SUCCESS) {
      return {};
    }
    return common::UniqueKey(key);
  }

  // The first key of `path`, from the root down, that does not exist; empty when all do.
  static std::wstring FirstMissingKey(std::wstring_view path) {
    for (std::size_t end = path.find(L'\\');; end = path.find(L'\\', end + 1)) {
      const std::wstring_view prefix = path.substr(0, end);
      if (!Open(prefix, KEY_READ)) return std::wstring(prefix);
      if (end == std::wstring_view::npos) return {};
    }
  }

  // Whether the sandbox may change `path`: one of its claimed keys or a key below one.
  bool Inside(std::wstring_view path) const {
    for (const std::wstring& key : claimed_) {
      if (path == key || path.starts_with(key + L"\\")) return true;
    }
    ADD_FAILURE() << "the test would change a key outside its sandbox";
    return false;
  }

  std::vector<std::wstring> claimed_;
  std::vector<std::wstring> denied_;
};

}  // namespace imeswitch
