// The chooser's Win32 adapters against the real platform, in a scratch folder whose path
// has a space and Japanese characters.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>

#include "chooser/logic/apply_setting.h"
#include "chooser/logic/saved_choices.h"
#include "chooser/win/chooser_adapters.h"
#include "common/logic/app_title.h"

namespace chooser {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const std::wstring& path) {
  std::ifstream in(fs::path(path), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::wstring& path, const std::string& bytes) {
  std::ofstream(fs::path(path), std::ios::binary) << bytes;
}

void SetReadOnly(const std::wstring& path, bool readOnly) {
  ASSERT_TRUE(
      SetFileAttributesW(path.c_str(), readOnly ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL));
}

bool IsReadOnly(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

// A fresh folder under the temporary folder, removed with everything in it.
class ScratchFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    ASSERT_NE(GetTempPathW(MAX_PATH, temp), 0u);
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = std::wstring(temp) + L"chooser 親指 " + std::to_wstring(GetCurrentProcessId()) +
              L"-" + fs::path(test->name()).wstring() + L"\\";
    fs::create_directories(folder_);
  }

  void TearDown() override {
    std::error_code ignored;
    for (const auto& entry : fs::recursive_directory_iterator(folder_, ignored)) {
      SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    fs::remove_all(folder_, ignored);
  }

  std::wstring Path(const std::wstring& name) const { return folder_ + name; }

  std::set<std::wstring> Names() const {
    std::set<std::wstring> names;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      names.insert(entry.path().filename().wstring());
    }
    return names;
  }

  std::wstring folder_;
};

// --- The saved-choices file through the profile functions ---

using ProfileIniStoreTest = ScratchFolder;

TEST_F(ProfileIniStoreTest, MissingFileGivesTheDefaultAndStaysMissing) {
  ProfileIniStore store(Path(L"VurazoDoruror.ini"));
  EXPECT_EQ(store.ReadString(L"Settings", L"Opt1", L"1"), L"1");
  EXPECT_FALSE(fs::exists(fs::path(Path(L"VurazoDoruror.ini"))));
}

TEST_F(ProfileIniStoreTest, ReadsStoredEmptyLongAndMissingValues) {
  const std::string longValue(3000, 'x');
  WriteBytes(Path(L"a.ini"),
             "[Settings]\r\nOpt1=\r\nOpt5=x\r\nLong=" + longValue + "\r\n[Other]\r\nOpt2=2\r\n");
  ProfileIniStore store(Path(L"a.ini"));

  EXPECT_EQ(store.ReadString(L"Settings", L"Opt1", L"1"), L"");
  EXPECT_EQ(store.ReadString(L"Settings", L"Opt5", L"1"), L"x");
  EXPECT_EQ(store.ReadString(L"Settings", L"Long", L"1"), std::wstring(3000, L'x'));
  EXPECT_EQ(store.ReadString(L"Settings", L"Opt2", L"1"), L"1") << "key of another section";
  EXPECT_EQ(store.ReadString(L"Missing", L"Opt1", L"1"), L"1");
}

TEST_F(ProfileIniStoreTest, SavingCreatesTheFileWithSectionAndSevenKeys) {
  SaveSelection(Path(L"VurazoDoruror.ini"), ProfileIniStore::Open, Selection{2, 1, 2, 1, 3, 2, 1});

  EXPECT_EQ(ReadBytes(Path(L"VurazoDoruror.ini")),
            "[Settings]\r\nOpt1=2\r\nOpt2=1\r\nOpt3=2\r\nOpt4=1\r\nOpt5=3\r\nOpt6=2\r\nOpt7=1\r\n");

  Selection restored = kFirstChoices;
  RestoreSelection(Path(L"VurazoDoruror.ini"), ProfileIniStore::Open,
                   [&restored](int group, int choice) { restored[group - 1] = choice; });
  EXPECT_EQ(restored, (Selection{2, 1, 2, 1, 3, 2, 1}));
}

TEST_F(ProfileIniStoreTest, WritingKeepsOtherSectionsAndKeys) {
  WriteBytes(Path(L"a.ini"), "[Other]\r\nA=x\r\n[Settings]\r\nOpt1=2\r\nExtra=y\r\n");
  ProfileIniStore store(Path(L"a.ini"));
  store.WriteString(L"Settings", L"Opt1", L"1");
  store.WriteString(L"Settings", L"Opt2", L"2");

  EXPECT_EQ(store.ReadString(L"Other", L"A", L""), L"x");
  EXPECT_EQ(store.ReadString(L"Settings", L"Extra", L""), L"y");
  EXPECT_EQ(store.ReadString(L"Settings", L"Opt1", L""), L"1");
  EXPECT_EQ(store.ReadString(L"Settings", L"Opt2", L""), L"2");
}

TEST_F(ProfileIniStoreTest, UnwritableFileMakesWriteThrow) {
  {
    SCOPED_TRACE("read-only file");
    const std::string content = "[Settings]\r\nOpt1=2\r\n";
    WriteBytes(Path(L"ro.ini"), content);
    SetReadOnly(Path(L"ro.ini"), true);
    ProfileIniStore store(Path(L"ro.ini"));
    EXPECT_THROW(store.WriteString(L"Settings", L"Opt1", L"1"), IniWriteError);
    EXPECT_EQ(ReadBytes(Path(L"ro.ini")), content);
  }
  {
    SCOPED_TRACE("a folder bears the file's name");
    fs::create_directory(fs::path(Path(L"VurazoDoruror.ini")));
    ProfileIniStore store(Path(L"VurazoDoruror.ini"));
    EXPECT_THROW(store.WriteString(L"Settings", L"Opt1", L"1"), IniWriteError);
  }
  {
    SCOPED_TRACE("the folder is missing");
    ProfileIniStore store(Path(L"missing\\VurazoDoruror.ini"));
    EXPECT_THROW(store.WriteString(L"Settings", L"Opt1", L"1"), IniWriteError);
  }
}

// --- The file operations of the apply action ---

using Win32FileSystemTest = ScratchFolder;

// Bytes a text-mode copy would alter: CR LF, a NUL, UTF-8.
constexpr char kNewBytes[] = "[new]\r\nkey=\xE3\x81\x8B\r\n\0end\n";
const std::string kNew(kNewBytes, sizeof kNewBytes - 1);
const std::string kOld = "[old]\r\nkeep=me\r\n";

TEST_F(Win32FileSystemTest, FileExistsOnlyForFiles) {
  WriteBytes(Path(L"file.ini"), kOld);
  fs::create_directory(fs::path(Path(L"folder.ini")));
  Win32FileSystem files;

  EXPECT_TRUE(files.FileExists(Path(L"file.ini")));
  EXPECT_FALSE(files.FileExists(Path(L"folder.ini")));
  EXPECT_FALSE(files.FileExists(Path(L"missing.ini")));
  EXPECT_FALSE(files.FileExists(Path(L"missing\\file.ini")));
}

TEST_F(Win32FileSystemTest, TemporaryFilesAreNewFilesInTheFolder) {
  Win32FileSystem files;
  const std::wstring first = files.MakeTemporaryFile(folder_);
  const std::wstring second = files.MakeTemporaryFile(folder_);

  EXPECT_NE(first, second);
  EXPECT_EQ(common::FolderOf(first), folder_);
  EXPECT_TRUE(files.FileExists(first));
  EXPECT_TRUE(files.FileExists(second));
  EXPECT_THROW(files.MakeTemporaryFile(Path(L"missing\\")), FileSystemError);
}

TEST_F(Win32FileSystemTest, AtomicCopyCreatesAndReplacesByteForByte) {
  WriteBytes(Path(L"chosen.ini"), kNew);
  Win32FileSystem files;

  CopyOverAtomically(files, Path(L"chosen.ini"), Path(L"setting.ini"));
  EXPECT_EQ(ReadBytes(Path(L"setting.ini")), kNew);

  WriteBytes(Path(L"setting.ini"), kOld + kOld);
  CopyOverAtomically(files, Path(L"chosen.ini"), Path(L"setting.ini"));
  EXPECT_EQ(ReadBytes(Path(L"setting.ini")), kNew);
  EXPECT_EQ(Names(), (std::set<std::wstring>{L"chosen.ini", L"setting.ini"}));
}

TEST_F(Win32FileSystemTest, ReadOnlyTargetIsRefusedAndLeftIntact) {
  WriteBytes(Path(L"chosen.ini"), kNew);
  WriteBytes(Path(L"setting.ini"), kOld);
  SetReadOnly(Path(L"setting.ini"), true);
  Win32FileSystem files;

  EXPECT_THROW(CopyOverAtomically(files, Path(L"chosen.ini"), Path(L"setting.ini")),
               FileSystemError);
  EXPECT_EQ(ReadBytes(Path(L"setting.ini")), kOld);
  EXPECT_TRUE(IsReadOnly(Path(L"setting.ini")));
  EXPECT_EQ(Names(), (std::set<std::wstring>{L"chosen.ini", L"setting.ini"}))
      << "the temporary file is removed";

  // A read-only source makes a read-only temporary copy; it is removed all the same.
  SetReadOnly(Path(L"chosen.ini"), true);
  EXPECT_THROW(CopyOverAtomically(files, Path(L"chosen.ini"), Path(L"setting.ini")),
               FileSystemError);
  EXPECT_EQ(Names(), (std::set<std::wstring>{L"chosen.ini", L"setting.ini"}));
}

TEST_F(Win32FileSystemTest, FailedCopiesThrow) {
  WriteBytes(Path(L"chosen.ini"), kNew);
  Win32FileSystem files;

  EXPECT_THROW(files.Copy(Path(L"missing.ini"), Path(L"copy.ini")), FileSystemError);
  EXPECT_THROW(files.Copy(Path(L"chosen.ini"), Path(L"missing\\copy.ini")), FileSystemError);
  EXPECT_THROW(files.Replace(Path(L"missing\\setting.ini"), Path(L"chosen.ini")), FileSystemError);
  EXPECT_EQ(ReadBytes(Path(L"chosen.ini")), kNew);
  EXPECT_THROW(files.Remove(Path(L"missing.ini")), FileSystemError);
}

// --- The shell ---

using Win32ShellTest = ScratchFolder;

TEST_F(Win32ShellTest, MissingProgramGivesAFailureResult) {
  Win32Shell shell(nullptr);
  EXPECT_LE(shell.Execute({L"open", Path(L"Nimbra.exe"), std::nullopt, std::nullopt, 1}), 32u);
  EXPECT_LE(shell.Execute({L"open", Path(L"Quarnet.exe"), L"", std::nullopt, 5}), 32u);
}

TEST_F(Win32ShellTest, ParametersAndFolderReachTheStartedProgram) {
  wchar_t system[MAX_PATH];
  ASSERT_NE(GetSystemDirectoryW(system, MAX_PATH), 0u);
  Win32Shell shell(nullptr);

  const std::uintptr_t result = shell.Execute(
      {L"open", std::wstring(system) + L"\\cmd.exe", L"/c echo started>started.txt", folder_, 0});
  EXPECT_GT(result, 32u);

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (ReadBytes(Path(L"started.txt")).empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(ReadBytes(Path(L"started.txt")).substr(0, 7), "started");
}

}  // namespace
}  // namespace chooser
