#include "chooser/logic/apply_setting.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/logic/app_title.h"
#include "chooser_fakes.h"

namespace chooser {
namespace {

using testing::EventLog;
using testing::FakeDialogs;
using testing::FakeShell;
using testing::FakeView;

FileSystemError Failure(const char* what) {
  return FileSystemError(std::make_error_code(std::errc::io_error), what);
}

// Files and folders in memory, with switches for the ways a copy can fail.
class FakeFileSystem : public FileSystem {
 public:
  bool FileExists(const std::wstring& path) const override { return files.contains(path); }

  std::wstring MakeTemporaryFile(const std::wstring& folder) override {
    if (failTemporary || !folders.contains(folder)) throw Failure("no temporary file");
    const std::wstring path = folder + L"~nim" + std::to_wstring(++temporaries) + L".tmp";
    files[path] = "";
    return path;
  }

  void Copy(const std::wstring& source, const std::wstring& target) override {
    copies.emplace_back(source, target);
    if (!files.contains(source) || !folders.contains(common::FolderOf(target))) {
      throw Failure("copy: missing path");
    }
    if (readOnly.contains(target)) throw Failure("copy: read-only target");
    if (failCopyHalfWay) {
      files[target] = files[source].substr(0, files[source].size() / 2);
      throw Failure("copy: disk full");
    }
    files[target] = files[source];
  }

  void Replace(const std::wstring& target, const std::wstring& replacement) override {
    replaces.emplace_back(target, replacement);
    if (!files.contains(replacement)) throw Failure("replace: no replacement");
    if (readOnly.contains(target)) throw Failure("replace: read-only target");
    files[target] = files[replacement];
    files.erase(replacement);
  }

  void Remove(const std::wstring& path) override {
    if (files.erase(path) == 0) throw Failure("remove: no such file");
  }

  void WaitBeforeRetry() override {}

  std::map<std::wstring, std::string> FilesIn(const std::wstring& folder) const {
    std::map<std::wstring, std::string> found;
    for (const auto& [path, content] : files) {
      if (common::FolderOf(path) == folder) found[path] = content;
    }
    return found;
  }

  std::map<std::wstring, std::string> files;
  std::set<std::wstring> folders;
  std::set<std::wstring> readOnly;
  bool failTemporary = false;
  bool failCopyHalfWay = false;
  int temporaries = 0;
  std::vector<std::pair<std::wstring, std::wstring>> copies;
  std::vector<std::pair<std::wstring, std::wstring>> replaces;
};

const std::wstring kChosenName = L"NICOLA-MS-IME-Kana-JIS-SpHe-Nor.ini";
// Bytes that a text copy would change: a NUL, CR LF and UTF-8.
constexpr char kChosenBytes[] = "[Kana]\r\nkey=\xE3\x81\x8B\r\n\0tail";
const std::string kChosenContent(kChosenBytes, sizeof kChosenBytes - 1);
const std::string kOldContent = "[old]\r\nvalue=1\r\n";
const std::wstring kInitialPrompt = L"選択肢を選び、[反映/起動/再起動(S)]をクリックしてください";

// The chooser's folder as it stands before a click: the chosen file, an old setting.ini and
// the remapper, all beside one another as the installer leaves them.
struct Chooser {
  explicit Chooser(std::wstring programFolder) : folder(std::move(programFolder)) {
    files.folders = {folder, UserFolder()};
    files.files[Chosen()] = kChosenContent;
    files.files[Active()] = kOldContent;
    files.files[Remapper()] = "MZ";
  }

  void Click() { ApplySetting(folder, view, files, shell, dialogs); }

  std::wstring UserFolder() const { return folder + L"user\\"; }
  std::wstring Chosen() const { return UserFolder() + view.caption; }
  std::wstring Active() const { return UserFolder() + L"setting.ini"; }
  std::wstring Remapper() const { return folder + L"Nimbra.exe"; }
  const std::string& ActiveContent() { return files.files.at(Active()); }

  std::wstring folder;
  EventLog log;
  FakeView view{log, kChosenName};
  FakeDialogs dialogs{log};
  FakeShell shell{log};
  FakeFileSystem files;
};

std::wstring ExpectedNotFound(const std::wstring& path) {
  return L"エラー：" + path +
         L"がみつかりません\r\n"
         L"Nimbra親指シフトインストーラーをいったんアンインストールしてから\r\n"
         L"再度インストールすると改善する可能性があります";
}

std::wstring ExpectedCopyError(const std::wstring& source, const std::wstring& target) {
  return L"エラー：Copy " + source + L" " + target +
         L"\r\n書き込み権限がないことが考えられます\r\n"
         L"手動でコピーすると改善する可能性があります";
}

TEST(ApplySettingMessages, CopyErrorNamesBothFullPaths) {
  EXPECT_EQ(CopyErrorMessage(L"C:\\Tools\\user\\NICOLA-MS-IME-Kana-JIS-SpHe-Nor.ini",
                             L"C:\\Tools\\user\\setting.ini"),
            L"エラー：Copy C:\\Tools\\user\\NICOLA-MS-IME-Kana-JIS-SpHe-Nor.ini "
            L"C:\\Tools\\user\\setting.ini\r\n"
            L"書き込み権限がないことが考えられます\r\n"
            L"手動でコピーすると改善する可能性があります");
  EXPECT_EQ(NotFoundMessage(L"C:\\Tools\\Nimbra.exe"),
            L"エラー：C:\\Tools\\Nimbra.exeがみつかりません\r\n"
            L"Nimbra親指シフトインストーラーをいったんアンインストールしてから\r\n"
            L"再度インストールすると改善する可能性があります");
}

// Every outcome runs in a plain folder and in one whose path has spaces and Japanese
// characters, which must reach the files, the messages and the shell unchanged.
class ApplySettingTest : public ::testing::TestWithParam<std::wstring> {};

TEST_P(ApplySettingTest, SuccessReplacesSettingStartsRemapperAndCloses) {
  Chooser chooser(GetParam());
  chooser.Click();

  EXPECT_EQ(chooser.ActiveContent(), kChosenContent);
  EXPECT_EQ(chooser.view.prompt, L"反映が成功しました 終了します");
  EXPECT_EQ(chooser.shell.requests, (std::vector<ShellRequest>{{L"open", GetParam() + L"Nimbra.exe",
                                                                std::nullopt, std::nullopt, 1}}));
  EXPECT_EQ(chooser.view.closes, 1);
  EXPECT_TRUE(chooser.dialogs.messages.empty());
  EXPECT_EQ(chooser.log, (EventLog{L"prompt", L"shell", L"close"}));
}

TEST_P(ApplySettingTest, CopyGoesThroughATemporaryFileSwappedInByOneReplace) {
  Chooser chooser(GetParam());
  chooser.Click();

  ASSERT_EQ(chooser.files.copies.size(), 1u);
  const auto& [source, temporary] = chooser.files.copies.front();
  EXPECT_EQ(source, chooser.Chosen());
  EXPECT_EQ(common::FolderOf(temporary), chooser.UserFolder());
  EXPECT_NE(temporary, chooser.Active());
  EXPECT_EQ(chooser.files.replaces,
            (std::vector<std::pair<std::wstring, std::wstring>>{{chooser.Active(), temporary}}));
  EXPECT_EQ(chooser.files.FilesIn(chooser.UserFolder()).size(), 2u) << "no temporary file left";
}

TEST_P(ApplySettingTest, MissingSettingIniIsCreated) {
  Chooser chooser(GetParam());
  chooser.files.files.erase(chooser.Active());
  chooser.Click();

  EXPECT_EQ(chooser.ActiveContent(), kChosenContent);
  EXPECT_EQ(chooser.view.closes, 1);
}

TEST_P(ApplySettingTest, MissingChosenFileShowsNotFoundAndChangesNothing) {
  Chooser chooser(GetParam());
  chooser.files.files.erase(chooser.Chosen());
  const auto before = chooser.files.files;
  chooser.Click();

  EXPECT_EQ(chooser.dialogs.messages,
            std::vector<std::wstring>{ExpectedNotFound(GetParam() + L"user\\" + kChosenName)});
  EXPECT_EQ(chooser.files.files, before);
  EXPECT_EQ(chooser.view.prompt, kInitialPrompt);
  EXPECT_TRUE(chooser.shell.requests.empty());
  EXPECT_EQ(chooser.view.closes, 0);
}

TEST_P(ApplySettingTest, FailedCopyLeavesSettingIniAsItWasAndShowsCopyError) {
  const std::vector<std::pair<const char*, std::function<void(Chooser&)>>> failures{
      {"read-only setting.ini", [](Chooser& c) { c.files.readOnly.insert(c.Active()); }},
      {"copy fails half-way", [](Chooser& c) { c.files.failCopyHalfWay = true; }},
      {"no temporary file, read-only setting.ini",
       [](Chooser& c) {
         c.files.failTemporary = true;
         c.files.readOnly.insert(c.Active());
       }},
  };
  for (const auto& [name, breakCopy] : failures) {
    SCOPED_TRACE(name);
    Chooser chooser(GetParam());
    breakCopy(chooser);
    const auto before = chooser.files.files;
    chooser.Click();

    EXPECT_EQ(chooser.dialogs.messages,
              std::vector<std::wstring>{ExpectedCopyError(GetParam() + L"user\\" + kChosenName,
                                                          GetParam() + L"user\\setting.ini")});
    EXPECT_EQ(chooser.files.files, before) << "old setting.ini kept, temporary file removed";
    EXPECT_EQ(chooser.view.prompt, kInitialPrompt);
    EXPECT_TRUE(chooser.shell.requests.empty());
    EXPECT_EQ(chooser.view.closes, 0);
    EXPECT_EQ(chooser.dialogs.launchFailures, 0);
  }
}

TEST_P(ApplySettingTest, MissingRemapperKeepsNewSettingAndShowsNotFound) {
  Chooser chooser(GetParam());
  chooser.files.files.erase(chooser.Remapper());
  chooser.Click();

  EXPECT_EQ(chooser.ActiveContent(), kChosenContent);
  EXPECT_EQ(chooser.view.prompt, L"反映が成功しました 終了します");
  EXPECT_EQ(chooser.dialogs.messages,
            std::vector<std::wstring>{ExpectedNotFound(GetParam() + L"Nimbra.exe")});
  EXPECT_TRUE(chooser.shell.requests.empty());
  EXPECT_EQ(chooser.view.closes, 0);
}

TEST_P(ApplySettingTest, FailedStartShowsLaunchFailureAndKeepsWindowOpen) {
  const std::vector<std::pair<std::uintptr_t, bool>> results{
      {0, false}, {2, false}, {32, false}, {33, true}, {~std::uintptr_t{0}, true}};
  for (const auto& [result, started] : results) {
    SCOPED_TRACE(result);
    Chooser chooser(GetParam());
    chooser.shell.result = result;
    chooser.Click();

    EXPECT_EQ(chooser.ActiveContent(), kChosenContent);
    EXPECT_EQ(chooser.view.prompt, started ? L"反映が成功しました 終了します" : kInitialPrompt);
    EXPECT_EQ(chooser.view.closes, started ? 1 : 0);
    EXPECT_EQ(chooser.dialogs.launchFailures, started ? 0 : 1);
    EXPECT_TRUE(chooser.dialogs.messages.empty());
  }
}

TEST_P(ApplySettingTest, FailureAfterTheCopyIsReportedAsCopyError) {
  const std::vector<std::pair<const char*, std::function<void(Chooser&)>>> failures{
      {"shell throws", [](Chooser& c) { c.shell.fail = true; }},
      {"close throws", [](Chooser& c) { c.view.failClose = true; }},
      {"not-found box throws",
       [](Chooser& c) {
         c.files.files.erase(c.Remapper());
         c.dialogs.failingMessages = 1;
       }},
  };
  for (const auto& [name, breakStep] : failures) {
    SCOPED_TRACE(name);
    Chooser chooser(GetParam());
    breakStep(chooser);
    chooser.Click();

    EXPECT_EQ(chooser.ActiveContent(), kChosenContent);
    ASSERT_FALSE(chooser.dialogs.messages.empty());
    EXPECT_EQ(chooser.dialogs.messages.back(),
              ExpectedCopyError(chooser.Chosen(), chooser.Active()));
    EXPECT_EQ(chooser.view.closes, 0);
  }
}

TEST_P(ApplySettingTest, EveryClickStartsAfresh) {
  Chooser chooser(GetParam());
  chooser.files.readOnly.insert(chooser.Active());
  chooser.Click();
  ASSERT_EQ(chooser.dialogs.messages.size(), 1u);
  EXPECT_EQ(chooser.ActiveContent(), kOldContent);

  // The user makes setting.ini writable and picks another choice before clicking again.
  chooser.files.readOnly.clear();
  chooser.view.caption = L"NICOLAex-Google-Kana-Fuj-MuSp-Nor-Kakutei.ini";
  chooser.files.files[chooser.Chosen()] = "[last choices]";
  chooser.Click();
  EXPECT_EQ(chooser.ActiveContent(), "[last choices]");
  EXPECT_EQ(chooser.shell.requests.size(), 1u);

  chooser.files.files[chooser.Chosen()] = "[edited]";
  chooser.Click();
  EXPECT_EQ(chooser.ActiveContent(), "[edited]");
  EXPECT_EQ(chooser.shell.requests.size(), 2u);
  EXPECT_EQ(chooser.view.closes, 2);
  EXPECT_EQ(chooser.dialogs.messages.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(ProgramFolders, ApplySettingTest,
                         ::testing::Values(L"C:\\Tools\\",
                                           L"C:\\Program Files\\親指 シフト 設定\\"),
                         [](const ::testing::TestParamInfo<std::wstring>& info) {
                           return info.index == 0 ? "Plain" : "SpacesAndJapanese";
                         });

}  // namespace
}  // namespace chooser
