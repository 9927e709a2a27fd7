// The Win32 registry accessor and the IME settings operations against the real registry, at
// the real key paths. A test runs only where neither key exists yet (a throw-away Wine
// prefix) and removes every key it made, up to the first one that was missing.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/win/handles.h"
#include "imeswitch/logic/ime_settings.h"
#include "imeswitch/win/win32_registry.h"

namespace imeswitch {
namespace {

// A value to plant: its registry type and raw bytes.
struct RawValue {
  DWORD type;
  std::vector<BYTE> bytes;
};

RawValue DwordValue(std::uint32_t value) {
  const auto* bytes = reinterpret_cast<const BYTE*>(&value);
  return {REG_DWORD, {bytes, bytes + sizeof value}};
}
RawValue QwordValue(std::uint64_t value) {
  const auto* bytes = reinterpret_cast<const BYTE*>(&value);
  return {REG_QWORD, {bytes, bytes + sizeof value}};
}
RawValue StringValue(const std::wstring& text) {
  const auto* bytes = reinterpret_cast<const BYTE*>(text.c_str());
  return {REG_SZ, {bytes, bytes + (text.size() + 1) * sizeof(wchar_t)}};
}
RawValue BinaryValue(std::vector<BYTE> bytes) { return {REG_BINARY, std::move(bytes)}; }

bool KeyExists(std::wstring_view path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, std::wstring(path).c_str(), 0, KEY_READ, &key) !=
      ERROR_SUCCESS) {
    return false;
  }
  RegCloseKey(key);
  return true;
}

common::UniqueKey CreateKey(std::wstring_view path) {
  HKEY key = nullptr;
  EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, std::wstring(path).c_str(), 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  return common::UniqueKey(key);
}

void Plant(std::wstring_view keyPath, std::wstring_view name, const RawValue& value) {
  const common::UniqueKey key = CreateKey(keyPath);
  ASSERT_EQ(RegSetValueExW(key.get(), std::wstring(name).c_str(), 0, value.type, value.bytes.data(),
                           static_cast<DWORD>(value.bytes.size())),
            ERROR_SUCCESS);
}

// What the registry holds: "no key", "no value", "dword 1", "type 1" (REG_SZ) ...
std::wstring Describe(std::wstring_view keyPath, std::wstring_view name) {
  if (!KeyExists(keyPath)) return L"no key";
  DWORD type = REG_NONE;
  DWORD data = 0;
  DWORD size = sizeof data;
  const LSTATUS status =
      RegGetValueW(HKEY_CURRENT_USER, std::wstring(keyPath).c_str(), std::wstring(name).c_str(),
                   RRF_RT_ANY | RRF_NOEXPAND, &type, &data, &size);
  if (status == ERROR_FILE_NOT_FOUND) return L"no value";
  if (type == REG_DWORD && size == sizeof data) return L"dword " + std::to_wstring(data);
  return L"type " + std::to_wstring(type);
}

// The first key of `path`, from the root down, that does not exist; empty when all do.
std::wstring FirstMissingKey(std::wstring_view path) {
  for (std::size_t end = path.find(L'\\');; end = path.find(L'\\', end + 1)) {
    const std::wstring_view prefix = path.substr(0, end);
    if (!KeyExists(prefix)) return std::wstring(prefix);
    if (end == std::wstring_view::npos) return {};
  }
}

class QuarnetRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const std::wstring_view path : {kSwitchKeyPath, kPolicyKeyPath}) {
      std::wstring missing = FirstMissingKey(path);
      if (missing.empty()) GTEST_SKIP() << "a real IME setting exists here; left alone";
      madeKeys_.push_back(std::move(missing));
    }
  }
  void TearDown() override { RemoveMadeKeys(); }

  // Back to the state before the test, for the next case of a table.
  void RemoveMadeKeys() {
    for (const std::wstring& key : madeKeys_) RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
  }

  Win32RegistryAccessor accessor;
  const ImeSettings settings{Win32RegistryAccessorFactory()};

 private:
  std::vector<std::wstring> madeKeys_;
};

struct Planting {
  const char* name;
  std::optional<RawValue> value;  // none: the key without the value
  std::int32_t expectedRead;
};

const std::vector<Planting> kPlantings = {
    {"DWORD 0", DwordValue(0), 0},
    {"DWORD 1", DwordValue(1), 1},
    {"DWORD 2", DwordValue(2), 2},
    {"DWORD 0xFFFFFFFF", DwordValue(0xFFFFFFFF), -1},
    {"DWORD of two bytes", RawValue{REG_DWORD, {1, 0}}, -1},
    {"REG_SZ 1", StringValue(L"1"), -1},
    {"REG_BINARY of four bytes", BinaryValue({1, 0, 0, 0}), -1},
    {"REG_QWORD 1", QwordValue(1), -1},
    {"key without value", std::nullopt, -1},
};

TEST_F(QuarnetRegistryTest, BothReadsFollowTheReadRule) {
  EXPECT_EQ(settings.ReadSwitchValue(), -1) << "switch key missing";
  EXPECT_EQ(settings.ReadPolicyValue(), -1) << "policy key missing";
  for (const Planting& p : kPlantings) {
    SCOPED_TRACE(p.name);
    for (const auto& [key, name] : {std::pair{kSwitchKeyPath, kSwitchValueName},
                                    std::pair{kPolicyKeyPath, kPolicyValueName}}) {
      if (p.value) {
        Plant(key, name, *p.value);
      } else {
        CreateKey(key);
      }
    }

    EXPECT_EQ(settings.ReadSwitchValue(), p.expectedRead);
    EXPECT_EQ(settings.ReadPolicyValue(), p.expectedRead);
    RemoveMadeKeys();
  }
}

struct RegistryCase {
  const char* name;
  std::function<void()> plant;
  std::function<std::wstring(const ImeSettings&)> run;
  std::wstring result;
  std::wstring switchAfter;
  std::wstring policyAfter;
};

std::function<void()> PlantSwitch(RawValue value) {
  return [value] { Plant(kSwitchKeyPath, kSwitchValueName, value); };
}
std::function<void()> PlantPolicy(RawValue value) {
  return [value] { Plant(kPolicyKeyPath, kPolicyValueName, value); };
}
std::function<void()> PlantNothing() {
  return [] {};
}
std::function<std::wstring(const ImeSettings&)> Store(bool on) {
  return [on](const ImeSettings& s) {
    return std::wstring(s.StoreSwitchValue(on) == SwitchStoreResult::Stored ? L"Stored"
                                                                            : L"NotConfigured");
  };
}
std::function<std::wstring(const ImeSettings&)> Clear() {
  return [](const ImeSettings& s) {
    switch (s.ClearPolicyValue()) {
      case PolicyClearResult::Removed:
        return std::wstring(L"Removed");
      case PolicyClearResult::NothingToRemove:
        return std::wstring(L"NothingToRemove");
      case PolicyClearResult::Unreadable:
        return std::wstring(L"Unreadable");
    }
    return std::wstring(L"?");
  };
}
std::function<std::wstring(const ImeSettings&)> Set(std::int32_t value) {
  return [value](const ImeSettings& s) {
    return std::wstring(s.SetPolicyValue(value) ? L"true" : L"false");
  };
}

const std::wstring kRegSz = L"type " + std::to_wstring(REG_SZ);
const std::wstring kRegQword = L"type " + std::to_wstring(REG_QWORD);

TEST_F(QuarnetRegistryTest, StoreClearAndSetChangeOnlyWhatTheyShould) {
  const std::vector<RegistryCase> cases = {
      {"store over 2", PlantSwitch(DwordValue(2)), Store(true), L"Stored", L"dword 1", L"no key"},
      {"store off over 1", PlantSwitch(DwordValue(1)), Store(false), L"Stored", L"dword 0",
       L"no key"},
      {"store with switch key missing", PlantNothing(), Store(true), L"NotConfigured", L"no key",
       L"no key"},
      {"store over REG_SZ", PlantSwitch(StringValue(L"1")), Store(true), L"NotConfigured", kRegSz,
       L"no key"},
      {"store over 0xFFFFFFFF", PlantSwitch(DwordValue(0xFFFFFFFF)), Store(false), L"NotConfigured",
       L"dword 4294967295", L"no key"},
      {"clear with policy key missing", PlantNothing(), Clear(), L"NothingToRemove", L"no key",
       L"no key"},
      {"clear 5", PlantPolicy(DwordValue(5)), Clear(), L"Removed", L"no key", L"no value"},
      {"clear REG_SZ", PlantPolicy(StringValue(L"1")), Clear(), L"Unreadable", L"no key", kRegSz},
      {"clear REG_QWORD", PlantPolicy(QwordValue(0)), Clear(), L"Unreadable", L"no key", kRegQword},
      {"set 1 with policy key missing", PlantNothing(), Set(1), L"true", L"no key", L"dword 1"},
      {"set 0 over 1", PlantPolicy(DwordValue(1)), Set(0), L"true", L"no key", L"dword 0"},
      {"set 1 over REG_SZ", PlantPolicy(StringValue(L"x")), Set(1), L"true", L"no key", L"dword 1"},
  };
  for (const RegistryCase& c : cases) {
    SCOPED_TRACE(c.name);
    c.plant();

    EXPECT_EQ(c.run(settings), c.result);

    EXPECT_EQ(Describe(kSwitchKeyPath, kSwitchValueName), c.switchAfter);
    EXPECT_EQ(Describe(kPolicyKeyPath, kPolicyValueName), c.policyAfter);
    RemoveMadeKeys();
  }
}

TEST_F(QuarnetRegistryTest, CreateKeyMakesMissingParentsAndKeepsTheOpenKey) {
  Plant(kSwitchKeyPath, kSwitchValueName, DwordValue(1));
  ASSERT_TRUE(accessor.OpenKey(kSwitchKeyPath));
  ASSERT_FALSE(KeyExists(L"Software\\Policies\\Microsoft\\InputMethod"));

  accessor.CreateKey(kPolicyKeyPath);

  EXPECT_TRUE(KeyExists(kPolicyKeyPath));
  EXPECT_TRUE(accessor.ValueExists(kSwitchValueName)) << "the switch key is no longer open";
  EXPECT_FALSE(accessor.ValueExists(kPolicyValueName));
}

TEST_F(QuarnetRegistryTest, FailedOpenKeepsTheOpenKey) {
  Plant(kSwitchKeyPath, kSwitchValueName, DwordValue(7));
  ASSERT_TRUE(accessor.OpenKey(kSwitchKeyPath));

  EXPECT_FALSE(accessor.OpenKey(kPolicyKeyPath));

  EXPECT_FALSE(KeyExists(kPolicyKeyPath)) << "OpenKey created the key";
  EXPECT_EQ(accessor.ReadInteger(kSwitchValueName), 7);
}

TEST_F(QuarnetRegistryTest, WithNoKeyOpenNothingIsFoundAndWritesFail) {
  Plant(kPolicyKeyPath, kPolicyValueName, DwordValue(1));
  ASSERT_TRUE(accessor.OpenKey(kPolicyKeyPath));
  accessor.CloseKey();

  EXPECT_FALSE(accessor.ValueExists(kPolicyValueName));
  EXPECT_FALSE(accessor.DeleteValue(kPolicyValueName));
  EXPECT_THROW(accessor.ReadInteger(kPolicyValueName), RegistryError);
  try {
    accessor.WriteInteger(kPolicyValueName, 0);
    ADD_FAILURE() << "a write with no key open went through";
  } catch (const RegistryError& error) {
    EXPECT_EQ(error.Message(), L"'ConfigureImeVersion' の設定に失敗しました");
  }
  EXPECT_EQ(Describe(kPolicyKeyPath, kPolicyValueName), L"dword 1");
}

TEST_F(QuarnetRegistryTest, ReadingAMissingValueFails) {
  CreateKey(kPolicyKeyPath);
  ASSERT_TRUE(accessor.OpenKey(kPolicyKeyPath));

  EXPECT_FALSE(accessor.ValueExists(kPolicyValueName));
  EXPECT_THROW(accessor.ReadInteger(kPolicyValueName), RegistryError);
}

TEST_F(QuarnetRegistryTest, KeyThatCannotBeMadeRaises) {
  const std::wstring tooLong = std::wstring(kPolicyKeyPath) + L"\\" + std::wstring(300, L'k');

  EXPECT_THROW(accessor.CreateKey(tooLong), RegistryError);
}

// Another program removes the switch's key between StoreSwitchValue's read and its write:
// the write fails, and its error reaches the caller with the message the user sees.
class KeyRemovedBeforeWrite final : public RegistryAccessor {
 public:
  bool KeyExists(std::wstring_view p) override { return inner_.KeyExists(p); }
  bool OpenKey(std::wstring_view p) override { return inner_.OpenKey(p); }
  void CreateKey(std::wstring_view p) override { inner_.CreateKey(p); }
  bool ValueExists(std::wstring_view n) override { return inner_.ValueExists(n); }
  std::int32_t ReadInteger(std::wstring_view n) override { return inner_.ReadInteger(n); }
  void WriteInteger(std::wstring_view n, std::int32_t v) override {
    RegDeleteTreeW(HKEY_CURRENT_USER, std::wstring(kSwitchKeyPath).c_str());
    inner_.WriteInteger(n, v);
  }
  bool DeleteValue(std::wstring_view n) override { return inner_.DeleteValue(n); }
  void CloseKey() noexcept override { inner_.CloseKey(); }

 private:
  Win32RegistryAccessor inner_;
};

TEST_F(QuarnetRegistryTest, FailedSwitchWriteRaisesTheUsersMessage) {
  Plant(kSwitchKeyPath, kSwitchValueName, DwordValue(0));
  const ImeSettings racing([] { return std::make_unique<KeyRemovedBeforeWrite>(); });

  try {
    racing.StoreSwitchValue(true);
    ADD_FAILURE() << "the write into a removed key went through";
  } catch (const RegistryError& error) {
    EXPECT_EQ(error.Message(), L"'NoTsf3Override2' の設定に失敗しました");
  }
  EXPECT_FALSE(KeyExists(kSwitchKeyPath)) << "the store created the key again";
}

}  // namespace
}  // namespace imeswitch
