#include "imeswitch/logic/ime_settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/native/fake_registry_accessor.h"

namespace imeswitch {
namespace {

using fakes::Binary;
using fakes::Dword;
using fakes::FakeRegistry;
using fakes::FakeValue;
using fakes::Qword;
using fakes::String;
using fakes::ValueType;

std::wstring ToText(SwitchStoreResult result) {
  return result == SwitchStoreResult::Stored ? L"Stored" : L"NotConfigured";
}

std::wstring ToText(PolicyClearResult result) {
  switch (result) {
    case PolicyClearResult::Removed:
      return L"Removed";
    case PolicyClearResult::NothingToRemove:
      return L"NothingToRemove";
    case PolicyClearResult::Unreadable:
      return L"Unreadable";
  }
  return L"?";
}

// What the registry holds for one setting: "no key", "no value", "dword 1", "string 1" ...
std::wstring Describe(const FakeRegistry& registry, std::wstring_view key, std::wstring_view name) {
  if (!registry.HasKey(key)) return L"no key";
  const FakeValue* value = registry.FindValue(key, name);
  if (value == nullptr) return L"no value";
  switch (value->type) {
    case ValueType::Dword:
      return L"dword " + std::to_wstring(value->dword);
    case ValueType::String:
      return L"string " + value->text;
    case ValueType::Binary:
      return L"binary " + value->text;
    case ValueType::Qword:
      return L"qword " + value->text;
  }
  return L"?";
}

using Setup = std::function<void(FakeRegistry&)>;
using Operation = std::function<std::wstring(const ImeSettings&)>;

Setup NothingStored() {
  return [](FakeRegistry&) {};
}
Setup SwitchKeyOnly() {
  return [](FakeRegistry& r) { r.AddKey(kSwitchKeyPath); };
}
Setup SwitchHolds(FakeValue value) {
  return [value](FakeRegistry& r) { r.SetValue(kSwitchKeyPath, kSwitchValueName, value); };
}
Setup PolicyKeyOnly() {
  return [](FakeRegistry& r) { r.AddKey(kPolicyKeyPath); };
}
Setup PolicyHolds(FakeValue value) {
  return [value](FakeRegistry& r) { r.SetValue(kPolicyKeyPath, kPolicyValueName, value); };
}
Setup Both(Setup first, Setup second) {
  return [first, second](FakeRegistry& r) {
    first(r);
    second(r);
  };
}
Setup WithoutAllAccess(Setup setup, std::wstring_view key) {
  return [setup, key](FakeRegistry& r) {
    setup(r);
    r.DenyAllAccess(key);
  };
}
Setup WithFailingWrites(Setup setup, std::wstring_view name) {
  return [setup, name](FakeRegistry& r) {
    setup(r);
    r.FailWritesOf(name);
  };
}
Setup WithFailingCreates(Setup setup) {
  return [setup](FakeRegistry& r) {
    setup(r);
    r.FailCreates();
  };
}

Operation ReadSwitch() {
  return [](const ImeSettings& s) { return std::to_wstring(s.ReadSwitchValue()); };
}
Operation StoreSwitch(bool on) {
  return [on](const ImeSettings& s) {
    try {
      return ToText(s.StoreSwitchValue(on));
    } catch (const RegistryError& error) {
      return L"error " + error.Message();
    }
  };
}
Operation ReadPolicy() {
  return [](const ImeSettings& s) { return std::to_wstring(s.ReadPolicyValue()); };
}
Operation ClearPolicy() {
  return [](const ImeSettings& s) { return ToText(s.ClearPolicyValue()); };
}
Operation SetPolicy(int value) {
  return [value](const ImeSettings& s) {
    return std::wstring(s.SetPolicyValue(value) ? L"true" : L"false");
  };
}

struct SettingsCase {
  const char* name;
  Setup setup;
  Operation operation;
  std::wstring result;
  std::wstring switchAfter;
  std::wstring policyAfter;
  std::vector<std::wstring> changes;  // the fake registry's journal
};

const std::wstring kCreatePolicyKey =
    L"create Software\\Policies\\Microsoft\\InputMethod\\Settings\\JPN";

const std::vector<SettingsCase> kSettingsCases = {
    // The per-user switch, read and store.
    {"switch key missing, read", NothingStored(), ReadSwitch(), L"-1", L"no key", L"no key", {}},
    {"switch key missing, store",
     NothingStored(),
     StoreSwitch(true),
     L"NotConfigured",
     L"no key",
     L"no key",
     {}},
    {"switch key without value, read",
     SwitchKeyOnly(),
     ReadSwitch(),
     L"-1",
     L"no value",
     L"no key",
     {}},
    {"switch key without value, store",
     SwitchKeyOnly(),
     StoreSwitch(true),
     L"NotConfigured",
     L"no value",
     L"no key",
     {}},
    {"switch string 1, read",
     SwitchHolds(String(L"1")),
     ReadSwitch(),
     L"-1",
     L"string 1",
     L"no key",
     {}},
    {"switch string 1, store",
     SwitchHolds(String(L"1")),
     StoreSwitch(false),
     L"NotConfigured",
     L"string 1",
     L"no key",
     {}},
    {"switch 64-bit number, read",
     SwitchHolds(Qword(1)),
     ReadSwitch(),
     L"-1",
     L"qword 1",
     L"no key",
     {}},
    {"switch 0, read", SwitchHolds(Dword(0)), ReadSwitch(), L"0", L"dword 0", L"no key", {}},
    {"switch 2, read", SwitchHolds(Dword(2)), ReadSwitch(), L"2", L"dword 2", L"no key", {}},
    {"switch 2, store on",
     SwitchHolds(Dword(2)),
     StoreSwitch(true),
     L"Stored",
     L"dword 1",
     L"no key",
     {L"write NoTsf3Override2=1"}},
    {"switch 1, store off",
     SwitchHolds(Dword(1)),
     StoreSwitch(false),
     L"Stored",
     L"dword 0",
     L"no key",
     {L"write NoTsf3Override2=0"}},
    {"switch 0xFFFFFFFF, read",
     SwitchHolds(Dword(0xFFFFFFFF)),
     ReadSwitch(),
     L"-1",
     L"dword 4294967295",
     L"no key",
     {}},
    {"switch 0xFFFFFFFF, store",
     SwitchHolds(Dword(0xFFFFFFFF)),
     StoreSwitch(true),
     L"NotConfigured",
     L"dword 4294967295",
     L"no key",
     {}},
    {"switch key without all access, read",
     WithoutAllAccess(SwitchHolds(Dword(1)), kSwitchKeyPath),
     ReadSwitch(),
     L"-1",
     L"dword 1",
     L"no key",
     {}},
    {"switch key without all access, store",
     WithoutAllAccess(SwitchHolds(Dword(1)), kSwitchKeyPath),
     StoreSwitch(false),
     L"NotConfigured",
     L"dword 1",
     L"no key",
     {}},
    {"switch write fails, store",
     WithFailingWrites(SwitchHolds(Dword(0)), kSwitchValueName),
     StoreSwitch(true),
     L"error 'NoTsf3Override2' の設定に失敗しました",
     L"dword 0",
     L"no key",
     {}},
    // The IME version policy, read, clear and set.
    {"policy key missing, read", NothingStored(), ReadPolicy(), L"-1", L"no key", L"no key", {}},
    {"policy key missing, clear",
     NothingStored(),
     ClearPolicy(),
     L"NothingToRemove",
     L"no key",
     L"no key",
     {}},
    {"policy key missing, set 1",
     NothingStored(),
     SetPolicy(1),
     L"true",
     L"no key",
     L"dword 1",
     {kCreatePolicyKey, L"write ConfigureImeVersion=1"}},
    {"policy key without value, clear",
     PolicyKeyOnly(),
     ClearPolicy(),
     L"NothingToRemove",
     L"no key",
     L"no value",
     {}},
    {"policy 5, read", PolicyHolds(Dword(5)), ReadPolicy(), L"5", L"no key", L"dword 5", {}},
    {"policy 5, clear",
     PolicyHolds(Dword(5)),
     ClearPolicy(),
     L"Removed",
     L"no key",
     L"no value",
     {L"delete ConfigureImeVersion"}},
    {"policy 0xFFFFFFFF, read",
     PolicyHolds(Dword(0xFFFFFFFF)),
     ReadPolicy(),
     L"-1",
     L"no key",
     L"dword 4294967295",
     {}},
    {"policy string, read",
     PolicyHolds(String(L"1")),
     ReadPolicy(),
     L"-1",
     L"no key",
     L"string 1",
     {}},
    {"policy string, clear",
     PolicyHolds(String(L"1")),
     ClearPolicy(),
     L"Unreadable",
     L"no key",
     L"string 1",
     {}},
    {"policy bytes, clear",
     PolicyHolds(Binary(L"01")),
     ClearPolicy(),
     L"Unreadable",
     L"no key",
     L"binary 01",
     {}},
    {"policy 1, set 0",
     PolicyHolds(Dword(1)),
     SetPolicy(0),
     L"true",
     L"no key",
     L"dword 0",
     {L"write ConfigureImeVersion=0"}},
    {"policy key without all access, clear",
     WithoutAllAccess(PolicyHolds(Dword(1)), kPolicyKeyPath),
     ClearPolicy(),
     L"NothingToRemove",
     L"no key",
     L"dword 1",
     {}},
    {"policy key without all access, set 0",
     WithoutAllAccess(PolicyHolds(Dword(1)), kPolicyKeyPath),
     SetPolicy(0),
     L"false",
     L"no key",
     L"dword 1",
     {}},
    {"policy key cannot be created, set 1",
     WithFailingCreates(NothingStored()),
     SetPolicy(1),
     L"false",
     L"no key",
     L"no key",
     {}},
    {"policy write fails, set 0",
     WithFailingWrites(PolicyHolds(Dword(1)), kPolicyValueName),
     SetPolicy(0),
     L"false",
     L"no key",
     L"dword 1",
     {}},
    {"policy write fails after create, set 1",
     WithFailingWrites(NothingStored(), kPolicyValueName),
     SetPolicy(1),
     L"false",
     L"no key",
     L"no value",
     {kCreatePolicyKey}},
    // The two settings do not touch each other.
    {"switch read beside a policy",
     Both(SwitchHolds(Dword(0)), PolicyHolds(Dword(1))),
     ReadSwitch(),
     L"0",
     L"dword 0",
     L"dword 1",
     {}},
};

TEST(ImeSettingsTest, EachOperationGivesItsResultAndLeavesTheRegistryAsExpected) {
  for (const SettingsCase& c : kSettingsCases) {
    SCOPED_TRACE(c.name);
    FakeRegistry registry;
    c.setup(registry);
    const ImeSettings settings(registry.Factory());

    EXPECT_EQ(c.operation(settings), c.result);

    EXPECT_EQ(Describe(registry, kSwitchKeyPath, kSwitchValueName), c.switchAfter);
    EXPECT_EQ(Describe(registry, kPolicyKeyPath, kPolicyValueName), c.policyAfter);
    EXPECT_EQ(registry.Journal(), c.changes);
    // One accessor of its own, released, with every key it opened closed first: the fake
    // counts a key still open when its accessor goes, the failed write included.
    EXPECT_EQ(registry.AccessorsCreated(), 1);
    EXPECT_EQ(registry.AccessorsAlive(), 0);
    EXPECT_EQ(registry.KeysLeftOpen(), 0);
  }
}

}  // namespace
}  // namespace imeswitch
