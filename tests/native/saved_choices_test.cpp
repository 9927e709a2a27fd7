#include "chooser/logic/saved_choices.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <stdexcept>
#include <utility>
#include <vector>

namespace chooser {
namespace {

const std::wstring kIniPath = L"C:\\親指 ツール\\VurazoDoruror.ini";

// An INI file in memory, with counters that let a test make one read or write fail.
struct FakeIniFile {
  bool exists = false;
  std::map<std::pair<std::wstring, std::wstring>, std::wstring> values;
  std::vector<std::wstring> reads;   // "section/key default"
  std::vector<std::wstring> writes;  // "section/key=value", successful ones only
  int writeAttempts = 0;
  int failingRead = 0;   // 1-based number of the read that throws; 0 for none
  int failingWrite = 0;  // 1-based number of the write that throws; 0 for none
  bool failOpen = false;
  int openStores = 0;
  std::vector<std::wstring> openedPaths;

  void Store(const std::wstring& key, const std::wstring& value) {
    exists = true;
    values[{L"Settings", key}] = value;
  }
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
    return file_.exists && found != file_.values.end() ? found->second : defaultValue;
  }

  void WriteString(const std::wstring& section, const std::wstring& key,
                   const std::wstring& value) override {
    if (++file_.writeAttempts == file_.failingWrite) {
      throw IniWriteError(std::make_error_code(std::errc::permission_denied), "read-only file");
    }
    file_.exists = true;
    file_.values[{section, key}] = value;
    file_.writes.push_back(section + L"/" + key + L"=" + value);
  }

 private:
  FakeIniFile& file_;
};

IniStoreFactory FactoryFor(FakeIniFile& file) {
  return [&file](const std::wstring& path) -> std::unique_ptr<IniStore> {
    if (file.failOpen) throw std::runtime_error("cannot open");
    file.openedPaths.push_back(path);
    return std::make_unique<FakeIniStore>(file);
  };
}

// What the window ends with after a restore: the form's first choices, changed by each select.
Selection Restore(FakeIniFile& file) {
  Selection selection = kFirstChoices;
  RestoreSelection(kIniPath, FactoryFor(file),
                   [&selection](int group, int choice) { selection[group - 1] = choice; });
  return selection;
}

std::vector<std::wstring> SavedValues(const Selection& selection) {
  FakeIniFile saved;
  SaveSelection(kIniPath, FactoryFor(saved), selection);
  std::vector<std::wstring> values;
  for (int group = 1; group <= kGroupCount; ++group) {
    values.push_back(saved.values[{L"Settings", L"Opt" + std::to_wstring(group)}]);
  }
  return values;
}

struct RestoreCase {
  const char* name;
  std::map<std::wstring, std::wstring> stored;  // empty: no file at all
  Selection selection;
  std::wstring settingFileName;
  std::vector<std::wstring> writtenBack;
};

void PrintTo(const RestoreCase& c, std::ostream* out) { *out << c.name; }

class RestoreCases : public ::testing::TestWithParam<RestoreCase> {};

TEST_P(RestoreCases, SelectNameAndWriteBack) {
  const RestoreCase& c = GetParam();
  FakeIniFile file;
  for (const auto& [key, value] : c.stored) file.Store(key, value);

  const Selection selection = Restore(file);

  EXPECT_EQ(selection, c.selection);
  EXPECT_EQ(SettingFileName(selection), c.settingFileName);
  EXPECT_EQ(SavedValues(selection), c.writtenBack);
  EXPECT_TRUE(file.writes.empty()) << "restoring must not write";
}

const std::vector<std::wstring> kAllOnes{L"1", L"1", L"1", L"1", L"1", L"1", L"1"};
const std::wstring kDefaultName = L"NICOLA-MS-IME-Romaji-JIS-SpHe-Nor.ini";
const std::wstring kExtendedName = L"NICOLAex-MS-IME-Romaji-JIS-SpHe-Nor.ini";
const std::vector<std::wstring> kOpt1Second{L"2", L"1", L"1", L"1", L"1", L"1", L"1"};

INSTANTIATE_TEST_SUITE_P(
    SavedChoices, RestoreCases,
    ::testing::Values(
        RestoreCase{"NoFile", {}, {1, 1, 1, 1, 1, 1, 1}, kDefaultName, kAllOnes},
        RestoreCase{"OnlyOpt3Is2",
                    {{L"Opt3", L"2"}},
                    {1, 1, 2, 1, 1, 1, 1},
                    L"NICOLA-MS-IME-Kana-JIS-SpHe-Nor.ini",
                    {L"1", L"1", L"2", L"1", L"1", L"1", L"1"}},
        RestoreCase{"Opt5Is2",
                    {{L"Opt5", L"2"}},
                    {1, 1, 1, 1, 2, 1, 1},
                    L"NICOLA-MS-IME-Romaji-JIS-MuHe-Nor.ini",
                    {L"1", L"1", L"1", L"1", L"2", L"1", L"1"}},
        RestoreCase{"Opt5Is3",
                    {{L"Opt5", L"3"}},
                    {1, 1, 1, 1, 3, 1, 1},
                    L"NICOLA-MS-IME-Romaji-JIS-MuSp-Nor.ini",
                    {L"1", L"1", L"1", L"1", L"3", L"1", L"1"}},
        RestoreCase{"Opt5IsX",
                    {{L"Opt5", L"x"}},
                    {1, 1, 1, 1, 3, 1, 1},
                    L"NICOLA-MS-IME-Romaji-JIS-MuSp-Nor.ini",
                    {L"1", L"1", L"1", L"1", L"3", L"1", L"1"}},
        RestoreCase{"Opt5IsEmpty",
                    {{L"Opt5", L""}},
                    {1, 1, 1, 1, 3, 1, 1},
                    L"NICOLA-MS-IME-Romaji-JIS-MuSp-Nor.ini",
                    {L"1", L"1", L"1", L"1", L"3", L"1", L"1"}},
        RestoreCase{
            "Opt1IsEmpty", {{L"Opt1", L""}}, {2, 1, 1, 1, 1, 1, 1}, kExtendedName, kOpt1Second},
        RestoreCase{
            "Opt1Is0", {{L"Opt1", L"0"}}, {2, 1, 1, 1, 1, 1, 1}, kExtendedName, kOpt1Second},
        RestoreCase{
            "Opt1Is01", {{L"Opt1", L"01"}}, {2, 1, 1, 1, 1, 1, 1}, kExtendedName, kOpt1Second},
        RestoreCase{
            "Opt1Is3", {{L"Opt1", L"3"}}, {2, 1, 1, 1, 1, 1, 1}, kExtendedName, kOpt1Second},
        RestoreCase{
            "Opt1IsOne", {{L"Opt1", L"one"}}, {2, 1, 1, 1, 1, 1, 1}, kExtendedName, kOpt1Second},
        RestoreCase{"Opt1IsFullWidthOne",
                    {{L"Opt1", L"１"}},
                    {2, 1, 1, 1, 1, 1, 1},
                    kExtendedName,
                    kOpt1Second},
        RestoreCase{"Opt7Is11",
                    {{L"Opt7", L"11"}},
                    {1, 1, 1, 1, 1, 1, 2},
                    L"NICOLA-MS-IME-Romaji-JIS-SpHe-Nor-Kakutei.ini",
                    {L"1", L"1", L"1", L"1", L"1", L"1", L"2"}},
        RestoreCase{"Opt6Is2",
                    {{L"Opt6", L"2"}},
                    {1, 1, 1, 1, 1, 2, 1},
                    kDefaultName,
                    {L"1", L"1", L"1", L"1", L"1", L"2", L"1"}},
        RestoreCase{"EveryLastChoice",
                    {{L"Opt1", L"2"},
                     {L"Opt2", L"2"},
                     {L"Opt3", L"2"},
                     {L"Opt4", L"2"},
                     {L"Opt5", L"3"},
                     {L"Opt6", L"2"},
                     {L"Opt7", L"2"}},
                    {2, 2, 2, 2, 3, 2, 2},
                    L"NICOLAex-Google-Kana-Fuj-MuSp-Nor-Kakutei.ini",
                    {L"2", L"2", L"2", L"2", L"3", L"2", L"2"}}),
    [](const ::testing::TestParamInfo<RestoreCase>& info) { return info.param.name; });

TEST(SavedChoices, FileLiesInTheProgramFolder) {
  EXPECT_EQ(SavedChoicesPath(L"C:\\親指 ツール\\"), kIniPath);
}

TEST(SavedChoices, RestoreReadsSettingsKeysInGroupOrderWithDefaultOne) {
  FakeIniFile file;
  std::vector<std::pair<int, int>> selects;
  RestoreSelection(kIniPath, FactoryFor(file),
                   [&selects](int group, int choice) { selects.emplace_back(group, choice); });

  EXPECT_EQ(file.openedPaths, std::vector<std::wstring>{kIniPath});
  EXPECT_EQ(file.reads,
            (std::vector<std::wstring>{L"Settings/Opt1 1", L"Settings/Opt2 1", L"Settings/Opt3 1",
                                       L"Settings/Opt4 1", L"Settings/Opt5 1", L"Settings/Opt6 1",
                                       L"Settings/Opt7 1"}));
  EXPECT_EQ(selects, (std::vector<std::pair<int, int>>{
                         {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}}));
  EXPECT_EQ(file.openStores, 0);
}

// Every key says "second choice" (Opt5: "2"), so each group restored so far shows.
FakeIniFile FileWithSecondChoices() {
  FakeIniFile file;
  for (int group = 1; group <= kGroupCount; ++group) file.Store(SavedChoiceKey(group), L"2");
  return file;
}

TEST(SavedChoices, FailureHalfWayThroughRestoreKeepsWhatWasRestored) {
  {
    SCOPED_TRACE("the fourth read throws");
    FakeIniFile file = FileWithSecondChoices();
    file.failingRead = 4;
    EXPECT_EQ(Restore(file), (Selection{2, 2, 2, 1, 1, 1, 1}));
    EXPECT_EQ(file.reads.size(), 4u);
    EXPECT_EQ(file.openStores, 0);
  }
  {
    SCOPED_TRACE("selecting group 3 throws");
    FakeIniFile file = FileWithSecondChoices();
    Selection selection = kFirstChoices;
    RestoreSelection(kIniPath, FactoryFor(file), [&selection](int group, int choice) {
      selection[group - 1] = choice;  // the radio button is checked, then its handler fails
      if (group == 3) throw std::runtime_error("click handler failed");
    });
    EXPECT_EQ(selection, (Selection{2, 2, 2, 1, 1, 1, 1}));
    EXPECT_EQ(file.reads.size(), 3u);
    EXPECT_EQ(file.openStores, 0);
  }
  {
    SCOPED_TRACE("the store cannot be opened");
    FakeIniFile file = FileWithSecondChoices();
    file.failOpen = true;
    EXPECT_EQ(Restore(file), kFirstChoices);
    EXPECT_TRUE(file.reads.empty());
  }
}

TEST(SavedChoices, SaveWritesTheSevenKeysInOrder) {
  FakeIniFile file;
  SaveSelection(kIniPath, FactoryFor(file), Selection{2, 1, 2, 1, 3, 2, 1});

  EXPECT_EQ(file.openedPaths, std::vector<std::wstring>{kIniPath});
  EXPECT_EQ(file.writes,
            (std::vector<std::wstring>{L"Settings/Opt1=2", L"Settings/Opt2=1", L"Settings/Opt3=2",
                                       L"Settings/Opt4=1", L"Settings/Opt5=3", L"Settings/Opt6=2",
                                       L"Settings/Opt7=1"}));
  EXPECT_EQ(file.openStores, 0);
}

TEST(SavedChoices, FailedWriteEndsTheSaveSilently) {
  FakeIniFile file;
  file.failingWrite = 3;
  SaveSelection(kIniPath, FactoryFor(file), Selection{2, 2, 2, 2, 2, 2, 2});

  EXPECT_EQ(file.writes, (std::vector<std::wstring>{L"Settings/Opt1=2", L"Settings/Opt2=2"}));
  EXPECT_EQ(file.writeAttempts, 3) << "no write after the failed one";
  EXPECT_EQ(file.openStores, 0);

  FakeIniFile unopenable;
  unopenable.failOpen = true;
  SaveSelection(kIniPath, FactoryFor(unopenable), kFirstChoices);
  EXPECT_FALSE(unopenable.exists);
}

}  // namespace
}  // namespace chooser
