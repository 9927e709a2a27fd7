#include "chooser/logic/apply_setting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "chooser/logic/option_groups.h"
#include "tests/native/chooser_fakes.h"

namespace chooser {
namespace {

using fakes::EventLog;
using fakes::kProgramFolder;

const std::wstring kChosenName = SettingFileName({1, 1, 2, 1, 1, 1, 1});
// Bytes that a text copy would change: a NUL, CR LF and UTF-8.
constexpr char kChosenBytes[] = "[Kana]\r\nkey=\xE3\x81\x8B\r\n\0tail";
const std::string kChosenContent(kChosenBytes, sizeof kChosenBytes - 1);
const std::string kOldContent = "[old]\r\nvalue=1\r\n";

// The chooser's folder as it stands before a click: the chosen file, an old setting.ini and
// the remapper, all where the installer leaves them.
struct Chooser {
  Chooser() {
    files.folders = {kProgramFolder, UserFolder()};
    files.files[Chosen()] = kChosenContent;
    files.files[Active()] = kOldContent;
    files.files[Remapper()] = "MZ";
  }

  void Click() { ApplySetting(kProgramFolder, view, files, shell, dialogs); }

  static std::wstring UserFolder() { return kProgramFolder + kSettingFolder; }
  static std::wstring Active() { return UserFolder() + kActiveSettingFile; }
  static std::wstring Remapper() { return kProgramFolder + kRemapperProgram; }
  std::wstring Chosen() const { return UserFolder() + view.caption; }
  const std::string& ActiveContent() const { return files.files.at(Active()); }

  EventLog log;
  fakes::FakeView view{log, kChosenName};
  fakes::FakeDialogs dialogs{log};
  fakes::FakeShell shell{log};
  fakes::FakeFileSystem files;
};

// A message the click may show.
enum class Shown { ChosenNotFound, RemapperNotFound, CopyError };

std::wstring TextOf(Shown message, const Chooser& chooser) {
  switch (message) {
    case Shown::ChosenNotFound: return NotFoundMessage(chooser.Chosen());
    case Shown::RemapperNotFound: return NotFoundMessage(Chooser::Remapper());
    case Shown::CopyError: return CopyErrorMessage(chooser.Chosen(), Chooser::Active());
  }
  return {};
}

struct Outcome {
  const char* name;
  void (*arrange)(Chooser&);  // what differs from the folder as the installer leaves it
  bool replaced;              // setting.ini holds the chosen file afterwards, else it is as it was
  bool successPrompt;         // the prompt line says so, else it is as it was
  std::vector<Shown> messages;
  bool shellAsked;  // to start the remapper
  bool closed;
  bool temporaryLeft = false;  // its removal kept failing
};

void PrintTo(const Outcome& outcome, std::ostream* out) { *out << outcome.name; }

const Outcome kOutcomes[] = {
    {"Success", [](Chooser&) {}, true, true, {}, true, true},
    {"SettingIniMissingIsCreated", [](Chooser& c) { c.files.files.erase(c.Active()); }, true, true, {}, true, true},
    {"ChosenFileMissing", [](Chooser& c) { c.files.files.erase(c.Chosen()); }, false, false,
     {Shown::ChosenNotFound}, false, false},
    {"CopyFailsHalfWay", [](Chooser& c) { c.files.failCopyHalfWay = true; }, false, false,
     {Shown::CopyError}, false, false},
    // Where the replace cannot happen, a copy over setting.ini in place does what it can.
    {"NoTemporaryFileCopiesInPlace", [](Chooser& c) { c.files.failTemporary = true; }, true, true, {}, true, true},
    {"SettingIniHeldSharingWritesIsCopiedOverInPlace", [](Chooser& c) { c.files.held[c.Active()] = true; },
     true, true, {}, true, true},
    {"SettingIniHeldSharingNothing", [](Chooser& c) { c.files.held[c.Active()] = false; }, false, false,
     {Shown::CopyError}, false, false},
    {"ReadOnlySettingIni", [](Chooser& c) { c.files.readOnly.insert(c.Active()); }, false, false,
     {Shown::CopyError}, false, false},
    {"NoTemporaryFileAndReadOnlySettingIni",
     [](Chooser& c) {
       c.files.failTemporary = true;
       c.files.readOnly.insert(c.Active());
     },
     false, false, {Shown::CopyError}, false, false},
    // A temporary file left over is removed again after a pause, and given up only in the end.
    {"TemporaryFileRemovedWhenTriedAgain",
     [](Chooser& c) {
       c.files.held[c.Active()] = true;
       c.files.failingRemovals = 1;
     },
     true, true, {}, true, true},
    {"TemporaryFileThatKeepsRefusingIsLeft",
     [](Chooser& c) {
       c.files.failCopyHalfWay = true;
       c.files.failingRemovals = 1000;
     },
     false, false, {Shown::CopyError}, false, false, true},
    {"RemapperMissing", [](Chooser& c) { c.files.files.erase(c.Remapper()); }, true, true,
     {Shown::RemapperNotFound}, false, false},
    // Any failure after the copy is reported as the copy error that names both files.
    {"ShellThrows", [](Chooser& c) { c.shell.fail = true; }, true, true, {Shown::CopyError}, true, false},
    {"CloseThrows", [](Chooser& c) { c.view.failClose = true; }, true, true, {Shown::CopyError}, true, false},
    {"NotFoundBoxThrows",
     [](Chooser& c) {
       c.files.files.erase(c.Remapper());
       c.dialogs.failingMessages = 1;
     },
     true, true, {Shown::RemapperNotFound, Shown::CopyError}, false, false},
};

class ApplyOutcomeTest : public ::testing::TestWithParam<Outcome> {};

TEST_P(ApplyOutcomeTest, LeavesTheFilesPromptMessagesAndWindowAsStated) {
  const Outcome& outcome = GetParam();
  Chooser chooser;
  outcome.arrange(chooser);
  auto expectedFiles = chooser.files.files;
  if (outcome.replaced) expectedFiles[Chooser::Active()] = kChosenContent;

  chooser.Click();

  const std::vector<std::wstring> left = chooser.files.LeftTemporaries();
  EXPECT_EQ(left.size(), outcome.temporaryLeft ? 1u : 0u);
  auto files = chooser.files.files;
  for (const std::wstring& temporary : left) files.erase(temporary);
  EXPECT_EQ(files, expectedFiles) << "setting.ini";
  EXPECT_EQ(chooser.files.waits, std::max(chooser.files.removals - 1, 0)) << "a pause before each retry";
  EXPECT_EQ(chooser.view.prompt, outcome.successPrompt ? kSuccessPrompt : kInitialPrompt);
  std::vector<std::wstring> expectedMessages;
  for (const Shown message : outcome.messages) expectedMessages.push_back(TextOf(message, chooser));
  EXPECT_EQ(chooser.dialogs.messages, expectedMessages);
  EXPECT_EQ(chooser.shell.requests.size(), outcome.shellAsked ? 1u : 0u);
  EXPECT_EQ(chooser.view.closes, outcome.closed ? 1 : 0);
  EXPECT_EQ(chooser.dialogs.launchFailures, 0);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, ApplyOutcomeTest, ::testing::ValuesIn(kOutcomes),
                         [](const ::testing::TestParamInfo<Outcome>& info) { return info.param.name; });

TEST(ApplySetting, TheRemapperStartsByItsFullPathAfterThePromptAndBeforeTheClose) {
  Chooser chooser;
  chooser.Click();

  EXPECT_EQ(chooser.shell.requests, (std::vector<ShellRequest>{{L"open", Chooser::Remapper(), std::nullopt,
                                                                std::nullopt, 1}}));
  EXPECT_EQ(chooser.log, (EventLog{L"prompt", L"shell", L"close"}));
}

TEST(ApplySetting, AFailedStartOfTheRemapperShowsTheLaunchFailureAndTheInitialPromptAndKeepsTheWindowOpen) {
  for (const auto& [result, started] : fakes::kShellOutcomes) {
    SCOPED_TRACE(result);
    Chooser chooser;
    chooser.shell.result = result;
    chooser.Click();

    EXPECT_EQ(chooser.ActiveContent(), kChosenContent);
    EXPECT_EQ(chooser.view.prompt, started ? kSuccessPrompt : kInitialPrompt);
    EXPECT_EQ(chooser.view.closes, started ? 1 : 0);
    EXPECT_EQ(chooser.dialogs.launchFailures, started ? 0 : 1);
    EXPECT_TRUE(chooser.dialogs.messages.empty());
  }
}

TEST(ApplySetting, TheCopyGoesThroughATemporaryFileBesideTheTargetSwappedInByOneReplace) {
  Chooser chooser;
  chooser.Click();

  ASSERT_EQ(chooser.files.copies.size(), 1u);
  const auto& [source, temporary] = chooser.files.copies.front();
  EXPECT_EQ(source, chooser.Chosen());
  EXPECT_EQ(common::FolderOf(temporary), Chooser::UserFolder());
  EXPECT_NE(temporary, Chooser::Active());
  EXPECT_EQ(chooser.files.replaces,
            (std::vector<std::pair<std::wstring, std::wstring>>{{Chooser::Active(), temporary}}));
}

TEST(ApplySetting, EveryClickStartsAfresh) {
  Chooser chooser;
  chooser.files.readOnly.insert(chooser.Active());
  chooser.Click();
  ASSERT_EQ(chooser.dialogs.messages.size(), 1u);
  EXPECT_EQ(chooser.ActiveContent(), kOldContent);

  // The user makes setting.ini writable and picks another choice before clicking again.
  chooser.files.readOnly.clear();
  chooser.view.caption = SettingFileName({2, 2, 2, 2, 3, 2, 2});
  chooser.files.files[chooser.Chosen()] = "[last choices]";
  chooser.Click();
  EXPECT_EQ(chooser.ActiveContent(), "[last choices]");

  chooser.files.files[chooser.Chosen()] = "[edited]";
  chooser.Click();
  EXPECT_EQ(chooser.ActiveContent(), "[edited]");
  EXPECT_EQ(chooser.shell.requests.size(), 2u);
  EXPECT_EQ(chooser.view.closes, 2);
  EXPECT_EQ(chooser.dialogs.messages.size(), 1u);
}

}  // namespace
}  // namespace chooser
