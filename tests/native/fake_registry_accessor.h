#pragma once
// An in-memory registry below HKEY_CURRENT_USER and an accessor over it that behaves as
// RegistryAccessor promises, for the tests of the IME settings and the Quarnet controller.
// It keeps a journal of what changed the registry and counts keys left open.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "imeswitch/logic/registry_accessor.h"

namespace imeswitch::fakes {

enum class ValueType { Dword, String, Binary, Qword };

struct FakeValue {
  ValueType type = ValueType::Dword;
  std::uint32_t dword = 0;  // for ValueType::Dword
  std::wstring text;        // a readable form of the other types' data
};

inline FakeValue Dword(std::uint32_t value) { return {ValueType::Dword, value, {}}; }
inline FakeValue String(std::wstring text) { return {ValueType::String, 0, std::move(text)}; }
inline FakeValue Qword(std::uint64_t value) {
  return {ValueType::Qword, 0, std::to_wstring(value)};
}
inline FakeValue Binary(std::wstring hex) { return {ValueType::Binary, 0, std::move(hex)}; }

class FakeRegistry {
 public:
  using Values = std::map<std::wstring, FakeValue, std::less<>>;

  // Adds a key with all its parents.
  void AddKey(std::wstring_view path) {
    std::size_t end = 0;
    while ((end = path.find(L'\\', end + 1)) != std::wstring_view::npos) {
      keys_.try_emplace(std::wstring(path.substr(0, end)));
    }
    keys_.try_emplace(std::wstring(path));
  }
  void SetValue(std::wstring_view keyPath, std::wstring_view name, FakeValue value) {
    AddKey(keyPath);
    keys_.find(keyPath)->second[std::wstring(name)] = std::move(value);
  }
  void DeleteKey(std::wstring_view path) { keys_.erase(keys_.find(path)); }
  void DeleteValue(std::wstring_view keyPath, std::wstring_view name) {
    Values& values = keys_.find(keyPath)->second;
    values.erase(values.find(name));
  }

  bool HasKey(std::wstring_view path) const { return keys_.find(path) != keys_.end(); }
  const FakeValue* FindValue(std::wstring_view keyPath, std::wstring_view name) const {
    const auto key = keys_.find(keyPath);
    if (key == keys_.end()) return nullptr;
    const auto value = key->second.find(name);
    return value == key->second.end() ? nullptr : &value->second;
  }

  // Faults: a key that reads but cannot be opened with all access; keys that cannot be
  // created; values whose writes fail.
  void DenyAllAccess(std::wstring_view path) { readOnlyKeys_.emplace(path); }
  void FailCreates() { createsFail_ = true; }
  void FailWritesOf(std::wstring_view name) { failingWrites_.emplace(name); }

  // "create <path>", "write <name>=<value>", "delete <name>", in order.
  const std::vector<std::wstring>& Journal() const { return journal_; }
  int AccessorsCreated() const { return accessorsCreated_; }
  int AccessorsAlive() const { return accessorsAlive_; }
  // Keys that an accessor still held open when it was destroyed.
  int KeysLeftOpen() const { return keysLeftOpen_; }

  std::unique_ptr<RegistryAccessor> NewAccessor();
  RegistryAccessorFactory Factory() {
    return [this] { return NewAccessor(); };
  }

 private:
  friend class FakeRegistryAccessor;

  std::map<std::wstring, Values, std::less<>> keys_;
  std::set<std::wstring, std::less<>> readOnlyKeys_;
  std::set<std::wstring, std::less<>> failingWrites_;
  bool createsFail_ = false;
  std::vector<std::wstring> journal_;
  int accessorsCreated_ = 0;
  int accessorsAlive_ = 0;
  int keysLeftOpen_ = 0;
};

class FakeRegistryAccessor final : public RegistryAccessor {
 public:
  explicit FakeRegistryAccessor(FakeRegistry& registry) : registry_(registry) {
    ++registry_.accessorsCreated_;
    ++registry_.accessorsAlive_;
  }
  ~FakeRegistryAccessor() override {
    if (openKey_) ++registry_.keysLeftOpen_;
    --registry_.accessorsAlive_;
  }

  bool KeyExists(std::wstring_view path) override { return registry_.HasKey(path); }

  bool OpenKey(std::wstring_view path) override {
    if (!registry_.HasKey(path) || registry_.readOnlyKeys_.contains(path)) return false;
    openKey_ = std::wstring(path);
    return true;
  }

  void CreateKey(std::wstring_view path) override {
    if (registry_.HasKey(path)) return;
    if (registry_.createsFail_) throw RegistryError(L"cannot create " + std::wstring(path));
    registry_.AddKey(path);
    registry_.journal_.push_back(L"create " + std::wstring(path));
  }

  bool ValueExists(std::wstring_view name) override {
    return openKey_ && registry_.FindValue(*openKey_, name) != nullptr;
  }

  std::int32_t ReadInteger(std::wstring_view name) override {
    const FakeValue* value = openKey_ ? registry_.FindValue(*openKey_, name) : nullptr;
    if (value == nullptr || value->type != ValueType::Dword) {
      throw RegistryError(L"invalid data type for '" + std::wstring(name) + L"'");
    }
    return static_cast<std::int32_t>(value->dword);
  }

  void WriteInteger(std::wstring_view name, std::int32_t value) override {
    if (!openKey_ || !registry_.HasKey(*openKey_) || registry_.failingWrites_.contains(name)) {
      throw RegistryError(FailedWriteMessage(name));
    }
    registry_.keys_.find(*openKey_)->second[std::wstring(name)] =
        Dword(static_cast<std::uint32_t>(value));
    registry_.journal_.push_back(L"write " + std::wstring(name) + L"=" + std::to_wstring(value));
  }

  bool DeleteValue(std::wstring_view name) override {
    if (!ValueExists(name)) return false;
    registry_.DeleteValue(*openKey_, name);
    registry_.journal_.push_back(L"delete " + std::wstring(name));
    return true;
  }

  void CloseKey() noexcept override { openKey_.reset(); }

 private:
  FakeRegistry& registry_;
  std::optional<std::wstring> openKey_;
};

inline std::unique_ptr<RegistryAccessor> FakeRegistry::NewAccessor() {
  return std::make_unique<FakeRegistryAccessor>(*this);
}

}  // namespace imeswitch::fakes
