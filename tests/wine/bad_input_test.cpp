// Registry values of the wrong type: what the operations and the window make of them, and that
// the program neither crashes nor hangs (its window opens and it ends with exit code 0) and
// loses no data.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "common/win/handles.h"
#include "driver.h"
#include "imeswitch/logic/ime_settings.h"
#include "imeswitch/win/quarnet_layout.h"
#include "imeswitch/win/win32_registry.h"

namespace bad_input {
namespace {

using namespace driver;

// ---- Registry values of the wrong type --------------------------------------------------

using imeswitch::kPolicyKeyPath;
using imeswitch::kPolicyValueName;
using imeswitch::kSwitchKeyPath;
using imeswitch::kSwitchValueName;
using imeswitch::PolicyClearResult;
using imeswitch::SwitchStoreResult;

// A registry value: its type and raw bytes.
struct RawValue {
  DWORD type = REG_NONE;
  std::vector<BYTE> bytes;
  bool operator==(const RawValue&) const = default;
};

template <typename T>
RawValue Raw(DWORD type, const T& data) {
  const auto* bytes = reinterpret_cast<const BYTE*>(&data);
  return {type, {bytes, bytes + sizeof data}};
}

// What the value holds now; none when the value or its key is missing.
std::optional<RawValue> ReadRaw(std::wstring_view keyPath, std::wstring_view name) {
  DWORD type = REG_NONE;
  DWORD size = 0;
  const std::wstring key(keyPath), value(name);
  if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), value.c_str(), RRF_RT_ANY | RRF_NOEXPAND, &type,
                   nullptr, &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  RawValue raw{type, std::vector<BYTE>(size)};
  if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), value.c_str(), RRF_RT_ANY | RRF_NOEXPAND, &type,
                   raw.bytes.data(), &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  raw.bytes.resize(size);
  return raw;
}

bool KeyExists(std::wstring_view path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, std::wstring(path).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return false;
  }
  RegCloseKey(key);
  return true;
}

// The first key of `path`, from the root down, that does not exist; empty when all do.
std::wstring FirstMissingKey(std::wstring_view path) {
  for (std::size_t end = path.find(L'\\');; end = path.find(L'\\', end + 1)) {
    if (!KeyExists(path.substr(0, end))) return std::wstring(path.substr(0, end));
    if (end == std::wstring_view::npos) return {};
  }
}

struct WrongType {
  const char* name;
  RawValue value;
  PolicyClearResult clear;  // what ClearPolicyValue makes of it
};

void PrintTo(const WrongType& w, std::ostream* out) { *out << w.name; }

constexpr wchar_t kStringOne[] = L"1";  // four bytes with its NUL, as many as a DWORD
const WrongType kWrongTypes[] = {
    {"String", Raw(REG_SZ, kStringOne), PolicyClearResult::Unreadable},
    {"Binary", Raw(REG_BINARY, std::uint32_t{1}), PolicyClearResult::Unreadable},
    {"Qword", Raw(REG_QWORD, std::uint64_t{1}), PolicyClearResult::Unreadable},
    // A DWORD, so it can be read and removed, but it reads as -1 like a missing value.
    {"DwordAllOnes", Raw(REG_DWORD, std::uint32_t{0xFFFFFFFF}), PolicyClearResult::Removed},
};

// Plants one value of the row's type under both settings' keys on a registry where neither
// key exists (a throw-away Wine prefix), and removes every key it made afterwards.
class BadInputRegistryTest : public testing::TestWithParam<WrongType> {
 protected:
  void SetUp() override {
    for (const std::wstring_view path : {kSwitchKeyPath, kPolicyKeyPath}) {
      std::wstring missing = FirstMissingKey(path);
      if (missing.empty()) GTEST_SKIP() << "a real IME setting exists here; left alone";
      madeKeys_.push_back(std::move(missing));
    }
    Plant(kSwitchKeyPath, kSwitchValueName);
    Plant(kPolicyKeyPath, kPolicyValueName);
  }
  void TearDown() override {
    for (const std::wstring& key : madeKeys_) RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
  }
  void Plant(std::wstring_view keyPath, std::wstring_view name) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, std::wstring(keyPath).c_str(), 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const common::UniqueKey made(key);
    const RawValue& v = GetParam().value;
    ASSERT_EQ(RegSetValueExW(key, std::wstring(name).c_str(), 0, v.type, v.bytes.data(),
                             static_cast<DWORD>(v.bytes.size())),
              ERROR_SUCCESS);
  }
  std::optional<RawValue> Switch() const { return ReadRaw(kSwitchKeyPath, kSwitchValueName); }
  std::optional<RawValue> Policy() const { return ReadRaw(kPolicyKeyPath, kPolicyValueName); }

 private:
  std::vector<std::wstring> madeKeys_;
};

TEST_P(BadInputRegistryTest, OperationsReadNotConfiguredAndKeepWhatTheyCannotRead) {
  const WrongType& w = GetParam();
  const imeswitch::ImeSettings settings(imeswitch::Win32RegistryAccessorFactory());

  EXPECT_EQ(settings.ReadSwitchValue(), -1);
  EXPECT_EQ(settings.ReadPolicyValue(), -1);
  for (const bool on : {true, false}) {
    EXPECT_EQ(settings.StoreSwitchValue(on), SwitchStoreResult::NotConfigured) << on;
    EXPECT_EQ(Switch(), w.value) << "the store changed the switch";
  }
  EXPECT_EQ(settings.ClearPolicyValue(), w.clear);
  if (w.clear == PolicyClearResult::Unreadable) {
    EXPECT_EQ(Policy(), w.value) << "an unreadable policy value was not kept";
  } else {
    EXPECT_EQ(Policy(), std::nullopt);
  }
  EXPECT_EQ(Switch(), w.value);
}

// Quarnet started on these values: no crash and no error box; the switch is disabled as not
// configured and "未構成" is checked; applying "未構成" then says what it did and touches
// nothing it cannot read.
TEST_P(BadInputRegistryTest, QuarnetShowsNotConfiguredAndClosesNormally) {
  const WrongType& w = GetParam();
  Program quarnet = Program::Start(DistDir() + L"Quarnet.exe");
  HWND window = quarnet.MainWindow(L"TfQuarnet");
  ASSERT_NE(window, nullptr);
  const auto control = [&](int id) { return FindChildById(window, id); };
  const auto memoHas = [&](const std::wstring& line) {
    return WaitUntil([&] { return Contains(Text(control(imeswitch::kMmMemo)), line); }, 3000);
  };

  EXPECT_FALSE(IsWindowEnabled(control(imeswitch::kTgsQuarnet)));
  EXPECT_EQ(Text(control(imeswitch::kLbOsusume)), L"未構成です。設定できません。");
  EXPECT_TRUE(memoHas(L"「以前のバージョンのMicrosoft IMEを使う」の設定は未構成です。"));
  EXPECT_TRUE(IsChecked(control(imeswitch::kRbNotConfigured)));
  EXPECT_FALSE(IsChecked(control(imeswitch::kRbEnabled)));
  EXPECT_FALSE(IsChecked(control(imeswitch::kRbDisabled)));

  Click(control(imeswitch::kBtSet));
  EXPECT_TRUE(memoHas(w.clear == PolicyClearResult::Unreadable ? L"すでに未構成となってます"
                                                               : L"右側：未構成にしました"))
      << ToUtf8(Text(control(imeswitch::kMmMemo)));
  EXPECT_EQ(WaitForDialog(quarnet.pid(), nullptr, 500), nullptr) << "an error box showed";
  EXPECT_TRUE(IsChecked(control(imeswitch::kRbNotConfigured)));
  EXPECT_EQ(Switch(), w.value);
  if (w.clear == PolicyClearResult::Unreadable) {
    EXPECT_EQ(Policy(), w.value);
  } else {
    EXPECT_EQ(Policy(), std::nullopt);
  }

  driver::Close(window);
  ASSERT_TRUE(quarnet.WaitForExit(5000)) << "the window did not close";
  EXPECT_EQ(quarnet.ExitCode(), 0u);
}

INSTANTIATE_TEST_SUITE_P(BadInput, BadInputRegistryTest, testing::ValuesIn(kWrongTypes),
                         [](const testing::TestParamInfo<WrongType>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace bad_input
