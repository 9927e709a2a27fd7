// NimbraChooser started from a program folder of its own and driven through its window.
#include <gtest/gtest.h>

#include <optional>

#include "chooser_fixture.h"

#include <commctrl.h>

namespace chooser_tests {
namespace {

TEST_F(ChooserWindowTest, FirstStartShowsTheFirstChoicesTheirNameAndFocusesTheFirstGroup) {
  ScopedDpi dpi(96);
  Start();
  EXPECT_EQ(Text(window_), L"Nimbra 親指シフトかんたん設定");
  const SIZE client = ClientSize(window_);
  EXPECT_EQ(client.cx, 656);
  EXPECT_EQ(client.cy, 401);
  EXPECT_EQ(FileName(), kDefaultName);
  EXPECT_EQ(Text(Control(chooser::kLbCurrentSetting)), L"利用する設定ファイル：");
  for (const wchar_t* first : {L"通常の親指シフト", L"Google以外", L"ローマ字入力", L"普通の「JISキーボード」",
                               L"スペース／変換", L"通常の句読点設定"}) {
    HWND radio = Radio(first);
    ASSERT_NE(radio, nullptr) << ToUtf8(first);
    EXPECT_TRUE(IsChecked(radio)) << ToUtf8(first);
    EXPECT_TRUE(IsWindowVisible(radio)) << ToUtf8(first);
  }
  for (const wchar_t* hidden : {L"右手位置", L"通常の右手位置", L"一列右にずらす(orz)", L"事前設定が必要です"}) {
    HWND control = FindChild(window_, L"", hidden);
    ASSERT_NE(control, nullptr) << ToUtf8(hidden);
    EXPECT_FALSE(IsWindowVisible(control)) << ToUtf8(hidden);
  }
  EXPECT_TRUE(WaitUntil([&] { return FocusedWindow(window_) == Radio(L"通常の親指シフト"); }, 3000));
  EXPECT_FALSE(FileExists(Ini())) << "starting must not create the saved choices file";
}

TEST_F(ChooserWindowTest, HintsServeTheVisibleRadioButtonsWithTheStandardTimings) {
  Start();
  HWND tooltip = nullptr;
  for (HWND top : TopWindowsOf(program_->pid(), true)) {
    if (ClassName(top) == L"tooltips_class32" && GetWindow(top, GW_OWNER) == window_) tooltip = top;
  }
  ASSERT_NE(tooltip, nullptr);
  EXPECT_EQ(SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0), 13) << "one hint per visible radio button";
  EXPECT_EQ(SendMessageW(tooltip, TTM_GETDELAYTIME, TTDT_INITIAL, 0), 500);
  EXPECT_EQ(SendMessageW(tooltip, TTM_GETDELAYTIME, TTDT_AUTOPOP, 0), 2500);
}

TEST_F(ChooserWindowTest, ChoosingKanaRenamesTheSettingFile) {
  Start();
  Click(Radio(L"かな入力"));
  EXPECT_TRUE(FileNameBecomes(kKanaName)) << ToUtf8(FileName());
  EXPECT_FALSE(IsChecked(Radio(L"ローマ字入力")));
  Click(Radio(L"無変換／スペース"));
  EXPECT_TRUE(FileNameBecomes(L"NICOLA-MS-IME-Kana-JIS-MuSp-Nor.ini")) << ToUtf8(FileName());
}

// Each way of closing the window saves the choices and ends the program with exit code 0.
struct CloseWay {
  const char* name;
  void (*close)(HWND window);
};

class ChooserCloseTest : public ChooserWindowTest, public testing::WithParamInterface<CloseWay> {};

TEST_P(ChooserCloseTest, SavesTheChoicesAndEndsTheProgram) {
  Start();
  Click(Radio(L"かな入力"));
  ASSERT_TRUE(FileNameBecomes(kKanaName));
  GetParam().close(window_);
  ExpectEndsNormally();
  for (int group = 1; group <= 7; ++group) {
    const std::wstring key = L"Opt" + std::to_wstring(group);
    EXPECT_EQ(IniValue(Ini(), L"Settings", key.c_str()), group == 3 ? L"2" : L"1") << group;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ChooserCloseTest,
    testing::Values(
        CloseWay{"EndButton", [](HWND w) { Click(FindChild(w, L"Button", L"終了(&E)")); }},
        CloseWay{"UpperCaseE", [](HWND w) { PressKeys(w, {L"Shift+E"}); }},
        CloseWay{"LowerCaseE", [](HWND w) { PressKeys(w, {L"E"}); }},
        CloseWay{"AltE", [](HWND w) { PressKeys(w, {L"Alt+E"}); }},
        CloseWay{"AltF4", [](HWND w) { PressKeys(w, {L"Alt+F4"}); }},
        CloseWay{"CloseBox", [](HWND w) { driver::Close(w); }}),
    [](const testing::TestParamInfo<CloseWay>& info) { return std::string(info.param.name); });

TEST_F(ChooserWindowTest, RestoresSavedChoicesKeepsForeignKeysAndWritesBackWhatItRead) {
  ASSERT_TRUE(WriteFileBytes(Ini(),
                             "[Other]\r\nKeep=me\r\n[Settings]\r\nOpt1=2\r\nOpt3=01\r\nOpt5=x\r\n"
                             "Opt6=2\r\nOpt7=2\r\nMine=yes\r\n"));
  Start();
  EXPECT_EQ(FileName(), L"NICOLAex-MS-IME-Kana-JIS-MuSp-Nor-Kakutei.ini");
  EXPECT_TRUE(IsChecked(Radio(L"NICOLA拗音拡張")));
  EXPECT_TRUE(IsChecked(Radio(L"無変換／スペース")));
  EXPECT_TRUE(IsChecked(Radio(L"一列右にずらす(orz)")));
  // The focus goes to the checked choice of the first group, and focusing selects nothing.
  EXPECT_TRUE(WaitUntil([&] { return FocusedWindow(window_) == Radio(L"NICOLA拗音拡張"); }, 3000));
  EXPECT_FALSE(IsChecked(Radio(L"通常の親指シフト")));

  driver::Close(window_);
  ExpectEndsNormally();
  EXPECT_EQ(IniValue(Ini(), L"Other", L"Keep"), L"me");
  EXPECT_EQ(IniValue(Ini(), L"Settings", L"Mine"), L"yes");
  EXPECT_EQ(IniValue(Ini(), L"Settings", L"Opt1"), L"2");
  EXPECT_EQ(IniValue(Ini(), L"Settings", L"Opt3"), L"2");
  EXPECT_EQ(IniValue(Ini(), L"Settings", L"Opt5"), L"3");
  EXPECT_EQ(IniValue(Ini(), L"Settings", L"Opt6"), L"2");
}

TEST_F(ChooserWindowTest, ReadOnlySavedChoicesFileIsLeftAsItWasAndTheWindowStillCloses) {
  const std::string saved = "[Settings]\r\nOpt3=2\r\n";
  ASSERT_TRUE(WriteFileBytes(Ini(), saved));
  ASSERT_TRUE(SetFileAttributesW(Ini().c_str(), FILE_ATTRIBUTE_READONLY));
  Start();
  EXPECT_EQ(FileName(), kKanaName);
  Click(Radio(L"Google日本語入力"));
  ASSERT_TRUE(FileNameBecomes(L"NICOLA-Google-Kana-JIS-SpHe-Nor.ini"));
  Click(FindChild(window_, L"Button", L"終了(&E)"));
  ExpectEndsNormally();
  EXPECT_TRUE(TopWindowsOf(program_->pid()).empty());
  EXPECT_EQ(ReadFileBytes(Ini()), saved);
}

TEST_F(ChooserWindowTest, TabMovesTheFocusWithoutSelectingAndArrowsSelectWithinAGroup) {
  Start();
  ASSERT_TRUE(WaitUntil([&] { return FocusedWindow(window_) == Radio(L"通常の親指シフト"); }, 3000));
  PressKeys(window_, {L"Tab"});
  EXPECT_EQ(FocusedWindow(window_), Radio(L"NICOLA拗音拡張"));
  PressKeys(window_, {L"Tab"});
  EXPECT_EQ(FocusedWindow(window_), FindChild(window_, L"Button", L"反映/Nimbra起動(&S)"));
  PressKeys(window_, {L"Tab", L"Tab"});
  EXPECT_EQ(FocusedWindow(window_), Radio(L"Google以外"));
  EXPECT_EQ(FileName(), kDefaultName) << "moving the focus selected a choice";

  PressKeys(window_, {L"Down"});
  EXPECT_EQ(FocusedWindow(window_), Radio(L"Google日本語入力"));
  EXPECT_TRUE(FileNameBecomes(L"NICOLA-Google-Romaji-JIS-SpHe-Nor.ini")) << ToUtf8(FileName());

  // Once a group's choice has changed, Tab reaches only its checked button.
  PressKeys(window_, {L"Shift+Tab"});
  EXPECT_EQ(FocusedWindow(window_), FindChild(window_, L"Button", L"終了(&E)"));
  PressKeys(window_, {L"Tab"});
  EXPECT_EQ(FocusedWindow(window_), Radio(L"Google日本語入力"));
  PressKeys(window_, {L"Shift+Tab", L"Shift+Tab", L"Shift+Tab", L"Shift+Tab", L"Shift+Tab"});
  EXPECT_EQ(FocusedWindow(window_), FindChild(window_, L"Button", L"推奨&MS-IME設定"))
      << "Shift+Tab from the first tab stop wraps to the last";
}

}  // namespace
}  // namespace chooser_tests
