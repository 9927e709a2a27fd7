// Quarnet's log past an edit control's default length (30,000 characters under Wine, 32,767
// on Windows): it keeps taking typed text, and a new log line goes after what the user typed.
// The IME settings must not exist (a throw-away Wine prefix): then every click on 設定 logs
// the not-configured line and writes nothing.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "driver.h"
#include "imeswitch/logic/ime_settings.h"
#include "imeswitch/logic/quarnet_texts.h"
#include "imeswitch/win/quarnet_layout.h"

namespace imeswitch {
namespace {

using namespace driver;

bool KeyExists(std::wstring_view path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, std::wstring(path).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return false;
  }
  RegCloseKey(key);
  return true;
}

TEST(QuarnetMemoTest, TypingAndLoggingGoOnPastThirtyThousandCharacters) {
  if (KeyExists(kSwitchKeyPath) || KeyExists(kPolicyKeyPath)) {
    GTEST_SKIP() << "a real IME setting exists here; left alone";
  }
  TempFolder folder(L"quarnet memo");
  const std::wstring exe = folder.Sub(L"Quarnet.exe");
  ASSERT_TRUE(CopyFile(DistDir() + L"Quarnet.exe", exe));
  Program program = Program::Start(exe);
  HWND window = program.MainWindow(L"TfQuarnet");
  ASSERT_NE(window, nullptr);
  HWND memo = FindChildById(window, kMmMemo);

  const std::wstring log(30100, L'ロ');
  ASSERT_TRUE(SendMessageW(memo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(log.c_str())));
  MouseClick(memo);
  ASSERT_TRUE(WaitUntil([&] { return FocusedWindow(window) == memo; }, 3000));
  ASSERT_TRUE(PressKeys(window, {L"Ctrl+End", L"Shift+Z", L"Shift+Z"}));
  EXPECT_TRUE(WaitUntil([&] { return Text(memo) == log + L"ZZ"; }, 3000))
      << "typed text refused at " << Text(memo).size() << " characters";

  Click(FindChildById(window, kBtSet));
  const std::wstring logged = log + L"ZZ\r\n" + kNotConfiguredLine;
  EXPECT_TRUE(WaitUntil([&] { return Text(memo) == logged; }, 5000))
      << ToUtf8(Text(memo).substr(log.size()));
}

}  // namespace
}  // namespace imeswitch
