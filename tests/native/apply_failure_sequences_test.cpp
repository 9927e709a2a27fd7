// Every sequence of one and of two failing file-system calls through the whole apply, from
// every kind of folder the apply can meet, each held to what the apply promises: setting.ini
// is either the new file and writable, with the success shown, or exactly as it was, with an
// error shown; no temporary file is left; nothing else changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "chooser/logic/apply_setting.h"
#include "chooser/logic/option_groups.h"
#include "tests/native/chooser_fakes.h"

namespace chooser::failure_sequences {
namespace {

using fakes::Call;
using fakes::Failing;
using fakes::kNow;
using fakes::kProgramFolder;

const std::wstring kUserFolder = kProgramFolder + kSettingFolder;
const std::wstring kChosen = kUserFolder + SettingFileName({1, 1, 2, 1, 1, 1, 1});
const std::wstring kApplied = kUserFolder + SettingFileName(kFirstChoices);  // the one applied before
const std::wstring kActive = kUserFolder + kActiveSettingFile;
const std::wstring kKeptBefore = kUserFolder + KeptSettingName({2026, 12, 31, 23, 59, 59}, 1);
const std::wstring kRemapper = kProgramFolder + kRemapperProgram;
const std::string kChosenBytes = "[Kana]\r\nkey=\xE3\x81\x8B\r\n";
const std::string kAppliedBytes = "[Romaji]\r\nkey=a\r\n";
const std::string kTunedBytes = "; tuned by hand\r\n[keys]\r\nA=B\r\n";

// What user\setting.ini is before the click.
enum class Before { None, CopyOfTheAppliedFile, Tuned, TunedAndKeptBefore };
// Which new files the user folder takes.
enum class NewFiles { Any, NoTemporaryName, None };

// The folder as a click finds it.
struct Start {
  Before settingIni;
  bool readOnlySettingIni;
  bool readOnlyChosen;
  NewFiles newFiles;
};

std::vector<Start> EveryStart() {
  std::vector<Start> starts;
  for (const Before before : {Before::None, Before::CopyOfTheAppliedFile, Before::Tuned, Before::TunedAndKeptBefore}) {
    for (const bool readOnlySettingIni : {false, true}) {
      if (before == Before::None && readOnlySettingIni) continue;
      for (const bool readOnlyChosen : {false, true}) {
        for (const NewFiles newFiles : {NewFiles::Any, NewFiles::NoTemporaryName, NewFiles::None}) {
          starts.push_back({before, readOnlySettingIni, readOnlyChosen, newFiles});
        }
      }
    }
  }
  return starts;
}

fakes::FakeFileSystem FolderAt(const Start& start) {
  fakes::FakeFileSystem files;
  files.folders = {kProgramFolder, kUserFolder};
  files.files[kChosen] = kChosenBytes;
  files.files[kApplied] = kAppliedBytes;
  files.files[kRemapper] = "MZ";
  if (start.settingIni == Before::CopyOfTheAppliedFile) files.files[kActive] = kAppliedBytes;
  if (start.settingIni == Before::Tuned || start.settingIni == Before::TunedAndKeptBefore) {
    files.files[kActive] = kTunedBytes;
  }
  if (start.settingIni == Before::TunedAndKeptBefore) files.files[kKeptBefore] = kTunedBytes;
  if (start.readOnlySettingIni) files.readOnly.insert(kActive);
  if (start.readOnlyChosen) files.readOnly.insert(kChosen);
  files.failTemporary = start.newFiles == NewFiles::NoTemporaryName;
  files.noNewFiles = start.newFiles == NewFiles::None;
  return files;
}

const char* NameOf(Call call) {
  constexpr const char* kNames[] = {"FileExists", "MakeTemporaryFile", "Copy", "MakeWritable", "Flush", "Read",
                                    "Write", "CreateNew", "FilesIn", "Replace", "Remove"};
  return kNames[static_cast<int>(call)];
}

const char* NameOf(Failing failing) {
  switch (failing) {
    case Failing::Refused: return "refused";
    case Failing::Held: return "held";
    case Failing::HalfWay: return "half-way";
    case Failing::Removes: return "removes";
  }
  return "?";
}

std::string Describe(const Start& start, const std::map<int, Failing>& failing, const std::vector<Call>& calls) {
  std::ostringstream out;
  constexpr const char* kBefore[] = {"no setting.ini", "setting.ini a copy of a setting file", "tuned setting.ini",
                                     "tuned setting.ini kept before"};
  constexpr const char* kNewFiles[] = {"", ", no temporary file", ", no new file"};
  out << kBefore[static_cast<int>(start.settingIni)] << (start.readOnlySettingIni ? ", read-only" : "")
      << (start.readOnlyChosen ? ", read-only chosen file" : "") << kNewFiles[static_cast<int>(start.newFiles)]
      << "; calls:";
  for (std::size_t n = 1; n <= calls.size(); ++n) {
    out << ' ' << NameOf(calls[n - 1]);
    if (const auto f = failing.find(static_cast<int>(n)); f != failing.end()) out << '(' << NameOf(f->second) << ')';
  }
  return out.str();
}

// One click with the calls of `failing` made to fail.
struct Click {
  Click(const Start& start, const std::map<int, Failing>& failing) : files(FolderAt(start)) {
    files.failingCalls = failing;
    ApplySetting(kProgramFolder, kNow, view, files, shell, dialogs);
  }
  fakes::EventLog log;
  fakes::FakeView view{log, SettingFileName({1, 1, 2, 1, 1, 1, 1})};
  fakes::FakeDialogs dialogs{log};
  fakes::FakeShell shell{log};
  fakes::FakeFileSystem files;
};

std::optional<std::string> ContentOf(const fakes::FakeFileSystem& files, const std::wstring& path) {
  const auto found = files.files.find(path);
  if (found == files.files.end()) return std::nullopt;
  return found->second;
}

// Whether a call failed that looks for a copy of setting.ini among the setting files and the
// files kept before: the listing of the folder or the reading of a file of the same size.
bool CheckFailed(const Click& click) {
  const std::vector<Call>& calls = click.files.calls;
  const auto listing = std::find(calls.begin(), calls.end(), Call::List);
  const auto keeping = std::find(listing, calls.end(), Call::CreateNew);
  for (const auto& [number, failing] : click.files.failingCalls) {
    const auto call = calls.begin() + (number - 1);
    if (call >= listing && call < keeping) return true;
  }
  return false;
}

// The promises of the apply that the click broke, whatever failed: none, or their names.
std::vector<std::string> BrokenPromises(const Start& start, const Click& click) {
  const fakes::FakeFileSystem before = FolderAt(start);
  const fakes::FakeFileSystem& after = click.files;
  const bool success = click.view.prompt == kSuccessPrompt;
  std::vector<std::string> broken;
  const auto promise = [&broken](bool kept, const char* what) {
    if (!kept) broken.push_back(what);
  };
  if (success) {
    promise(ContentOf(after, kActive) == kChosenBytes, "success shown, setting.ini not the new file");
    promise(!after.readOnly.contains(kActive), "the new setting.ini read-only");
  } else {
    promise(ContentOf(after, kActive) == ContentOf(before, kActive), "error shown, setting.ini not as it was");
    promise(after.readOnly.contains(kActive) == before.readOnly.contains(kActive),
            "error shown, setting.ini's read-only attribute changed");
  }
  promise(after.LeftTemporaries().empty(), "a temporary file left");
  // What else the click left: the files it kept, and nothing else changed.
  auto others = after.files;
  others.erase(kActive);
  std::vector<std::string> kept;
  for (auto file = others.begin(); file != others.end();) {
    if (before.files.contains(file->first) || !IsKeptSettingName(file->first.substr(kUserFolder.size()))) {
      ++file;
      continue;
    }
    kept.push_back(file->second);
    file = others.erase(file);
  }
  auto othersBefore = before.files;
  othersBefore.erase(kActive);
  promise(others == othersBefore, "another file changed");
  // A setting.ini that cannot be shown to be a copy is kept rather than lost.
  const bool tuned = start.settingIni == Before::Tuned || CheckFailed(click);
  promise(kept.size() <= (tuned ? 1u : 0u), tuned ? "kept more than once" : "kept a copy of a kept or ready-made file");
  promise(kept.empty() || kept.front() == ContentOf(before, kActive), "the kept file not setting.ini as it was");
  promise(!(start.settingIni == Before::Tuned && success) || kept.size() == 1,
          "a tuned setting.ini replaced without being kept");
  std::vector<std::wstring> expectedMessages;
  if (!success) {
    expectedMessages = {after.calls.size() == 1 ? NotFoundMessage(kChosen) : CopyErrorMessage(kChosen, kActive)};
  } else if (click.view.closes == 0) {
    expectedMessages = {NotFoundMessage(kRemapper)};
  }
  promise(click.dialogs.messages == expectedMessages, "not the message of the outcome");
  return broken;
}

// What the enumeration went through.
struct Enumeration {
  int sequences = 0;
  std::set<std::pair<Call, Failing>> failuresMade;  // every call made to fail in every way it can
  std::vector<std::string> broken;                   // each broken promise, with its sequence
};

// Runs the click with the calls of `failing` failing, checks it, and goes on with one more
// failing call after the last one, up to `most` in all.
void EveryFailureFrom(const Start& start, const std::map<int, Failing>& failing, int after, std::size_t most,
                      Enumeration& enumeration) {
  const Click click(start, failing);
  ++enumeration.sequences;
  for (const std::string& promise : BrokenPromises(start, click)) {
    enumeration.broken.push_back(promise + ": " + Describe(start, failing, click.files.calls));
  }
  if (failing.size() == most) return;
  for (int n = after + 1; n <= static_cast<int>(click.files.calls.size()); ++n) {
    const Call call = click.files.calls[n - 1];
    for (const Failing way : fakes::WaysToFail(call)) {
      enumeration.failuresMade.insert({call, way});
      auto more = failing;
      more[n] = way;
      EveryFailureFrom(start, more, n, most, enumeration);
    }
  }
}

// Both roads (the replace and the copy in place), the put-back and the keeping are reached,
// and every call of the port fails somewhere in every way it can.
TEST(ApplyFailureSequences, EveryOneAndTwoFailingCallsKeepThePromise) {
  Enumeration enumeration;
  for (const Start& start : EveryStart()) EveryFailureFrom(start, {}, 0, 2, enumeration);

  RecordProperty("sequences", enumeration.sequences);
  std::ostringstream first;
  for (std::size_t i = 0; i < std::min<std::size_t>(enumeration.broken.size(), 20); ++i) {
    first << enumeration.broken[i] << "\n";
  }
  EXPECT_TRUE(enumeration.broken.empty()) << enumeration.broken.size() << " broken promises in "
                                          << enumeration.sequences << " sequences, the first:\n"
                                          << first.str();
  for (int call = 0; call <= static_cast<int>(Call::Remove); ++call) {
    for (const Failing way : fakes::WaysToFail(static_cast<Call>(call))) {
      EXPECT_TRUE(enumeration.failuresMade.contains({static_cast<Call>(call), way}))
          << NameOf(static_cast<Call>(call)) << " never " << NameOf(way);
    }
  }
}

}  // namespace
}  // namespace chooser::failure_sequences
