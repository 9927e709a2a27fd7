// The chooser's buttons and links against real files, the stand-in remapper and the shell.
#include <gtest/gtest.h>

#include "chooser/logic/help_launch.h"
#include "chooser_fixture.h"

namespace chooser_tests {
namespace {

// A setting file's bytes, NUL and non-ASCII bytes included: the copy must keep them all.
const std::string kChosenSetting("; kana\r\n[keys]\r\nA=\x82\xa0\0\xff end\r\n", 29);
constexpr wchar_t kSuccessPrompt[] = L"反映が成功しました 終了します";
constexpr wchar_t kFirstPrompt[] = L"選択肢を選び、[反映/起動/再起動(S)]をクリックしてください";
constexpr wchar_t kReinstallAdvice[] =
    L"Nimbra親指シフトインストーラーをいったんアンインストールしてから\r\n"
    L"再度インストールすると改善する可能性があります";

class ChooserActionsTest : public ChooserWindowTest {
 protected:
  HWND Button(const wchar_t* caption) const { return FindChild(window_, L"Button", caption); }
  std::wstring Prompt() const { return Text(Control(chooser::kLbPrompt)); }
  // The message box the chooser shows now, owned by its window.
  HWND Message() const { return WaitForDialog(program_->pid(), window_, 5000); }
  void ChooseKana() {
    Click(Radio(L"かな入力"));
    ASSERT_TRUE(FileNameBecomes(kKanaName));
  }
};

TEST_F(ChooserActionsTest, ApplyCopiesTheChosenFileStartsNimbraWithoutArgumentsAndCloses) {
  MakeUserFolder(kKanaName, kChosenSetting);
  InstallStandIn(folder_.path());
  TempFolder elsewhere(L"current");
  Start(elsewhere.path());
  ChooseKana();
  Click(Button(L"反映/Nimbra起動(&S)"));
  ExpectEndsNormally();

  EXPECT_EQ(ReadFileBytes(SettingIni()), kChosenSetting);
  std::map<std::wstring, std::wstring> report;
  ASSERT_TRUE(WaitUntil([&] { return !(report = ReadStandInReport(folder_.path())).empty(); }));
  EXPECT_EQ(report[L"program"], folder_.Sub(L"Nimbra.exe"));
  EXPECT_EQ(report[L"argument_count"], L"0");
  EXPECT_EQ(IniValue(Ini(), L"Settings", L"Opt3"), L"2") << "closing saves the choices";
}

TEST_F(ChooserActionsTest, TheKeyboardAloneChoosesAndApplies) {
  MakeUserFolder(kKanaName, kChosenSetting);
  InstallStandIn(folder_.path());
  Start();
  ASSERT_TRUE(WaitUntil([&] { return FocusedWindow(window_) == Radio(L"通常の親指シフト"); }, 3000));
  // Tab to the romaji/kana group, then the arrow key selects "かな入力".
  PressKeys(window_, {L"Tab", L"Tab", L"Tab", L"Tab", L"Tab", L"Tab", L"Down"});
  ASSERT_TRUE(FileNameBecomes(kKanaName)) << ToUtf8(FileName());
  PressKeys(window_, {L"Alt+S"});
  ExpectEndsNormally();
  EXPECT_EQ(ReadFileBytes(SettingIni()), kChosenSetting);
  EXPECT_EQ(IniValue(Ini(), L"Settings", L"Opt3"), L"2");
}

TEST_F(ChooserActionsTest, MissingSettingFileIsReportedAndNothingChanges) {
  Start();
  PressKeys(window_, {L"Alt+S"});
  HWND message = Message();
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(Text(message), L"Nimbrachooser");
  const std::wstring chosen = folder_.Sub(L"user\\") + kDefaultName;
  EXPECT_TRUE(Contains(AllTexts(message), L"エラー：" + chosen + L"がみつかりません\r\n" + kReinstallAdvice))
      << ToUtf8(AllTexts(message));
  EXPECT_TRUE(DismissDialog(message, IDOK));
  EXPECT_TRUE(program_->Running());
  EXPECT_EQ(Prompt(), kFirstPrompt);
  EXPECT_FALSE(FolderExists(folder_.Sub(L"user"))) << "the chooser never creates the user folder";
}

TEST_F(ChooserActionsTest, MissingNimbraIsReportedAfterTheSettingIsInPlace) {
  MakeUserFolder(kDefaultName, kChosenSetting);
  Start();
  PressKeys(window_, {L"S"});
  HWND message = Message();
  ASSERT_NE(message, nullptr);
  EXPECT_TRUE(Contains(AllTexts(message), L"エラー：" + folder_.Sub(L"Nimbra.exe") + L"がみつかりません"))
      << ToUtf8(AllTexts(message));
  EXPECT_EQ(Prompt(), kSuccessPrompt);
  EXPECT_EQ(ReadFileBytes(SettingIni()), kChosenSetting);
  PressKeys(message, {L"Esc"});
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(message); }, 3000)) << "Esc dismisses the message";
  EXPECT_TRUE(program_->Running());
}

TEST_F(ChooserActionsTest, ReadOnlySettingIniGivesTheCopyErrorAndStaysAsItWas) {
  MakeUserFolder(kDefaultName, kChosenSetting);
  const auto before = ReadFileBytes(SettingIni());
  ASSERT_TRUE(SetFileAttributesW(SettingIni().c_str(), FILE_ATTRIBUTE_READONLY));
  InstallStandIn(folder_.path());
  Start();
  Click(Button(L"反映/Nimbra起動(&S)"));
  HWND message = Message();
  ASSERT_NE(message, nullptr);
  const std::wstring chosen = folder_.Sub(L"user\\") + kDefaultName;
  EXPECT_TRUE(Contains(AllTexts(message), L"エラー：Copy " + chosen + L" " + SettingIni() +
                                              L"\r\n書き込み権限がないことが考えられます\r\n"
                                              L"手動でコピーすると改善する可能性があります"))
      << ToUtf8(AllTexts(message));
  EXPECT_TRUE(DismissDialog(message, IDOK));
  EXPECT_EQ(ReadFileBytes(SettingIni()), before);
  EXPECT_EQ(Prompt(), kFirstPrompt);
  EXPECT_TRUE(ReadStandInReport(folder_.path()).empty()) << "Nimbra must not start";

  // Nothing but the two files is left in user\ (no temporary copy).
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(folder_.Sub(L"user\\*").c_str(), &found);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  int files = 0;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++files;
  } while (FindNextFileW(search, &found));
  FindClose(search);
  EXPECT_EQ(files, 2);
}

TEST_F(ChooserActionsTest, MessagesAreCaptionedWithTheProgramFilesOwnName) {
  const std::wstring renamed = folder_.Sub(L"MyTool.v2.exe");
  ASSERT_TRUE(CopyFile(exe_, renamed));
  exe_ = renamed;
  Start();
  EXPECT_EQ(Text(window_), L"Nimbra 親指シフトかんたん設定");
  Click(Button(L"反映/Nimbra起動(&S)"));
  HWND message = Message();
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(Text(message), L"Mytool");
  DismissDialog(message, IDOK);
}

TEST_F(ChooserActionsTest, BothOrzLabelsExplainTheLayoutBeforeOpeningTheHelpPage) {
  Start();
  const std::wstring explanation = chooser::HelpExplanation(chooser::HelpPageAddress());
  for (int label : {chooser::kLabel5, chooser::kLabel8}) {
    MouseClick(Control(label));
    HWND message = Message();
    ASSERT_NE(message, nullptr) << label;
    EXPECT_EQ(Text(message), L"Nimbrachooser");
    EXPECT_TRUE(Contains(AllTexts(message), explanation)) << ToUtf8(AllTexts(message));
    driver::Close(message);  // the close box dismisses it as OK does
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(message); }, 3000));
    // The shell may or may not open the page here; a failure is reported as one message.
    if (HWND failure = WaitForDialog(program_->pid(), window_, 1500)) {
      EXPECT_TRUE(Contains(AllTexts(failure), chooser::OpenFailureMessage(chooser::HelpPageAddress())));
      DismissDialog(failure, IDOK);
    }
  }
  EXPECT_TRUE(IsChecked(Radio(L"普通の「JISキーボード」"))) << "the labels do not select a choice";
  EXPECT_TRUE(program_->Running());
}

TEST_F(ChooserActionsTest, ImeSwitchStartsQuarnetFromTheProgramFolderNotTheCurrentFolder) {
  ASSERT_TRUE(CopyFile(StandInExe(), folder_.Sub(L"Quarnet.exe")));
  TempFolder current(L"planted");
  ASSERT_TRUE(CopyFile(StandInExe(), current.Sub(L"Quarnet.exe")));
  Start(current.path());
  PressKeys(window_, {L"M"});
  std::map<std::wstring, std::wstring> report;
  ASSERT_TRUE(WaitUntil([&] { return !(report = ReadStandInReport(folder_.path())).empty(); }));
  EXPECT_EQ(report[L"program"], folder_.Sub(L"Quarnet.exe"));
  EXPECT_TRUE(ReadStandInReport(current.path()).empty()) << "the planted copy must not run";
  EXPECT_TRUE(program_->Running()) << "the chooser stays open";
}

TEST_F(ChooserActionsTest, MissingQuarnetShowsTheLaunchFailure) {
  Start();
  Click(Button(L"推奨&MS-IME設定"));
  HWND failure = Message();
  ASSERT_NE(failure, nullptr);
  EXPECT_EQ(Text(failure), L"エラー");
  EXPECT_EQ(Text(GetDlgItem(failure, 0xFFFF)), L"起動に失敗しました");
  EXPECT_TRUE(DismissDialog(failure, IDOK));
  EXPECT_TRUE(program_->Running());
}

}  // namespace
}  // namespace chooser_tests
