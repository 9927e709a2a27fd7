// Putting the chosen file in place: through a temporary file and one replace where the folder
// and the target allow it, else by a copy in place; never a temporary file left behind unless
// its removal keeps failing.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "chooser/logic/apply_setting.h"

namespace chooser {
namespace {

const std::wstring kFolder = L"C:\\Nimbra\\user\\";
const std::wstring kSource = kFolder + L"NICOLA-MS-IME-Kana-JIS-SpHe-Nor.ini";
const std::wstring kTarget = kFolder + L"setting.ini";
const std::string kNew = "[new]\r\n";
const std::string kOld = "[old]\r\n";

FileSystemError Failure(const char* what) {
  return FileSystemError(std::make_error_code(std::errc::io_error), what);
}

// One folder in memory and the ways its operations fail.
class FolderInMemory : public FileSystem {
 public:
  bool FileExists(const std::wstring& path) const override { return files.contains(path); }

  std::wstring MakeTemporaryFile(const std::wstring& folder) override {
    if (noTemporaryFile) throw Failure("folder not writable");
    const std::wstring path = folder + L"nim" + std::to_wstring(++temporaries) + L".tmp";
    files[path] = "";
    return path;
  }

  void Copy(const std::wstring& source, const std::wstring& target) override {
    steps.push_back(target == kTarget ? "copy in place" : "copy to temporary");
    if (target == kTarget && targetReadOnly) throw Failure("read-only");
    if (target != kTarget && copyFailsHalfWay) {
      files[target] = files.at(source).substr(0, 1);
      throw Failure("disk full");
    }
    files[target] = files.at(source);
  }

  void Replace(const std::wstring& target, const std::wstring& replacement) override {
    steps.push_back("replace");
    if (targetReadOnly || targetHeldAgainstReplace) throw Failure("cannot replace");
    files[target] = files.at(replacement);
    files.erase(replacement);
  }

  void Remove(const std::wstring& path) override {
    steps.push_back("remove");
    if (failingRemovals > 0) {
      --failingRemovals;
      throw Failure("held for a moment");
    }
    files.erase(path);
  }

  void WaitBeforeRetry() override { steps.push_back("wait"); }

  std::map<std::wstring, std::string> files{{kSource, kNew}, {kTarget, kOld}};
  bool noTemporaryFile = false;
  bool targetReadOnly = false;
  bool targetHeldAgainstReplace = false;  // open elsewhere, sharing writes but not deletion
  bool copyFailsHalfWay = false;
  int failingRemovals = 0;
  int temporaries = 0;
  std::vector<std::string> steps;
};

struct CopyCase {
  const char* name;
  void (*arrange)(FolderInMemory&);
  bool fails;
  std::string target;  // what setting.ini holds afterwards
  std::vector<std::string> steps;
  bool temporaryLeft = false;
};

const CopyCase kCases[] = {
    {"ReplacedThroughATemporaryFile", [](FolderInMemory&) {}, false, kNew,
     {"copy to temporary", "replace"}},
    {"MissingTargetCreatedByTheReplace", [](FolderInMemory& f) { f.files.erase(kTarget); }, false,
     kNew, {"copy to temporary", "replace"}},
    {"NoTemporaryFileCopiesInPlace", [](FolderInMemory& f) { f.noTemporaryFile = true; }, false,
     kNew, {"copy in place"}},
    {"TargetHeldAgainstReplacingCopiesInPlace",
     [](FolderInMemory& f) { f.targetHeldAgainstReplace = true; }, false, kNew,
     {"copy to temporary", "replace", "remove", "copy in place"}},
    {"ReadOnlyTargetFailsBothWays", [](FolderInMemory& f) { f.targetReadOnly = true; }, true, kOld,
     {"copy to temporary", "replace", "remove", "copy in place"}},
    {"ReadOnlyTargetWithoutTemporaryFileFails",
     [](FolderInMemory& f) {
       f.noTemporaryFile = true;
       f.targetReadOnly = true;
     },
     true, kOld, {"copy in place"}},
    {"FailedCopyToTheTemporaryFileFailsWithoutTouchingTheTarget",
     [](FolderInMemory& f) { f.copyFailsHalfWay = true; }, true, kOld,
     {"copy to temporary", "remove"}},
    {"RemovalTriedAgainAfterAPause",
     [](FolderInMemory& f) {
       f.targetHeldAgainstReplace = true;
       f.failingRemovals = 2;
     },
     false, kNew,
     {"copy to temporary", "replace", "remove", "wait", "remove", "wait", "remove", "copy in place"}},
    {"RemovalThatKeepsFailingIsGivenUpSilently",
     [](FolderInMemory& f) {
       f.copyFailsHalfWay = true;
       f.failingRemovals = 3;
     },
     true, kOld, {"copy to temporary", "remove", "wait", "remove", "wait", "remove"}, true},
};

void PrintTo(const CopyCase& c, std::ostream* out) { *out << c.name; }

class CopyOverTest : public testing::TestWithParam<CopyCase> {};

TEST_P(CopyOverTest, PutsTheFileInPlaceOrLeavesTheTargetAsItWas) {
  const CopyCase& c = GetParam();
  FolderInMemory folder;
  c.arrange(folder);

  if (c.fails) {
    EXPECT_THROW(CopyOverAtomically(folder, kSource, kTarget), FileSystemError);
  } else {
    EXPECT_NO_THROW(CopyOverAtomically(folder, kSource, kTarget));
  }
  EXPECT_EQ(folder.files.at(kTarget), c.target);
  EXPECT_EQ(folder.steps, c.steps);
  EXPECT_EQ(folder.files.size(), c.temporaryLeft ? 3u : 2u) << "the chosen file, setting.ini and "
                                                             "a temporary file only if its removal failed";
}

INSTANTIATE_TEST_SUITE_P(Outcomes, CopyOverTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<CopyCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace chooser
