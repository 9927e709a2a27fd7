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
using fakes::kNow;
using fakes::kProgramFolder;

const std::wstring kChosenName = SettingFileName({1, 1, 2, 1, 1, 1, 1});
// Bytes that a text copy would change: a NUL, CR LF and UTF-8.
constexpr char kChosenBytes[] = "[Kana]\r\nkey=\xE3\x81\x8B\r\n\0tail";
const std::string kChosenContent(kChosenBytes, sizeof kChosenBytes - 1);
const std::string kOldContent = "[old]\r\nvalue=1\r\n";
// A setting.ini that the user tuned by hand: no ready-made file has these bytes.
const std::string kTunedContent = "[old]\r\nvalue=2\r\n";

// The chooser's folder as it stands before a click: the chosen file, the remapper and the
// setting file applied before, with setting.ini a copy of it, all where the installer and the
// last apply leave them.
struct Chooser {
  Chooser() {
    files.folders = {kProgramFolder, UserFolder()};
    files.files[Chosen()] = kChosenContent;
    files.files[UserFolder() + SettingFileName(kFirstChoices)] = kOldContent;
    files.files[Active()] = kOldContent;
    files.files[Remapper()] = "MZ";
  }

  void Click() { ApplySetting(kProgramFolder, kNow, view, files, shell, dialogs); }

  static std::wstring UserFolder() { return kProgramFolder + kSettingFolder; }
  static std::wstring Active() { return UserFolder() + kActiveSettingFile; }
  static std::wstring Remapper() { return kProgramFolder + kRemapperProgram; }
  static std::wstring Kept(int number) { return UserFolder() + KeptSettingName(kNow, number); }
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
  // setting.ini holds the chosen file afterwards and is not read-only; else every file is as
  // it was, setting.ini's read-only attribute included.
  bool replaced = false;
  bool successPrompt = false;  // the prompt line says so, else it is as it was
  std::vector<Shown> messages = {};
  bool shellAsked = false;  // to start the remapper
  bool closed = false;
  std::size_t replaceAttempts = 0;
  int pauses = 0;              // before retries of a read, the replace or a removal
  bool temporaryLeft = false;  // its removal kept failing
  int keptAs = 0;  // setting.ini as it was is kept as Chooser::Kept(keptAs); 0 for none
};

void PrintTo(const Outcome& outcome, std::ostream* out) { *out << outcome.name; }

// What a scanner does to a file that has just been written: it opens it for a moment, sharing
// reading and writing but not its deletion.
// The name in capitals, under which Windows finds the file of that name.
std::wstring InCapitals(std::wstring name) {
  for (wchar_t& c : name) {
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
  }
  return name;
}

void ScanTemporaryFile(Chooser& c) { c.files.held[c.files.NextTemporaryFile(Chooser::UserFolder())] = true; }

void TuneSettingIni(Chooser& c) { c.files.files[c.Active()] = kTunedContent; }

const Outcome kOutcomes[] = {
    {.name = "Success", .arrange = [](Chooser&) {}, .replaced = true, .successPrompt = true,
     .shellAsked = true, .closed = true, .replaceAttempts = 1},
    {.name = "SettingIniMissingIsCreated", .arrange = [](Chooser& c) { c.files.files.erase(c.Active()); },
     .replaced = true, .successPrompt = true, .shellAsked = true, .closed = true, .replaceAttempts = 1},
    {.name = "ChosenFileMissing", .arrange = [](Chooser& c) { c.files.files.erase(c.Chosen()); },
     .messages = {Shown::ChosenNotFound}},
    {.name = "CopyFailsHalfWay", .arrange = [](Chooser& c) { c.files.failCopyHalfWay = true; },
     .messages = {Shown::CopyError}},
    {.name = "FlushFails", .arrange = [](Chooser& c) { c.files.failFlush = true; }, .messages = {Shown::CopyError}},
    // The system's copy makes the copy of a read-only file read-only too.
    {.name = "ReadOnlyChosenFileGivesAWritableSettingIni",
     .arrange = [](Chooser& c) { c.files.readOnly.insert(c.Chosen()); }, .replaced = true,
     .successPrompt = true, .shellAsked = true, .closed = true, .replaceAttempts = 1},
    // A program that holds setting.ini or the copy for a moment is waited for.
    {.name = "SettingIniHeldForAMoment",
     .arrange =
         [](Chooser& c) {
           c.files.held[c.Active()] = true;
           c.files.waitsUntilLetGo = 2;
         },
     .replaced = true, .successPrompt = true, .shellAsked = true, .closed = true, .replaceAttempts = 3,
     .pauses = 2},
    {.name = "TemporaryFileHeldForAMoment",
     .arrange =
         [](Chooser& c) {
           ScanTemporaryFile(c);
           c.files.waitsUntilLetGo = 1;
         },
     .replaced = true, .successPrompt = true, .shellAsked = true, .closed = true, .replaceAttempts = 2,
     .pauses = 1},
    // A scanner that opens the fresh copy after it is written holds up its flush for a moment.
    {.name = "FreshCopyHeldForAMomentIsFlushedOnceLetGo", .arrange = [](Chooser& c) { c.files.heldFlushes = 2; },
     .replaced = true, .successPrompt = true, .shellAsked = true, .closed = true, .replaceAttempts = 1,
     .pauses = 2},
    {.name = "FreshCopyThatStaysHeldIsNotFlushed", .arrange = [](Chooser& c) { c.files.heldFlushes = 100; },
     .messages = {Shown::CopyError}, .pauses = 3},
    // Where the replace cannot happen, setting.ini is copied over in place.
    {.name = "NoTemporaryFileCopiesInPlace", .arrange = [](Chooser& c) { c.files.failTemporary = true; },
     .replaced = true, .successPrompt = true, .shellAsked = true, .closed = true},
    {.name = "SettingIniHeldSharingWritesIsCopiedOverInPlace",
     .arrange = [](Chooser& c) { c.files.held[c.Active()] = true; }, .replaced = true, .successPrompt = true,
     .shellAsked = true, .closed = true, .replaceAttempts = 4, .pauses = 3},
    {.name = "TemporaryFileHeldAllTheTimeCopiesInPlace", .arrange = ScanTemporaryFile, .replaced = true,
     .successPrompt = true, .shellAsked = true, .closed = true, .replaceAttempts = 4, .pauses = 3},
    // Held without any sharing, it is not even read.
    {.name = "SettingIniHeldSharingNothing", .arrange = [](Chooser& c) { c.files.held[c.Active()] = false; },
     .messages = {Shown::CopyError}, .pauses = 3},
    {.name = "SettingIniHeldSharingNothingForAMoment",
     .arrange =
         [](Chooser& c) {
           c.files.held[c.Active()] = false;
           c.files.waitsUntilLetGo = 2;
         },
     .replaced = true, .successPrompt = true, .shellAsked = true, .closed = true, .replaceAttempts = 1,
     .pauses = 2},
    {.name = "ReadOnlySettingIni", .arrange = [](Chooser& c) { c.files.readOnly.insert(c.Active()); },
     .messages = {Shown::CopyError}, .replaceAttempts = 1},
    {.name = "NoTemporaryFileAndReadOnlySettingIni",
     .arrange =
         [](Chooser& c) {
           c.files.failTemporary = true;
           c.files.readOnly.insert(c.Active());
         },
     .messages = {Shown::CopyError}},
    {.name = "NoTemporaryFileAndAReadOnlyChosenFile",
     .arrange =
         [](Chooser& c) {
           c.files.failTemporary = true;
           c.files.readOnly.insert(c.Chosen());
         },
     .replaced = true, .successPrompt = true, .shellAsked = true, .closed = true},
    // A copy in place that fails part-way (the disk full) leaves setting.ini as it was.
    {.name = "NoTemporaryFileAndTheCopyFailsHalfWay",
     .arrange =
         [](Chooser& c) {
           c.files.failTemporary = true;
           c.files.failCopyHalfWay = true;
         },
     .messages = {Shown::CopyError}},
    {.name = "NoTemporaryFileNoSettingIniAndTheCopyFailsHalfWay",
     .arrange =
         [](Chooser& c) {
           c.files.failTemporary = true;
           c.files.failCopyHalfWay = true;
           c.files.files.erase(c.Active());
         },
     .messages = {Shown::CopyError}},
    // A temporary file left over is removed again after a pause, and given up only in the end.
    {.name = "TemporaryFileRemovedWhenTriedAgain",
     .arrange =
         [](Chooser& c) {
           c.files.held[c.Active()] = true;
           c.files.failingRemovals = 1;
         },
     .replaced = true, .successPrompt = true, .shellAsked = true, .closed = true, .replaceAttempts = 4,
     .pauses = 4},
    {.name = "TemporaryFileThatKeepsRefusingIsLeft",
     .arrange =
         [](Chooser& c) {
           c.files.failCopyHalfWay = true;
           c.files.failingRemovals = 1000;
         },
     .messages = {Shown::CopyError}, .pauses = 2, .temporaryLeft = true},
    // A setting.ini that the user made is kept before it is replaced, once.
    {.name = "TunedSettingIniIsKept", .arrange = TuneSettingIni, .replaced = true, .successPrompt = true,
     .shellAsked = true, .closed = true, .replaceAttempts = 1, .keptAs = 1},
    {.name = "TunedSettingIniIsKeptInPlaceToo",
     .arrange =
         [](Chooser& c) {
           TuneSettingIni(c);
           c.files.failTemporary = true;
         },
     .replaced = true, .successPrompt = true, .shellAsked = true, .closed = true, .keptAs = 1},
    {.name = "TunedSettingIniKeptBeforeIsNotKeptAgain",
     .arrange =
         [](Chooser& c) {
           TuneSettingIni(c);
           c.files.files[c.UserFolder() + InCapitals(KeptSettingName(kNow, 1))] = kTunedContent;
         },
     .replaced = true, .successPrompt = true, .shellAsked = true, .closed = true, .replaceAttempts = 1},
    {.name = "SettingIniEqualToAReadyMadeFileNamedInOtherLettersIsNotKept",
     .arrange =
         [](Chooser& c) {
           TuneSettingIni(c);
           c.files.files[c.UserFolder() + InCapitals(SettingFileName(kFirstChoices))] = kTunedContent;
         },
     .replaced = true, .successPrompt = true, .shellAsked = true, .closed = true, .replaceAttempts = 1},
    // Only a ready-made file or a kept one counts: a copy under any other name may go.
    {.name = "TunedSettingIniEqualToAFileOfAnotherNameIsKept",
     .arrange =
         [](Chooser& c) {
           TuneSettingIni(c);
           c.files.files[c.UserFolder() + L"setting-old.ini"] = kTunedContent;
         },
     .replaced = true, .successPrompt = true, .shellAsked = true, .closed = true, .replaceAttempts = 1,
     .keptAs = 1},
    {.name = "AKeptNameTakenGoesToTheNextNumber",
     .arrange =
         [](Chooser& c) {
           TuneSettingIni(c);
           c.files.files[Chooser::Kept(1)] = "kept earlier in the same second";
         },
     .replaced = true, .successPrompt = true, .shellAsked = true, .closed = true, .replaceAttempts = 1,
     .keptAs = 2},
    {.name = "EveryKeptNameOfTheSecondTakenStopsTheApply",
     .arrange =
         [](Chooser& c) {
           TuneSettingIni(c);
           for (int number = 1; number <= kKeptNamesPerSecond; ++number) c.files.files[Chooser::Kept(number)] = "taken";
         },
     .messages = {Shown::CopyError}},
    {.name = "TunedSettingIniThatCannotBeKeptStaysAsItWas",
     .arrange =
         [](Chooser& c) {
           TuneSettingIni(c);
           c.files.noNewFiles = true;
         },
     .messages = {Shown::CopyError}},
    // The keeping comes first; what fails after it leaves the kept file, which a later click
    // does not make again.
    {.name = "ReadOnlyTunedSettingIniIsKeptAndLeft",
     .arrange =
         [](Chooser& c) {
           TuneSettingIni(c);
           c.files.readOnly.insert(c.Active());
         },
     .messages = {Shown::CopyError}, .replaceAttempts = 1, .keptAs = 1},
    // A folder that takes no new file still lets setting.ini be copied over in place.
    {.name = "NoNewFileCopiesACopyOfAReadyMadeFileInPlace", .arrange = [](Chooser& c) { c.files.noNewFiles = true; },
     .replaced = true, .successPrompt = true, .shellAsked = true, .closed = true},
    {.name = "RemapperMissing", .arrange = [](Chooser& c) { c.files.files.erase(c.Remapper()); },
     .replaced = true, .successPrompt = true, .messages = {Shown::RemapperNotFound}, .replaceAttempts = 1},
    // Any failure after the copy is reported as the copy error that names both files.
    {.name = "ShellThrows", .arrange = [](Chooser& c) { c.shell.fail = true; }, .replaced = true,
     .successPrompt = true, .messages = {Shown::CopyError}, .shellAsked = true, .replaceAttempts = 1},
    {.name = "CloseThrows", .arrange = [](Chooser& c) { c.view.failClose = true; }, .replaced = true,
     .successPrompt = true, .messages = {Shown::CopyError}, .shellAsked = true, .replaceAttempts = 1},
    {.name = "NotFoundBoxThrows",
     .arrange =
         [](Chooser& c) {
           c.files.files.erase(c.Remapper());
           c.dialogs.failingMessages = 1;
         },
     .replaced = true, .successPrompt = true, .messages = {Shown::RemapperNotFound, Shown::CopyError},
     .replaceAttempts = 1},
};

class ApplyOutcomeTest : public ::testing::TestWithParam<Outcome> {};

TEST_P(ApplyOutcomeTest, LeavesTheFilesPromptMessagesAndWindowAsStated) {
  const Outcome& outcome = GetParam();
  Chooser chooser;
  outcome.arrange(chooser);
  auto expectedFiles = chooser.files.files;
  auto expectedReadOnly = chooser.files.readOnly;
  if (outcome.keptAs > 0) expectedFiles[Chooser::Kept(outcome.keptAs)] = chooser.ActiveContent();
  if (outcome.replaced) {
    expectedFiles[Chooser::Active()] = kChosenContent;
    expectedReadOnly.erase(Chooser::Active());
  }

  chooser.Click();

  const std::vector<std::wstring> left = chooser.files.LeftTemporaries();
  EXPECT_EQ(left.size(), outcome.temporaryLeft ? 1u : 0u);
  auto files = chooser.files.files;
  auto readOnly = chooser.files.readOnly;
  for (const std::wstring& temporary : left) {
    files.erase(temporary);
    readOnly.erase(temporary);
  }
  EXPECT_EQ(files, expectedFiles) << "setting.ini";
  EXPECT_EQ(readOnly, expectedReadOnly);
  EXPECT_EQ(chooser.files.replaces.size(), outcome.replaceAttempts);
  EXPECT_EQ(chooser.files.waits, outcome.pauses);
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

// The rename that swaps the copy in writes none of its data: the data is on the disk first.
TEST(ApplySetting, TheCopyGoesToATemporaryFileBesideTheTargetMadeWritableAndFlushedBeforeOneReplace) {
  Chooser chooser;
  chooser.Click();

  ASSERT_EQ(chooser.files.copies.size(), 1u);
  const auto& [source, temporary] = chooser.files.copies.front();
  EXPECT_EQ(source, chooser.Chosen());
  EXPECT_EQ(common::FolderOf(temporary), Chooser::UserFolder());
  EXPECT_NE(temporary, Chooser::Active());
  const std::vector<std::wstring>& journal = chooser.files.journal;
  const std::vector<std::wstring> fromTheCopy(std::find(journal.begin(), journal.end(), L"copy " + temporary),
                                              journal.end());
  EXPECT_EQ(fromTheCopy, (std::vector<std::wstring>{L"copy " + temporary, L"writable " + temporary,
                                                    L"flush " + temporary, L"replace " + Chooser::Active()}));
}

// A put-back that keeps failing is beyond repair: it is given up after a few attempts, and the
// failure is still reported as the copy error.
TEST(ApplySetting, APutBackThatKeepsFailingIsGivenUpAndTheCopyErrorShown) {
  Chooser chooser;
  chooser.files.failTemporary = true;
  chooser.files.failCopyHalfWay = true;
  chooser.files.failWrite = true;
  chooser.Click();

  const std::vector<std::wstring>& journal = chooser.files.journal;
  EXPECT_EQ(std::count(journal.begin(), journal.end(), L"write " + Chooser::Active()), 3);
  EXPECT_EQ(chooser.files.waits, 2);
  EXPECT_EQ(chooser.dialogs.messages, std::vector<std::wstring>{TextOf(Shown::CopyError, chooser)});
  EXPECT_EQ(chooser.view.prompt, kInitialPrompt);
  EXPECT_TRUE(chooser.shell.requests.empty());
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
