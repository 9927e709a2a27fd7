// Proves the test driver against the stand-in Nimbra.exe: starting a program from a folder
// with a Japanese name, reading its windows, typing into it, its message box, the density
// setting and the report file it writes.
#include "driver.h"

#include <gtest/gtest.h>
#include <shellapi.h>

namespace {

using namespace driver;

constexpr int kStandInTextId = 100;
const std::wstring kStandInClass = L"NimbraStandIn";
const std::wstring kCloseCaption = L"閉じる(&C)";
const std::wstring kInfoCaption = L"情報(&I)";

std::wstring NoTrailingSlash(std::wstring path) {
  if (!path.empty() && path.back() == L'\\') path.pop_back();
  return path;
}

bool Contains(const std::wstring& text, const std::wstring& part) { return text.find(part) != std::wstring::npos; }

TEST(DriverSelfTest, DistDirIsAnExistingWindowsFolder) {
  std::wstring dist = DistDir();
  ASSERT_FALSE(dist.empty());
  EXPECT_EQ(dist.substr(0, 3), L"Z:\\");
  EXPECT_EQ(dist.back(), L'\\');
  EXPECT_EQ(dist.find(L'/'), std::wstring::npos);
  EXPECT_TRUE(FolderExists(dist)) << ToUtf8(dist);
  EXPECT_TRUE(FileExists(StandInExe())) << ToUtf8(StandInExe());
}

TEST(DriverSelfTest, WindowsPathMapsUnixPathsToDriveZ) {
  EXPECT_EQ(WindowsPath(L"/work/a b/c.exe"), L"Z:\\work\\a b\\c.exe");
  EXPECT_EQ(WindowsPath(L"C:/x/y"), L"C:\\x\\y");
}

TEST(DriverSelfTest, TempFolderHoldsFilesAndRemovesThemAll) {
  std::wstring path;
  {
    TempFolder folder(L"demo フォルダ");
    path = folder.path();
    ASSERT_TRUE(FolderExists(path));
    EXPECT_EQ(path.back(), L'\\');
    EXPECT_TRUE(Contains(path, L"demo フォルダ\\")) << ToUtf8(path);

    const std::string bytes("\xEF\xBB\xBF; 設定\r\n\0\xFF", 15);
    ASSERT_TRUE(WriteFileBytes(folder.Sub(L"user\\日本語.ini"), bytes));
    EXPECT_EQ(ReadFileBytes(folder.Sub(L"user\\日本語.ini")), bytes);
    ASSERT_TRUE(CopyFile(folder.Sub(L"user\\日本語.ini"), folder.Sub(L"copy.ini")));
    EXPECT_EQ(ReadFileBytes(folder.Sub(L"copy.ini")), bytes);
    EXPECT_TRUE(FileExists(folder.Sub(L"copy.ini")));
    EXPECT_FALSE(FileExists(folder.Sub(L"user")));
    EXPECT_FALSE(ReadFileBytes(folder.Sub(L"missing.ini")).has_value());
    // A read-only file must not keep the folder alive.
    ASSERT_TRUE(SetFileAttributesW(folder.Sub(L"copy.ini").c_str(), FILE_ATTRIBUTE_READONLY));
    TempFolder other(L"demo フォルダ");
    EXPECT_NE(other.path(), path);
  }
  EXPECT_FALSE(FolderExists(path)) << ToUtf8(path);
}

TEST(DriverSelfTest, KeyNamesTurnIntoKeysAndModifiers) {
  Key altS(L"Alt+S");
  EXPECT_EQ(altS.vk, 'S');
  EXPECT_TRUE(altS.alt);
  EXPECT_FALSE(altS.shift);
  Key back(L"shift+Tab");
  EXPECT_EQ(back.vk, VK_TAB);
  EXPECT_TRUE(back.shift);
  EXPECT_FALSE(back.alt);
  EXPECT_EQ(Key(L"alt+e").vk, 'E');
  EXPECT_EQ(Key(L"Alt+F4").vk, VK_F4);
  EXPECT_EQ(Key(L"Down").vk, VK_DOWN);
  EXPECT_EQ(Key(L"Space").vk, VK_SPACE);
  EXPECT_THROW(Key(L"Hyper+S"), std::invalid_argument);
  EXPECT_THROW(Key(L"Tabulator"), std::invalid_argument);
}

TEST(DriverSelfTest, WaitUntilStopsAtTheConditionOrTheTimeout) {
  int calls = 0;
  EXPECT_TRUE(WaitUntil([&] { return ++calls == 3; }, 5000, 1));
  EXPECT_EQ(calls, 3);
  ULONGLONG start = GetTickCount64();
  EXPECT_FALSE(WaitUntil([] { return false; }, 200, 10));
  EXPECT_GE(GetTickCount64() - start, 190u);
}

TEST(DriverSelfTest, MainWindowGivesUpWhenTheProgramEnds) {
  wchar_t system[MAX_PATH];
  ASSERT_GT(GetSystemDirectoryW(system, MAX_PATH), 0u);
  Program program = Program::Start(std::wstring(system) + L"\\cmd.exe", L"/c exit 3");
  ULONGLONG start = GetTickCount64();
  EXPECT_EQ(program.MainWindow(L"", kStartTimeout), nullptr);
  EXPECT_LT(GetTickCount64() - start, 10000u) << "it waited although the program had ended";
  ASSERT_TRUE(program.WaitForExit());
  EXPECT_EQ(program.ExitCode(), 3u);
}

// Shared by the tests below: a program folder "…demo フォルダ\" with the stand-in as Nimbra.exe
// and a user\setting.ini in UTF-8.
class StandInTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(WriteFileBytes(folder_.Sub(L"user\\setting.ini"),
                               ToUtf8(L"; NICOLA-MS-IME-Kana-JIS-SpHe-Nor.ini\r\n; 親指シフト=NICOLA\r\nthird\r\n")));
    exe_ = InstallStandIn(folder_.path());
  }

  TempFolder folder_{L"demo フォルダ"};
  std::wstring exe_;
};

TEST_F(StandInTest, ItsWindowAndReportTellHowItWasStarted) {
  std::wstring workDir = folder_.Sub(L"作業 場所\\");
  ASSERT_TRUE(MakeFolders(workDir));
  Program program = Program::Start(exe_, L"一 \"二 番目\"", workDir);
  HWND top = program.MainWindow(kStandInClass);
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(Text(top), L"Nimbra (stand-in)");
  EXPECT_EQ(ClassName(top), kStandInClass);
  EXPECT_EQ(ProcessOf(top), program.pid());
  EXPECT_EQ(program.ExitCode(), STILL_ACTIVE);
  SIZE client = ClientSize(top);
  EXPECT_EQ(client.cx, 600);
  EXPECT_EQ(client.cy, 400);

  HWND text = FindChildById(top, kStandInTextId);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(ClassName(text), L"Edit");
  std::wstring shown = Text(text);
  EXPECT_TRUE(Contains(shown, exe_)) << ToUtf8(shown);
  EXPECT_TRUE(Contains(shown, L"引数の数:  2")) << ToUtf8(shown);
  EXPECT_TRUE(Contains(shown, L"; 親指シフト=NICOLA")) << ToUtf8(shown);
  RECT textRect = RectInParent(text);
  EXPECT_EQ(textRect.left, 8);
  EXPECT_EQ(textRect.top, 8);

  EXPECT_NE(FindChild(top, L"Button", kCloseCaption), nullptr);
  EXPECT_EQ(FindChild(top, L"Button", L"閉じる"), nullptr);  // the text must match exactly
  EXPECT_EQ(FindChild(top, L"Static", kCloseCaption), nullptr);
  EXPECT_EQ(FindTopWindow(kStandInClass, L"Nimbra (stand-in)"), top);

  auto report = ReadStandInReport(folder_.path());
  EXPECT_EQ(report[L"program"], exe_);
  EXPECT_EQ(report[L"argument_count"], L"2");
  EXPECT_EQ(report[L"argument1"], L"一");
  EXPECT_EQ(report[L"argument2"], L"二 番目");
  EXPECT_EQ(report[L"current_folder"], NoTrailingSlash(workDir));
  EXPECT_EQ(report[L"process_id"], std::to_wstring(program.pid()));
  EXPECT_EQ(report[L"setting_ini"], folder_.Sub(L"user\\setting.ini"));
  EXPECT_EQ(report[L"setting_ini_found"], L"1");
  EXPECT_EQ(report[L"setting_ini_encoding"], L"UTF-8");
  EXPECT_EQ(report[L"setting_ini_line1"], L"; NICOLA-MS-IME-Kana-JIS-SpHe-Nor.ini");
  EXPECT_EQ(report[L"setting_ini_line2"], L"; 親指シフト=NICOLA");
  EXPECT_EQ(report[L"setting_ini_line3"], L"third");

  Close(top);
  ASSERT_TRUE(program.WaitForExit());
  EXPECT_EQ(program.ExitCode(), 0u);
}

TEST_F(StandInTest, KeysMoveTheFocusAndItsMnemonicClosesIt) {
  Program program = Program::Start(exe_);
  HWND top = program.MainWindow(kStandInClass);
  ASSERT_NE(top, nullptr);
  HWND text = FindChildById(top, kStandInTextId);
  HWND info = FindChild(top, L"Button", kInfoCaption);
  HWND close = FindChild(top, L"Button", kCloseCaption);
  ASSERT_TRUE(text && info && close);

  ASSERT_TRUE(WaitUntil([&] { return FocusedWindow(top) == close; }));
  ASSERT_TRUE(PressKeys(top, {L"Shift+Tab"}));
  EXPECT_TRUE(WaitUntil([&] { return FocusedWindow(top) == info; }, 3000));
  ASSERT_TRUE(PressKeys(top, {L"Tab"}));
  EXPECT_TRUE(WaitUntil([&] { return FocusedWindow(top) == close; }, 3000));
  ASSERT_TRUE(PressKeys(top, {L"Tab", L"Tab"}));  // round to the text and on, past it
  EXPECT_TRUE(WaitUntil([&] { return FocusedWindow(top) == info; }, 3000));
  EXPECT_TRUE(program.Running());

  ASSERT_TRUE(PressKeys(top, {L"Alt+C"}));
  ASSERT_TRUE(program.WaitForExit());
  EXPECT_EQ(program.ExitCode(), 0u);
}

TEST_F(StandInTest, ItsMessageBoxIsFoundReadAndDismissed) {
  Program program = Program::Start(exe_);
  HWND top = program.MainWindow(kStandInClass);
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(WaitForDialog(program.pid(), top, 300), nullptr);

  Click(FindChild(top, L"Button", kInfoCaption));
  HWND dlg = WaitForDialog(program.pid(), top);
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(Text(dlg), L"Nimbra (stand-in)");
  auto texts = DialogTexts(dlg);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], L"Nimbra の代わりに起動されるテスト用のプログラムです。\r\nキーの入れ替えはしません。");
  EXPECT_FALSE(DismissDialog(dlg, 12345, 200));
  ASSERT_TRUE(DismissDialog(dlg, IDOK));
  EXPECT_TRUE(program.Running());

  // Without a Cancel button, IDCANCEL means Esc.
  Click(FindChild(top, L"Button", kInfoCaption));
  dlg = WaitForDialog(program.pid(), top);
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(FindChildById(dlg, IDCANCEL), nullptr);
  ASSERT_TRUE(DismissDialog(dlg, IDCANCEL));
  EXPECT_TRUE(program.Running());

  MouseClick(FindChild(top, L"Button", kCloseCaption));
  ASSERT_TRUE(program.WaitForExit());
  EXPECT_EQ(program.ExitCode(), 0u);
}

TEST_F(StandInTest, ScopedDpiReachesProgramsStartedMeanwhileAndIsUndone) {
  const std::optional<DWORD> before = LogPixelsSetting();
  {
    ScopedDpi dpi(144);
    EXPECT_EQ(LogPixelsSetting(), std::optional<DWORD>(144));
    Program program = Program::Start(exe_);
    ASSERT_NE(program.MainWindow(kStandInClass), nullptr);
    EXPECT_EQ(ReadStandInReport(folder_.path())[L"dpi"], L"144");
  }
  EXPECT_EQ(LogPixelsSetting(), before);
  Program program = Program::Start(exe_);
  ASSERT_NE(program.MainWindow(kStandInClass), nullptr);
  EXPECT_EQ(ReadStandInReport(folder_.path())[L"dpi"], std::to_wstring(before.value_or(96)));
}

TEST_F(StandInTest, AProgramStillRunningIsKilledWithItsObject) {
  HANDLE watch = nullptr;
  {
    Program program = Program::Start(exe_);
    ASSERT_NE(program.MainWindow(kStandInClass), nullptr);
    watch = OpenProcess(SYNCHRONIZE, FALSE, program.pid());
    ASSERT_NE(watch, nullptr);
    EXPECT_EQ(WaitForSingleObject(watch, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  }
  EXPECT_EQ(WaitForSingleObject(watch, 5000), static_cast<DWORD>(WAIT_OBJECT_0));
  CloseHandle(watch);
}

TEST_F(StandInTest, EndProgramsInEndsOnlyThoseRunningFromTheFolder) {
  Program program = Program::Start(exe_);
  ASSERT_NE(program.MainWindow(kStandInClass), nullptr);
  TempFolder other(L"other");
  EXPECT_EQ(EndProgramsIn(other.path()), 0);
  EXPECT_TRUE(program.Running());
  EXPECT_EQ(EndProgramsIn(folder_.path()), 1);
  EXPECT_TRUE(program.WaitForExit(0));
}

TEST(DriverSelfTest, TempFolderEndsWhatStillRunsFromIt) {
  HANDLE watch = nullptr;
  std::wstring path;
  {
    TempFolder folder(L"shell 起動");
    path = folder.path();
    std::wstring exe = InstallStandIn(folder.path());
    // Started through the shell, as the chooser starts Nimbra.exe: no Program owns it.
    auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", exe.c_str(), nullptr, folder.path().c_str(), SW_SHOWNORMAL));
    ASSERT_GT(result, 32);
    std::wstring pid;
    ASSERT_TRUE(WaitUntil([&] { return !(pid = ReadStandInReport(folder.path())[L"process_id"]).empty(); }));
    watch = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(std::stoul(pid)));
    ASSERT_NE(watch, nullptr);
    EXPECT_EQ(WaitForSingleObject(watch, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  }
  EXPECT_EQ(WaitForSingleObject(watch, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  CloseHandle(watch);
  EXPECT_FALSE(FolderExists(path));
}

TEST_F(StandInTest, AWindowImageIsABitmapOfTheWindowSize) {
  Program program = Program::Start(exe_);
  HWND top = program.MainWindow(kStandInClass);
  ASSERT_NE(top, nullptr);
  ASSERT_TRUE(SaveWindowImage(top, folder_.Sub(L"shot.bmp")));
  auto bytes = ReadFileBytes(folder_.Sub(L"shot.bmp"));
  ASSERT_TRUE(bytes.has_value());
  ASSERT_GT(bytes->size(), sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER));
  EXPECT_EQ(bytes->substr(0, 2), "BM");
  BITMAPINFOHEADER header;
  memcpy(&header, bytes->data() + sizeof(BITMAPFILEHEADER), sizeof(header));
  RECT r = ScreenRect(top);
  EXPECT_EQ(header.biWidth, r.right - r.left);
  EXPECT_EQ(header.biHeight, r.bottom - r.top);
  EXPECT_EQ(bytes->size(), sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) +
                               static_cast<size_t>(((header.biWidth * 3 + 3) & ~3) * header.biHeight));
}

TEST_F(StandInTest, AMissingSettingFileIsReportedAsMissing) {
  ASSERT_TRUE(DeleteFileW(folder_.Sub(L"user\\setting.ini").c_str()));
  Program program = Program::Start(exe_);
  ASSERT_NE(program.MainWindow(kStandInClass), nullptr);
  auto report = ReadStandInReport(folder_.path());
  EXPECT_EQ(report[L"setting_ini_found"], L"0");
  EXPECT_EQ(report.count(L"setting_ini_line1"), 0u);
  EXPECT_EQ(report[L"argument_count"], L"0");
  EXPECT_EQ(report[L"current_folder"], NoTrailingSlash(folder_.path()));
}

}  // namespace
