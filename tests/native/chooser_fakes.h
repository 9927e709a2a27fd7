#pragma once
// Stand-ins for the chooser's ports. The window, the message boxes and the shell record what the
// logic does to them in one event log, so that tests can check the order of things. The INI
// file and the file system keep their contents in memory. The window, the INI file and the file
// system are held to the same contracts as the real window and the Win32 adapters
// (chooser_view_contract.h, ini_store_contract.h, file_system_contract.h), so they cannot drift.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "chooser/logic/apply_setting.h"
#include "chooser/logic/chooser_ports.h"
#include "chooser/logic/chooser_texts.h"
#include "chooser/logic/option_groups.h"
#include "chooser/logic/saved_choices.h"
#include "common/logic/app_title.h"

namespace chooser::fakes {

// The chooser's folder in the logic tests: spaces and Japanese characters in it must reach the
// files, the messages and the shell unchanged.
inline const std::wstring kProgramFolder = L"C:\\Program Files\\親指 シフト 設定\\";

// The moment of a click in the logic tests: every field has fewer digits than its place in a
// kept file's name.
inline constexpr LocalTime kNow{.year = 2027, .month = 1, .day = 2, .hour = 3, .minute = 4, .second = 5};

// The system error code that the stand-ins' failures carry; they have no real one.
inline constexpr std::uint32_t kFakeErrorCode = 5;

// Shell results on both sides of the success limit; the largest stands for a "negative" handle,
// which counts as success because the result is compared without sign.
struct ShellOutcome {
  std::uintptr_t result;
  bool started;
};
inline const std::vector<ShellOutcome> kShellOutcomes{
    {0, false}, {2, false}, {32, false}, {33, true}, {~std::uintptr_t{0}, true}};

using EventLog = std::vector<std::wstring>;

class FakeView : public ChooserView {
 public:
  FakeView(EventLog& log, std::wstring fileName) : caption(std::move(fileName)), log_(log) {}

  std::wstring FileNameCaption() const override { return caption; }
  void SetPrompt(const std::wstring& text) override {
    prompt = text;
    log_.push_back(L"prompt");
  }
  void Close() override {
    log_.push_back(L"close");
    if (failClose) throw std::runtime_error("close failed");
    ++closes;
  }

  std::wstring caption;
  std::wstring prompt = kInitialPrompt;
  int closes = 0;
  bool failClose = false;

 private:
  EventLog& log_;
};

class FakeDialogs : public ChooserDialogs {
 public:
  explicit FakeDialogs(EventLog& log) : log_(log) {}

  void ShowMessage(const std::wstring& text) override {
    log_.push_back(L"message");
    messages.push_back(text);
    if (failingMessages > 0) {
      --failingMessages;
      throw std::runtime_error("message box failed");
    }
  }
  void ShowLaunchFailure() override {
    log_.push_back(L"launch failure");
    ++launchFailures;
  }

  std::vector<std::wstring> messages;  // every text shown, a failing one included
  int launchFailures = 0;
  int failingMessages = 0;  // how many of the next messages throw after being recorded

 private:
  EventLog& log_;
};

// A shell whose result the test chooses; it records every request.
class FakeShell : public Shell {
 public:
  explicit FakeShell(EventLog& log) : log_(log) {}

  std::uintptr_t Execute(const ShellRequest& request) override {
    log_.push_back(L"shell");
    requests.push_back(request);
    if (fail) throw std::runtime_error("shell failed");
    return result;
  }

  std::vector<ShellRequest> requests;
  std::uintptr_t result = 42;
  bool fail = false;

 private:
  EventLog& log_;
};

// ---- The user ------------------------------------------------------------------------------

// A user who tries every choice the window shows, in turn: each later choice of every visible
// group, ending with every last choice, then each first choice again. The hidden group 6 is
// left out, as no user can reach it. `choose(group, choice)` makes one choice.
template <typename Choose>
void TryEveryVisibleChoice(Choose choose) {
  constexpr int kVisibleGroups[] = {1, 2, 3, 4, 5, 7};
  for (const int group : kVisibleGroups) {
    for (int choice = 2; choice <= kChoiceCounts[group - 1]; ++choice) choose(group, choice);
  }
  for (const int group : kVisibleGroups) choose(group, 1);
}

// ---- The saved choices file ----------------------------------------------------------------

// One INI file in memory, with switches for the ways a store can fail.
struct FakeIniFile {
  bool exists = false;
  std::map<std::pair<std::wstring, std::wstring>, std::wstring> values;  // by section and key
  bool readOnly = false;  // every write throws, as for a file the user may not write
  bool failOpen = false;  // the store cannot even be opened
  int failingRead = 0;    // 1-based number of the read that throws; 0 for none
  int failingWrite = 0;   // 1-based number of the write that throws; 0 for none

  std::vector<std::wstring> reads;   // "section/key default"
  std::vector<std::wstring> writes;  // "section/key=value", successful ones only
  int writeAttempts = 0;
  int openStores = 0;
  std::vector<std::wstring> openedPaths;
};

class FakeIniStore : public IniStore {
 public:
  explicit FakeIniStore(FakeIniFile& file) : file_(file) { ++file_.openStores; }
  ~FakeIniStore() override { --file_.openStores; }

  std::wstring ReadString(const std::wstring& section, const std::wstring& key,
                          const std::wstring& defaultValue) const override {
    file_.reads.push_back(section + L"/" + key + L" " + defaultValue);
    if (static_cast<int>(file_.reads.size()) == file_.failingRead) {
      throw std::runtime_error("read failed");
    }
    const auto found = file_.values.find({section, key});
    return found != file_.values.end() ? found->second : defaultValue;
  }

  void WriteString(const std::wstring& section, const std::wstring& key,
                   const std::wstring& value) override {
    if (++file_.writeAttempts == file_.failingWrite || file_.readOnly) {
      throw IniWriteError(kFakeErrorCode, "read-only file");
    }
    file_.exists = true;
    file_.values[{section, key}] = value;
    file_.writes.push_back(section + L"/" + key + L"=" + value);
  }

 private:
  FakeIniFile& file_;
};

inline IniStoreFactory FactoryFor(FakeIniFile& file) {
  return [&file](const std::wstring& path) -> std::unique_ptr<IniStore> {
    if (file.failOpen) throw std::runtime_error("cannot open");
    file.openedPaths.push_back(path);
    return std::make_unique<FakeIniStore>(file);
  };
}

// ---- The file system -----------------------------------------------------------------------

inline FileSystemError Failure(const char* what) {
  return FileSystemError(kFakeErrorCode, what);
}

inline FileMissingError Missing(const char* what) {
  return FileMissingError(kFakeErrorCode, what);
}

// The calls of the FileSystem port that can fail (WaitBeforeRetry cannot).
enum class Call { Exists, Temporary, Copy, Writable, Flush, Read, Write, CreateNew, List, Replace, Remove };

// How one call made to fail goes, as the real calls can.
enum class Failing {
  Refused,  // it changes nothing and throws; FileExists answers false
  Held,     // it changes nothing and throws FileHeldError, as while a program holds the file
  HalfWay,  // it writes half of its data, then throws (a full disk)
  Removes,  // it removes the file it was writing, then throws (a copy the system gives up)
};

// The ways each call can be made to fail: held only where it opens the file's data for
// reading, writing or deletion, which is what another program's handle can refuse; half-way
// only where it writes data; removing what it began only where it copies.
inline std::vector<Failing> WaysToFail(Call call) {
  switch (call) {
    case Call::Copy: return {Failing::Refused, Failing::Held, Failing::HalfWay, Failing::Removes};
    case Call::Write: return {Failing::Refused, Failing::Held, Failing::HalfWay};
    case Call::CreateNew: return {Failing::Refused, Failing::HalfWay};
    case Call::Flush:
    case Call::Read:
    case Call::Replace:
    case Call::Remove: return {Failing::Refused, Failing::Held};
    default: return {Failing::Refused};
  }
}

// Files, folders and links in memory, with switches for the ways a copy can fail. Every call
// that touches a file goes into the journal as "<operation> <path>", in order. Besides the
// switches, any call can be made to fail by its number (`failingCalls`).
class FakeFileSystem : public FileSystem {
 public:
  bool FileExists(const std::wstring& path) const override {
    if (Start(Call::Exists)) return false;
    const auto link = links.find(path);
    return files.contains(link != links.end() ? link->second : path);
  }

  std::wstring MakeTemporaryFile(const std::wstring& folder) override {
    FailIfMadeTo(Start(Call::Temporary), "temporary file");
    if (!folders.contains(folder)) throw Missing("temporary file: no such folder");
    if (failTemporary || noNewFiles) throw Failure("no temporary file");
    const std::wstring path = NextTemporaryFile(folder);
    files[path] = "";
    temporaries.push_back(path);
    return path;
  }

  // As the system's copy: the target takes the source's read-only attribute.
  void Copy(const std::wstring& source, const std::wstring& target) override {
    const std::optional<Failing> failing = Start(Call::Copy);
    journal.push_back(L"copy " + target);
    copies.emplace_back(source, target);
    if (!files.contains(source) || !folders.contains(common::FolderOf(target))) {
      throw Missing("copy: missing path");
    }
    RefuseWriting(target, "copy");
    if (failCopyHalfWay || failing == Failing::HalfWay) WriteHalfAndFail(target, files[source]);
    if (failing == Failing::Removes) RemoveAndFail(target);
    FailIfMadeTo(failing, "copy");
    files[target] = files[source];
    if (readOnly.contains(source)) readOnly.insert(target);
  }

  void MakeWritable(const std::wstring& path) override {
    const std::optional<Failing> failing = Start(Call::Writable);
    journal.push_back(L"writable " + path);
    FailIfMadeTo(failing, "writable");
    if (!files.contains(path)) throw Missing("writable: no such file");
    readOnly.erase(path);
  }

  void Flush(const std::wstring& path) override {
    const std::optional<Failing> failing = Start(Call::Flush);
    journal.push_back(L"flush " + path);
    FailIfMadeTo(failing, "flush");
    if (!files.contains(path)) throw Missing("flush: no such file");
    if (failFlush) throw Failure("flush failed");
    if (heldFlushes > 0) {
      --heldFlushes;
      throw FileHeldError(kFakeErrorCode, "flush: a scanner opened the file");
    }
    RefuseWriting(path, "flush");
  }

  std::string Read(const std::wstring& path) override {
    const std::optional<Failing> failing = Start(Call::Read);
    journal.push_back(L"read " + path);
    FailIfMadeTo(failing, "read");
    if (!files.contains(path)) throw Missing("read: no such file");
    if (held.contains(path) && !held.at(path)) throw FileHeldError(kFakeErrorCode, "read: held");
    return files.at(path);
  }

  void Write(const std::wstring& path, const std::string& bytes) override {
    const std::optional<Failing> failing = Start(Call::Write);
    journal.push_back(L"write " + path);
    if (!folders.contains(common::FolderOf(path))) throw Missing("write: no such folder");
    if (failWrite) throw Failure("write failed");
    RefuseWriting(path, "write");
    if (failing == Failing::HalfWay) WriteHalfAndFail(path, bytes);
    FailIfMadeTo(failing, "write");
    files[path] = bytes;
  }

  bool CreateNew(const std::wstring& path, const std::string& bytes) override {
    const std::optional<Failing> failing = Start(Call::CreateNew);
    journal.push_back(L"create " + path);
    if (!folders.contains(common::FolderOf(path))) throw Missing("create: no such folder");
    if (files.contains(path) || folders.contains(path + L"\\")) return false;
    if (noNewFiles) throw Failure("create: no new file in this folder");
    if (failing == Failing::HalfWay) WriteHalfAndFail(path, bytes);
    FailIfMadeTo(failing, "create");
    files[path] = bytes;
    return true;
  }

  std::vector<FileEntry> FilesIn(const std::wstring& folder) override {
    const std::optional<Failing> failing = Start(Call::List);
    journal.push_back(L"list " + folder);
    FailIfMadeTo(failing, "list");
    if (!folders.contains(folder)) throw Missing("list: no such folder");
    std::vector<FileEntry> entries;
    for (const auto& [path, bytes] : files) {
      if (common::FolderOf(path) == folder) entries.push_back({path.substr(folder.size()), bytes.size()});
    }
    return entries;
  }

  void Replace(const std::wstring& target, const std::wstring& replacement) override {
    const std::optional<Failing> failing = Start(Call::Replace);
    journal.push_back(L"replace " + target);
    replaces.emplace_back(target, replacement);
    FailIfMadeTo(failing, "replace");
    if (!files.contains(replacement) || !folders.contains(common::FolderOf(target))) {
      throw Missing("replace: missing path");
    }
    if (readOnly.contains(target)) throw Failure("replace: read-only target");
    if (held.contains(target) || held.contains(replacement)) {
      throw FileHeldError(kFakeErrorCode, "replace: held");
    }
    files[target] = files[replacement];
    files.erase(replacement);
    readOnly.erase(target);
    if (readOnly.contains(replacement)) readOnly.insert(target);
    readOnly.erase(replacement);
  }

  void Remove(const std::wstring& path) override {
    const std::optional<Failing> failing = Start(Call::Remove);
    journal.push_back(L"remove " + path);
    FailIfMadeTo(failing, "remove");
    if (failingRemovals > 0) {
      --failingRemovals;
      throw Failure("remove: held for a moment");
    }
    if (files.erase(path) == 0) throw Missing("remove: no such file");
    readOnly.erase(path);
  }

  void WaitBeforeRetry() override {
    journal.push_back(L"wait");
    if (++waits == waitsUntilLetGo) held.clear();
  }

  // The path that the next temporary file in `folder` will have.
  std::wstring NextTemporaryFile(const std::wstring& folder) const {
    return folder + L"~nim" + std::to_wstring(temporaries.size() + 1) + L".tmp";
  }

  // The temporary files that are still there.
  std::vector<std::wstring> LeftTemporaries() const {
    std::vector<std::wstring> left;
    for (const std::wstring& path : temporaries) {
      if (files.contains(path)) left.push_back(path);
    }
    return left;
  }

  std::map<std::wstring, std::string> files;  // by full path
  std::set<std::wstring> folders;             // full paths with their trailing separator
  std::map<std::wstring, std::wstring> links;  // a link's path and the path it leads to
  std::set<std::wstring> readOnly;
  // Files that another program holds open: whether it lets others read and write them
  // meanwhile. No holder lets a file be replaced.
  std::map<std::wstring, bool> held;
  int waitsUntilLetGo = -1;  // after this many pauses every holder lets go; -1 for never
  bool failTemporary = false;  // no temporary file can be made (its folder's path is too long)
  bool noNewFiles = false;     // the folder takes no new file, where the user may only write
  bool failCopyHalfWay = false;
  bool failFlush = false;
  bool failWrite = false;
  int failingRemovals = 0;  // how many of the next removals fail
  int heldFlushes = 0;      // how many of the next flushes a scanner that opened the file refuses
  // The calls made to fail, by their 1-based number among all the calls, and how.
  std::map<int, Failing> failingCalls;
  mutable std::vector<Call> calls;  // every call, in order
  std::vector<std::wstring> temporaries;  // every one made
  std::vector<std::pair<std::wstring, std::wstring>> copies;
  std::vector<std::pair<std::wstring, std::wstring>> replaces;  // attempts, failed ones included
  int waits = 0;
  std::vector<std::wstring> journal;

 private:
  // Counts the call; how it is to fail, if it is.
  std::optional<Failing> Start(Call call) const {
    calls.push_back(call);
    const auto failing = failingCalls.find(static_cast<int>(calls.size()));
    if (failing == failingCalls.end()) return std::nullopt;
    return failing->second;
  }
  static void FailIfMadeTo(std::optional<Failing> failing, const char* operation) {
    if (failing == Failing::Held) throw FileHeldError(kFakeErrorCode, operation);
    if (failing) throw Failure(operation);
  }
  [[noreturn]] void WriteHalfAndFail(const std::wstring& path, const std::string& bytes) {
    files[path] = bytes.substr(0, bytes.size() / 2);
    throw Failure("disk full");
  }
  [[noreturn]] void RemoveAndFail(const std::wstring& path) {
    files.erase(path);
    readOnly.erase(path);
    throw Failure("copy given up");
  }
  void RefuseWriting(const std::wstring& path, const char* operation) const {
    if (readOnly.contains(path)) throw Failure(operation);
    if (held.contains(path) && !held.at(path)) throw FileHeldError(kFakeErrorCode, operation);
  }
};

}  // namespace chooser::fakes
