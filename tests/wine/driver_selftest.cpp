// The test driver proved against cmd.exe and the stand-in Nimbra.exe, for what the other tests
// rely on: folders with Japanese names and their clean-up, program starts and ends, the windows,
// keys and message boxes of another process, the density setting and the stand-in's report.
#include "tests/driver/driver.h"

#include <gtest/gtest.h>
#include <shellapi.h>

#include <filesystem>

namespace {

using namespace driver;

constexpr int kStandInTextId = 100;
const std::wstring kStandInClass = L"NimbraStandIn";
const std::wstring kCloseCaption = L"閉じる(&C)";
const std::wstring kInfoCaption = L"情報(&I)";

TEST(DriverSelfTest, DistDirAndTheStandInAreThere) {
  const std::wstring dist = DistDir();
  EXPECT_EQ(dist.substr(0, 3), L"Z:\\");
  EXPECT_EQ(dist.back(), L'\\');
  EXPECT_TRUE(FolderExists(dist)) << ToUtf8(dist);
  EXPECT_TRUE(FileExists(StandInExe())) << ToUtf8(StandInExe());
}

TEST(DriverSelfTest, TempFolderHoldsFilesAndRemovesThemAll) {
  // Declared outside the block so that the path can still be checked once the destructor has
  // removed the folder.
  std::wstring path;
  {
    TempFolder folder(L"demo フォルダ");
    path = folder.path();
    ASSERT_TRUE(FolderExists(path));
    EXPECT_EQ(path.back(), L'\\');
    EXPECT_TRUE(Contains(path, L"demo フォルダ\\")) << ToUtf8(path);
    // A second folder of the same name must get another path. The temporary is gone at the end of
    // this statement, so its clean-up must also leave the first folder alone, which the lines
    // below go on using.
    EXPECT_NE(TempFolder(L"demo フォルダ").path(), path);

    // The length is given because the text holds a zero byte, at which a plain C string would end.
    // The count is 3 for the byte order mark, 2 for "; ", 6 for the two kanji in UTF-8, 2 for the
    // line end, then 00 and FF: 15.
    const std::string bytes("\xEF\xBB\xBF; 設定\r\n\0\xFF", 15);
    ASSERT_TRUE(WriteFileBytes(folder.Sub(L"user\\日本語.ini"), bytes));
    EXPECT_EQ(ReadFileBytes(folder.Sub(L"user\\日本語.ini")), bytes);
    ASSERT_TRUE(CopyFile(folder.Sub(L"user\\日本語.ini"), folder.Sub(L"b.ini")));
    // Made after b.ini, so that the sorted list expected below differs from the order of creation.
    ASSERT_TRUE(CopyFile(folder.Sub(L"b.ini"), folder.Sub(L"a.ini")));
    EXPECT_EQ(ReadFileBytes(folder.Sub(L"a.ini")), bytes);
    EXPECT_EQ(FilesIn(folder.path()), (std::vector<std::wstring>{L"a.ini", L"b.ini"})) << "files only, sorted";
    // A folder does not count as a file, although the path exists.
    EXPECT_FALSE(FileExists(folder.Sub(L"user")));
    EXPECT_FALSE(ReadFileBytes(folder.Sub(L"missing.ini")).has_value());
    // A read-only file must not keep the folder alive.
    ASSERT_TRUE(SetFileAttributesW(folder.Sub(L"a.ini").c_str(), FILE_ATTRIBUTE_READONLY));
  }
  EXPECT_FALSE(FolderExists(path)) << ToUtf8(path);
}

TEST(DriverSelfTest, KeyNamesTurnIntoKeysAndModifiers) {
  const Key altS(L"Alt+S");
  EXPECT_EQ(altS.vk, 'S');
  EXPECT_TRUE(altS.alt);
  EXPECT_FALSE(altS.shift);
  const Key back(L"shift+Tab");
  EXPECT_EQ(back.vk, VK_TAB);
  EXPECT_TRUE(back.shift);
  EXPECT_FALSE(back.alt);
  // Case matters neither in the modifier nor in the letter: "e" gives 'E', since virtual-key codes
  // of letters are the capitals.
  EXPECT_EQ(Key(L"alt+e").vk, 'E');
  EXPECT_EQ(Key(L"Alt+F4").vk, VK_F4);
  EXPECT_EQ(Key(L"Down").vk, VK_DOWN);
  EXPECT_THROW(Key(L"Hyper+S"), std::invalid_argument);
  // A name must match as a whole; beginning with "Tab" is not enough.
  EXPECT_THROW(Key(L"Tabulator"), std::invalid_argument);
}

// Without giving up, MainWindow would wait here until the test's own time limit.
TEST(DriverSelfTest, MainWindowGivesUpWhenTheProgramEnds) {
  wchar_t system[MAX_PATH];
  ASSERT_GT(GetSystemDirectoryW(system, MAX_PATH), 0u);
  Program program = Program::Start(std::wstring(system) + L"\\cmd.exe", L"/c exit 3");
  EXPECT_EQ(program.MainWindow(L"", INFINITE), nullptr);
  ASSERT_TRUE(program.WaitForExit());
  EXPECT_EQ(program.ExitCode(), 3u);
}

// A program folder "…demo フォルダ\" with the stand-in as Nimbra.exe.
class StandInTest : public ::testing::Test {
 protected:
  // An ASSERT cannot be used in a function that returns a value, so a missing window is only
  // recorded here and each test that needs window_ asserts it again. The caller must keep the
  // returned Program, as the process is killed with it.
  Program StartStandIn(const std::wstring& args = L"", const std::wstring& workingDir = L"") {
    Program program = Program::Start(exe_, args, workingDir);
    window_ = program.MainWindow(kStandInClass);
    EXPECT_NE(window_, nullptr);
    return program;
  }

  TempFolder folder_{L"demo フォルダ"};
  std::wstring exe_ = InstallStandIn(folder_.path());
  HWND window_ = nullptr;
};

TEST_F(StandInTest, ItsWindowAndReportTellHowItWasStarted) {
  const std::wstring workDir = folder_.Sub(L"作業 場所");
  std::filesystem::create_directory(workDir);
  // The quotes keep "二 番目" together, so the report must count two arguments, not three.
  Program program = StartStandIn(L"一 \"二 番目\"", workDir);
  ASSERT_NE(window_, nullptr);
  EXPECT_EQ(ProcessOf(window_), program.pid());
  EXPECT_EQ(program.ExitCode(), STILL_ACTIVE);
  EXPECT_EQ(ClassName(FindChildById(window_, kStandInTextId)), L"Edit");
  EXPECT_NE(FindChild(window_, L"Button", kCloseCaption), nullptr);
  EXPECT_EQ(FindChild(window_, L"Button", L"閉じる"), nullptr) << "the text must match exactly";
  EXPECT_EQ(FindChild(window_, L"Static", kCloseCaption), nullptr) << "the class must match";

  auto report = ReadStandInReport(folder_.path());
  EXPECT_EQ(report[L"program"], exe_);
  EXPECT_EQ(report[L"argument_count"], L"2");
  EXPECT_EQ(report[L"argument1"], L"一");
  EXPECT_EQ(report[L"argument2"], L"二 番目");
  EXPECT_EQ(report[L"current_folder"], workDir);
  EXPECT_EQ(report[L"process_id"], std::to_wstring(program.pid()));

  Close(window_);
  ASSERT_TRUE(program.WaitForExit());
  EXPECT_EQ(program.ExitCode(), 0u);
}

TEST_F(StandInTest, KeysMoveTheFocusAndItsMnemonicClosesIt) {
  Program program = StartStandIn();
  ASSERT_NE(window_, nullptr);
  HWND info = FindChild(window_, L"Button", kInfoCaption);
  HWND close = FindChild(window_, L"Button", kCloseCaption);
  ASSERT_TRUE(info && close);

  ASSERT_TRUE(WaitForFocus(close));
  // Each key has been handled when PressKeys returns, so the focus has moved by then.
  ASSERT_TRUE(PressKeys(window_, {L"Shift+Tab"}));
  EXPECT_EQ(FocusedWindow(window_), info);
  ASSERT_TRUE(PressKeys(window_, {L"Tab"}));
  EXPECT_EQ(FocusedWindow(window_), close);
  EXPECT_TRUE(program.Running());

  ASSERT_TRUE(PressKeys(window_, {L"Alt+C"}));
  ASSERT_TRUE(program.WaitForExit());
  EXPECT_EQ(program.ExitCode(), 0u);
  EXPECT_FALSE(PressKeys(window_, {L"Tab"})) << "a window that has gone took keys";
  EXPECT_FALSE(WaitForFocus(nullptr, 0));
}

// A key that opens a box has been handled before the next one would go in: the box has the
// foreground then, and the rest of the keys are not typed.
TEST_F(StandInTest, NoKeyGoesInAfterOneThatOpensABox) {
  Program program = StartStandIn();
  ASSERT_NE(window_, nullptr);
  EXPECT_FALSE(PressKeys(window_, {L"Alt+I", L"Tab"})) << "the Tab went in after the box had opened";
  HWND dlg = WaitForDialog(program.pid(), window_);
  ASSERT_NE(dlg, nullptr);
  ASSERT_TRUE(DismissDialog(dlg, IDOK));
  EXPECT_TRUE(program.Running());
}

TEST_F(StandInTest, ItsMessageBoxIsFoundReadAndDismissed) {
  Program program = StartStandIn();
  ASSERT_NE(window_, nullptr);
  // The main window is passed along so that it is not itself taken for a dialog of the process.
  EXPECT_EQ(WaitForDialog(program.pid(), window_, 300), nullptr);

  // Click must return while the message box is still open, or the test would never get to read it.
  Click(FindChild(window_, L"Button", kInfoCaption));
  HWND dlg = WaitForDialog(program.pid(), window_);
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(Text(dlg), L"Nimbra (stand-in)");
  EXPECT_EQ(DialogTexts(dlg), std::vector<std::wstring>{
                                  L"Nimbra の代わりに起動されるテスト用のプログラムです。\r\nキーの入れ替えはしません。"});
  // No button has this id, so the call gives up after 200 ms and must leave the box open for the
  // next line.
  EXPECT_FALSE(DismissDialog(dlg, 12345, 200));
  ASSERT_TRUE(DismissDialog(dlg, IDOK));
  EXPECT_TRUE(program.Running());

  // Without a Cancel button, IDCANCEL means Esc.
  Click(FindChild(window_, L"Button", kInfoCaption));
  dlg = WaitForDialog(program.pid(), window_);
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(FindChildById(dlg, IDCANCEL), nullptr);
  ASSERT_TRUE(DismissDialog(dlg, IDCANCEL));
  EXPECT_TRUE(program.Running());

  MouseClick(FindChild(window_, L"Button", kCloseCaption));
  ASSERT_TRUE(program.WaitForExit());
  EXPECT_EQ(program.ExitCode(), 0u);
}

TEST_F(StandInTest, ScopedDpiReachesProgramsStartedMeanwhileAndIsUndone) {
  const std::optional<DWORD> before = ScopedDpi::Current();
  {
    // Declared before the program, so the setting is put back only after that program has ended.
    const ScopedDpi dpi(144);
    EXPECT_EQ(ScopedDpi::Current(), std::optional<DWORD>(144));
    const Program program = StartStandIn();
    EXPECT_EQ(ReadStandInReport(folder_.path())[L"dpi"], L"144");
  }
  // Compared as optionals, so a setting that was absent before must be absent again, not merely
  // 96.
  EXPECT_EQ(ScopedDpi::Current(), before);
  const Program program = StartStandIn();
  // The second start must have replaced the report in the same folder; a stale one would still say
  // 144.
  EXPECT_EQ(ReadStandInReport(folder_.path())[L"dpi"], std::to_wstring(before.value_or(96)));
}

TEST_F(StandInTest, AProgramStillRunningIsKilledWithItsObject) {
  // A handle of the test's own outlives the Program and keeps the process object, so its end can
  // be seen afterwards.
  common::UniqueKernelHandle watch;
  {
    const Program program = StartStandIn();
    watch.reset(OpenProcess(SYNCHRONIZE, FALSE, program.pid()));
    ASSERT_TRUE(watch);
    EXPECT_EQ(WaitForSingleObject(watch.get(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
  }
  EXPECT_EQ(WaitForSingleObject(watch.get(), 5000), static_cast<DWORD>(WAIT_OBJECT_0));
}

// Started through the shell, as the chooser starts Nimbra.exe: no Program owns it, and only
// the end of its folder ends it.
TEST(DriverSelfTest, TempFolderEndsWhatStillRunsFromItAndNothingElse) {
  std::wstring path;
  common::UniqueKernelHandle watch;
  {
    TempFolder folder(L"shell 起動");
    path = folder.path();
    const std::wstring exe = InstallStandIn(folder.path());
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", exe.c_str(), nullptr, folder.path().c_str(), SW_SHOWNORMAL));
    // ShellExecuteW reports success by a value above 32; lower ones are error codes.
    ASSERT_GT(result, 32);
    const std::wstring pid = WaitForStandInReport(folder.path())[L"process_id"];
    ASSERT_FALSE(pid.empty());
    watch.reset(OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(std::stoul(pid))));
    ASSERT_TRUE(watch);
    EXPECT_EQ(EndProgramsIn(TempFolder(L"other").path()), 0);
    EXPECT_EQ(WaitForSingleObject(watch.get(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
  }
  // Waits for no time at all: unlike after a Program's end above, the process must already be gone
  // when the folder's destructor returns.
  EXPECT_EQ(WaitForSingleObject(watch.get(), 0), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_FALSE(FolderExists(path));
}

}  // namespace
