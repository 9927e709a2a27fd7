// The chooser's buttons, links and F1 against real files, the stand-in remapper and the shell:
// the message boxes they show and what they leave behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "accessibility.h"
#include "chooser/logic/chooser_texts.h"
#include "chooser/logic/help_launch.h"
#include "chooser_fixture.h"
#include "common/win/app_info.h"
#include "common/win/application.h"

namespace chooser_tests {
namespace {

using chooser::SettingFileName;

// A setting file's bytes, NUL and non-ASCII bytes included: the copy must keep them all.
const std::string kChosenSetting("; kana\r\n[keys]\r\nA=\x82\xa0\0\xff end\r\n", 29);
const std::string kSettingBefore = "; the setting before\r\n";
const Selection kKana{1, 1, 2, 1, 1, 1, 1};

class ChooserActionsTest : public ChooserTest {
 protected:
  // The message box that shows now: captioned with the title taken from the program file's
  // name, holding exactly this text. Null when there is none.
  HWND ExpectMessage(const std::wstring& text) const {
    HWND box = Message();
    if (box == nullptr) {
      ADD_FAILURE() << "no message box showed";
      return nullptr;
    }
    EXPECT_EQ(Text(box), common::DefaultTitleOf(exe_));
    EXPECT_EQ(DialogTexts(box), std::vector<std::wstring>{text}) << ToUtf8(AllTexts(box));
    return box;
  }
};

// One start of the chooser meets every outcome of the apply in turn, as a user who mends one
// cause after the other: each click runs the whole apply again. The program file has another
// name, so the messages' caption shows that it follows the name.
TEST_F(ChooserActionsTest, EachClickRunsTheWholeApplyAgainUntilItSucceeds) {
  exe_ = folder_.Sub(L"MyTool.v2.exe");
  ASSERT_TRUE(CopyFile(DistDir() + L"NimbraChooser.exe", exe_));
  const TempFolder& current = CurrentFolder(L"current");
  Start(current.path());
  Click(Radio(3, 2));
  ASSERT_TRUE(ShowsNameOf(kKana));
  const std::wstring chosen = UserFolder() + SettingFileName(kKana);

  // No user folder: the chosen file is not found, and no folder is made.
  Click(Control(chooser::kBtStart));
  HWND box = ExpectMessage(chooser::NotFoundMessage(chosen));
  ASSERT_TRUE(DismissDialog(box, IDOK));
  EXPECT_FALSE(FolderExists(UserFolder()));

  // A read-only setting.ini: the copy error names both files, setting.ini stays.
  ASSERT_TRUE(WriteFileBytes(chosen, kChosenSetting));
  ASSERT_TRUE(WriteFileBytes(SettingIni(), kSettingBefore));
  ASSERT_TRUE(SetFileAttributesW(SettingIni().c_str(), FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(PressKeys(window_, {L"S"}));
  box = ExpectMessage(chooser::CopyErrorMessage(chosen, SettingIni()));
  ASSERT_TRUE(DismissDialog(box, IDCANCEL)) << "Esc dismisses the message";
  EXPECT_EQ(ReadFileBytes(SettingIni()), kSettingBefore);

  // No Nimbra.exe: the setting is in place, then the not-found message.
  ASSERT_TRUE(SetFileAttributesW(SettingIni().c_str(), FILE_ATTRIBUTE_NORMAL));
  ASSERT_TRUE(PressKeys(window_, {L"Alt+S"}));
  box = ExpectMessage(chooser::NotFoundMessage(folder_.path() + chooser::kRemapperProgram));
  EXPECT_EQ(ReadFileBytes(SettingIni()), kChosenSetting);
  driver::Close(box);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); })) << "the close box dismisses the message";
  EXPECT_TRUE(program_->Running());

  // Nimbra.exe in place: it starts bare in the chooser's current folder, the window closes.
  InstallStandIn(folder_.path(), chooser::kRemapperProgram);
  Click(Control(chooser::kBtStart));
  ExpectEndsNormally();
  auto started = WaitForStandInReport(folder_.path());
  EXPECT_EQ(started[L"program"], folder_.path() + chooser::kRemapperProgram);
  EXPECT_EQ(started[L"argument_count"], L"0");
  // The current folder as the stand-in reports it, without its trailing separator.
  EXPECT_EQ(std::filesystem::path(started[L"current_folder"]), std::filesystem::path(current.path()).parent_path());
  EXPECT_EQ(SavedChoices(), kKana) << "closing saves the choices";
  const std::vector<std::wstring> files = FilesIn(UserFolder());
  EXPECT_EQ(std::count_if(files.begin(), files.end(), chooser::IsKeptSettingName), 1)
      << "the setting before, which no setting file holds, is kept once";
}

// Every way to the help page does the same: a click on either label of option group 4, F1, and a
// screen reader's default action on either label explain the layout first, then hand the help
// page's address to the program registered for https addresses. First the stand-in, which tells
// what it got; then a program that is not there, which the chooser reports, and F1 pressed
// again in the explanation asks for no second one.
TEST_F(ChooserActionsTest, EveryWayToTheHelpPageExplainsTheLayoutThenOpensItOrSaysItCouldNot) {
  const common::ComApartment com;  // for the screen reader's accessible objects
  ASSERT_TRUE(com.Initialised());
  const std::wstring address = chooser::HelpPageAddress();
  const TempFolder browserFolder(L"browser");
  const std::wstring browser = InstallStandIn(browserFolder.path(), L"browser.exe");
  struct Way {
    const char* name;
    std::function<bool()> ask;  // false: the request could not be made
  };
  const Way ways[] = {
      {"a click on the blue link", [&] { MouseClick(Control(chooser::kLabel5)); return true; }},
      {"a click on the Fujitsu label", [&] { MouseClick(Control(chooser::kLabel8)); return true; }},
      {"F1", [&] { return PressKeys(window_, {L"F1"}); }},
      {"the blue link's default action", [&] { return DoDefaultAction(Control(chooser::kLabel5)) == S_OK; }},
      {"the Fujitsu label's default action", [&] { return DoDefaultAction(Control(chooser::kLabel8)) == S_OK; }},
  };
  Start();
  {
    const ScopedUrlHandler https(L"https", browser);
    for (const Way& way : ways) {
      SCOPED_TRACE(way.name);
      ASSERT_TRUE(way.ask());
      HWND box = ExpectMessage(chooser::HelpExplanation(address));
      ASSERT_NE(box, nullptr);
      driver::Close(box);  // the close box opens the page too
      EXPECT_EQ(WaitForStandInReport(browserFolder.path())[L"argument1"], address);
      EndProgramsIn(browserFolder.path());
      ASSERT_TRUE(RemoveTree(StandInReportPath(browserFolder.path())));
    }
  }
  {
    const ScopedUrlHandler https(L"https", browserFolder.Sub(L"missing.exe"));
    ASSERT_TRUE(PressKeys(window_, {L"F1"}));
    HWND box = ExpectMessage(chooser::HelpExplanation(address));
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(PressKeys(box, {L"F1"}));
    ASSERT_TRUE(DismissDialog(box, IDCANCEL));
    box = ExpectMessage(chooser::OpenFailureMessage(address));
    ASSERT_TRUE(DismissDialog(box, IDOK));
  }
  EXPECT_TRUE(IsChecked(Radio(4, 1))) << "the labels select no choice";
  EXPECT_TRUE(program_->Running());
}

// Quarnet is started from the chooser's own folder, never from the current one: with none beside
// the chooser the start fails, however many the current folder holds; with one it starts, and
// the chooser stays open.
TEST_F(ChooserActionsTest, TheImeSwitchStartsFromTheProgramFolderOnlyAndAgainAfterAFailure) {
  const TempFolder& current = CurrentFolder(L"planted");
  InstallStandIn(current.path(), chooser::kImeSwitchProgram);
  Start(current.path());

  Click(Control(chooser::kButton1));
  HWND box = Message();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(Text(box), chooser::kLaunchFailureCaption);
  EXPECT_EQ(DialogTexts(box), std::vector<std::wstring>{chooser::kLaunchFailureText});
  ASSERT_TRUE(DismissDialog(box, IDOK));
  EXPECT_TRUE(ReadStandInReport(current.path()).empty()) << "the copy in the current folder started";

  InstallStandIn(folder_.path(), chooser::kImeSwitchProgram);
  ASSERT_TRUE(PressKeys(window_, {L"M"}));
  EXPECT_EQ(WaitForStandInReport(folder_.path())[L"program"], folder_.path() + chooser::kImeSwitchProgram);
  EXPECT_TRUE(program_->Running()) << "the chooser stays open";
}

// The program in the deepest folder it can be started from, its own path 259 characters long:
// the chooser still reads its whole path and finds its folder, and the apply copies the file
// and starts Nimbra.exe from there. Its user folder is one character too long for a temporary
// file's name, so setting.ini, which the user tuned, is kept and then copied over in place. The
// chosen file's path is longer than MAX_PATH, which Wine takes; Windows without long paths
// would not find that file.
TEST_F(ChooserActionsTest, FromTheDeepestFolderATunedSettingIniIsKeptAndCopiedOverInPlace) {
  constexpr std::size_t kDepth = MAX_PATH - 1 - std::wstring_view(L"NimbraChooser.exe").size();
  std::wstring deep = folder_.path();
  while (deep.size() < kDepth) {
    std::size_t part = std::min<std::size_t>(kDepth - deep.size() - 1, 60);
    if (kDepth - deep.size() - part - 1 == 1) --part;  // leave room for one more name
    deep += std::wstring(part, L'd') + L'\\';
  }
  ASSERT_TRUE(std::filesystem::create_directories(deep));
  exe_ = deep + L"NimbraChooser.exe";
  ASSERT_EQ(exe_.size(), static_cast<std::size_t>(MAX_PATH - 1));
  ASSERT_TRUE(CopyFile(DistDir() + L"NimbraChooser.exe", exe_));
  const std::wstring user = deep + chooser::kSettingFolder;
  ASSERT_GT(user.size(), static_cast<std::size_t>(MAX_PATH - 14)) << "a temporary file's name would fit";
  const std::wstring chosen = SettingFileName(chooser::kFirstChoices);
  ASSERT_TRUE(WriteFileBytes(user + chosen, kChosenSetting));
  ASSERT_TRUE(WriteFileBytes(user + chooser::kActiveSettingFile, kSettingBefore));
  InstallStandIn(deep, chooser::kRemapperProgram);

  Start();
  EXPECT_EQ(FileName(), chosen);
  Click(Control(chooser::kBtStart));
  ExpectEndsNormally();
  EXPECT_EQ(ReadFileBytes(user + chooser::kActiveSettingFile), kChosenSetting);
  std::vector<std::wstring> files = FilesIn(user);
  const auto kept = std::find_if(files.begin(), files.end(), chooser::IsKeptSettingName);
  ASSERT_NE(kept, files.end()) << "setting.ini was not kept";
  EXPECT_EQ(ReadFileBytes(user + *kept), kSettingBefore) << ToUtf8(*kept);
  files.erase(kept);
  EXPECT_EQ(files, (std::vector<std::wstring>{chosen, chooser::kActiveSettingFile})) << "a temporary file was left";
  EXPECT_EQ(WaitForStandInReport(deep)[L"program"], deep + chooser::kRemapperProgram);
}

}  // namespace
}  // namespace chooser_tests
