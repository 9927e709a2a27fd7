#pragma once
// A program folder of its own with a copy of NimbraChooser.exe, and the chooser running in it.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "chooser/win/chooser_layout.h"
#include "driver.h"

namespace chooser_tests {

using namespace driver;

inline constexpr wchar_t kDefaultName[] = L"NICOLA-MS-IME-Romaji-JIS-SpHe-Nor.ini";
inline constexpr wchar_t kKanaName[] = L"NICOLA-MS-IME-Kana-JIS-SpHe-Nor.ini";

inline std::wstring IniValue(const std::wstring& iniPath, const wchar_t* section, const wchar_t* key) {
  wchar_t value[64] = L"";
  GetPrivateProfileStringW(section, key, L"<missing>", value, 64, iniPath.c_str());
  return value;
}

class ChooserWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CopyFile(DistDir() + L"NimbraChooser.exe", exe_));
  }

  // Lays out user\ with a ready-made setting file of this name and an older setting.ini.
  void MakeUserFolder(const std::wstring& name, const std::string& content) {
    ASSERT_TRUE(WriteFileBytes(folder_.Sub(L"user\\") + name, content));
    ASSERT_TRUE(WriteFileBytes(SettingIni(), "; the setting before\r\n"));
  }
  std::wstring SettingIni() const { return folder_.Sub(L"user\\setting.ini"); }

  void Start(const std::wstring& workingDir = L"") {
    program_.emplace(Program::Start(exe_, L"", workingDir));
    window_ = program_->MainWindow(L"TfChooser");
    ASSERT_NE(window_, nullptr);
  }

  HWND Control(int id) const { return FindChildById(window_, id); }
  HWND Radio(const wchar_t* caption) const { return FindChild(window_, L"Button", caption); }
  std::wstring FileName() const { return Text(Control(chooser::kLbFileName)); }
  bool FileNameBecomes(const std::wstring& name) const {
    return WaitUntil([&] { return FileName() == name; }, 3000);
  }
  std::wstring Ini() const { return folder_.Sub(L"VurazoDoruror.ini"); }

  // Ends the program the way a test chose and checks that it ended normally.
  void ExpectEndsNormally() const {
    ASSERT_TRUE(program_->WaitForExit(5000)) << "the window did not close";
    EXPECT_EQ(program_->ExitCode(), 0u);
  }

  TempFolder folder_{L"chooser テスト"};
  std::wstring exe_ = folder_.Sub(L"NimbraChooser.exe");
  std::optional<Program> program_;
  HWND window_ = nullptr;
};

}  // namespace chooser_tests
