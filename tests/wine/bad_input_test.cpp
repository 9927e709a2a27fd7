// Bad input and faults: damaged or unusual saved choices, empty and huge setting files, a
// setting.ini held by another process and a deep program folder. Each case checks what the
// user sees, that the program neither crashes nor hangs (its window opens and it ends with exit
// code 0), and that no data is lost or half-written.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "chooser_fixture.h"
#include "common/win/handles.h"

namespace bad_input {
namespace {

using namespace driver;
using chooser_tests::ChooserWindowTest;
using chooser_tests::kDefaultName;

// ---- Helpers ---------------------------------------------------------------------------

// The text as UTF-16LE bytes, after the byte-order mark FF FE.
std::string Utf16WithBom(std::wstring_view text) {
  std::string bytes("\xFF\xFE", 2);
  for (const wchar_t c : text) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>((c >> 8) & 0xFF);
  }
  return bytes;
}

// Reproducible bytes of every value, NUL included.
std::string Pattern(std::size_t size, std::uint32_t seed) {
  std::string bytes(size, '\0');
  for (char& b : bytes) {
    seed = seed * 1664525u + 1013904223u;
    b = static_cast<char>(seed >> 24);
  }
  return bytes;
}

// A value as the profile functions read it, however long; "<missing>" when there is none.
std::wstring IniRead(const std::wstring& path, const wchar_t* section, const wchar_t* key) {
  std::wstring value(1 << 16, L'\0');
  const DWORD length = GetPrivateProfileStringW(section, key, L"<missing>", value.data(),
                                                static_cast<DWORD>(value.size()), path.c_str());
  value.resize(length);
  return value;
}

std::wstring CopyError(const std::wstring& chosen, const std::wstring& active) {
  return L"エラー：Copy " + chosen + L" " + active +
         L"\r\n書き込み権限がないことが考えられます\r\n手動でコピーすると改善する可能性があります";
}
std::wstring NotFound(const std::wstring& path) {
  return L"エラー：" + path + L"がみつかりません\r\n";
}

constexpr wchar_t kStartButton[] = L"反映/Nimbra起動(&S)";
constexpr wchar_t kFirstPrompt[] = L"選択肢を選び、[反映/起動/再起動(S)]をクリックしてください";

class BadInputChooserTest : public ChooserWindowTest {
 protected:
  HWND Message(DWORD timeoutMs = 5000) const { return WaitForDialog(program_->pid(), window_, timeoutMs); }
  std::wstring Prompt() const { return Text(Control(chooser::kLbPrompt)); }
  void ClickStart() { Click(FindChild(window_, L"Button", kStartButton)); }
  std::wstring UserFolder() const { return folder_.Sub(L"user\\"); }
  std::wstring Chosen() const { return UserFolder() + kDefaultName; }
  const std::vector<std::wstring> kOnlyTheTwoFiles{kDefaultName, L"setting.ini"};
};

// ---- The saved choices file ------------------------------------------------------------

enum class Planted { kFile, kReadOnlyFile, kFolder };

struct KeptValue {
  const wchar_t* section;
  const wchar_t* key;
  std::wstring value;
};

struct IniCase {
  const char* name;
  Planted planted;
  std::string bytes;          // of the file, or of a file inside the folder
  const wchar_t* shownName;   // the restored selection, as the window shows it
  // Writable cases: Opt1..Opt7 as the close saves them (the test picks Google, so Opt2 is 2),
  // and foreign values that must survive. Otherwise the file must stay byte for byte.
  const wchar_t* saved;
  std::vector<KeptValue> kept;
};

void PrintTo(const IniCase& c, std::ostream* out) { *out << c.name; }

const std::wstring kTenKilobytes = [] {
  std::wstring value;
  for (int i = 0; value.size() < 10 * 1024; ++i) value += L"x" + std::to_wstring(i) + L";";
  return value;
}();

std::string Ascii(const std::wstring& text) { return std::string(text.begin(), text.end()); }

const IniCase kIniCases[] = {
    // Windows' profile functions read and write a file that starts with FF FE as UTF-16LE, and
    // so does Wine: the choices come back and Japanese in a foreign key survives the close.
    {"Utf16WithBom", Planted::kFile,
     Utf16WithBom(L"[Settings]\r\nOpt1=2\r\nOpt3=2\r\nOpt7=2\r\n[Other]\r\nNote=日本語のメモ\r\n"),
     L"NICOLAex-MS-IME-Kana-JIS-SpHe-Nor-Kakutei.ini", L"2221112",
     {{L"Other", L"Note", L"日本語のメモ"}}},
    // No section can be found in the junk: every first choice. The profile functions own the
    // junk's bytes when they rewrite the file (Wine drops its NUL bytes and mends its line
    // ends); the section after it and the saved choices must come through whole.
    {"BinaryJunk", Planted::kFile, Pattern(4096, 7) + "\r\n[Other]\r\nKeep=me\r\n", kDefaultName,
     L"1211111", {{L"Other", L"Keep", L"me"}}},
    // Read whole: "1" followed by 10 KB is not "1"; a foreign 10 KB value is kept.
    {"TenKilobyteValue", Planted::kFile,
     "[Settings]\r\nOpt3=1" + Ascii(kTenKilobytes) + "\r\nBig=" + Ascii(kTenKilobytes) + "\r\n",
     L"NICOLA-MS-IME-Kana-JIS-SpHe-Nor.ini", L"1221111", {{L"Settings", L"Big", kTenKilobytes}}},
    // Section names are matched without regard to letter case.
    {"LowerCaseSection", Planted::kFile, "[settings]\r\nOpt3=2\r\nOpt4=2\r\nKeep=me\r\n",
     L"NICOLA-MS-IME-Kana-Fuj-SpHe-Nor.ini", L"1222111", {{L"settings", L"Keep", L"me"}}},
    // The profile functions drop blanks around a value and the quotes around it: " 2" and
    // "\"2\"" are "2", which is the second choice of group 5 (anything else is the third).
    {"BlankAroundValues", Planted::kFile, "[Settings]\r\nOpt1= 1 \r\nOpt5= 2\r\n",
     L"NICOLA-MS-IME-Romaji-JIS-MuHe-Nor.ini", L"1211211", {}},
    {"QuotedValues", Planted::kFile, "[Settings]\r\nOpt1=\"1\"\r\nOpt5=\"2\"\r\n",
     L"NICOLA-MS-IME-Romaji-JIS-MuHe-Nor.ini", L"1211211", {}},
    {"FolderOfThatName", Planted::kFolder, "[Settings]\r\nOpt3=2\r\n", kDefaultName, nullptr, {}},
    {"ReadOnlyFile", Planted::kReadOnlyFile, "[Settings]\r\nOpt3=2\r\n; mine\r\n",
     L"NICOLA-MS-IME-Kana-JIS-SpHe-Nor.ini", nullptr, {}},
};

class BadInputIniTest : public ChooserWindowTest, public testing::WithParamInterface<IniCase> {};

TEST_P(BadInputIniTest, OpensWithTheRestoredChoicesAndClosesWithoutLosingData) {
  const IniCase& c = GetParam();
  const std::wstring inside = Ini() + L"\\keep.txt";
  switch (c.planted) {
    case Planted::kFolder:
      ASSERT_TRUE(WriteFileBytes(inside, c.bytes));
      break;
    case Planted::kReadOnlyFile:
      ASSERT_TRUE(WriteFileBytes(Ini(), c.bytes));
      ASSERT_TRUE(SetFileAttributesW(Ini().c_str(), FILE_ATTRIBUTE_READONLY));
      break;
    case Planted::kFile:
      ASSERT_TRUE(WriteFileBytes(Ini(), c.bytes));
      break;
  }

  Start();
  EXPECT_EQ(FileName(), c.shownName) << ToUtf8(FileName());
  // A change, so that the close has something to write.
  std::wstring googled = c.shownName;
  googled.replace(googled.find(L"-MS-IME-"), 8, L"-Google-");
  Click(Radio(L"Google日本語入力"));
  ASSERT_TRUE(FileNameBecomes(googled)) << ToUtf8(FileName());
  driver::Close(window_);
  ExpectEndsNormally();

  if (c.planted == Planted::kFolder) {
    EXPECT_TRUE(FolderExists(Ini()));
    EXPECT_EQ(ReadFileBytes(inside), c.bytes);
  } else if (c.planted == Planted::kReadOnlyFile) {
    EXPECT_EQ(ReadFileBytes(Ini()), c.bytes);
  } else {
    for (int group = 1; group <= 7; ++group) {
      const std::wstring key = L"Opt" + std::to_wstring(group);
      EXPECT_EQ(IniRead(Ini(), L"Settings", key.c_str()), std::wstring(1, c.saved[group - 1])) << group;
    }
    for (const KeptValue& k : c.kept) {
      EXPECT_TRUE(IniRead(Ini(), k.section, k.key) == k.value) << ToUtf8(k.key) << " was not kept";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BadInput, BadInputIniTest, testing::ValuesIn(kIniCases),
                         [](const testing::TestParamInfo<IniCase>& info) { return std::string(info.param.name); });

// ---- Setting files of unusual size, and a setting.ini held by another process ---------

struct SettingFileCase {
  const char* name;
  std::size_t size;
};

class BadInputSettingFileTest : public BadInputChooserTest,
                                public testing::WithParamInterface<SettingFileCase> {};

TEST_P(BadInputSettingFileTest, IsCopiedByteForByteAndNimbraStarts) {
  const std::string chosen = Pattern(GetParam().size, 11);
  MakeUserFolder(kDefaultName, chosen);
  InstallStandIn(folder_.path());
  Start();
  ClickStart();
  ExpectEndsNormally();
  const auto copied = ReadFileBytes(SettingIni());
  ASSERT_TRUE(copied.has_value());
  EXPECT_EQ(copied->size(), chosen.size());
  EXPECT_TRUE(*copied == chosen) << "setting.ini differs from the chosen file";
  EXPECT_EQ(FilesIn(UserFolder()), kOnlyTheTwoFiles) << "a temporary file was left";
  EXPECT_TRUE(WaitUntil([&] { return !ReadStandInReport(folder_.path()).empty(); }));
}

INSTANTIATE_TEST_SUITE_P(BadInput, BadInputSettingFileTest,
                         testing::Values(SettingFileCase{"ZeroBytes", 0},
                                         SettingFileCase{"TenMegabytes", 10u << 20}),
                         [](const testing::TestParamInfo<SettingFileCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(BadInputChooserTest, SettingIniHeldWithoutSharingGivesTheCopyErrorAndASecondClickWorks) {
  const std::string chosen = "; chosen\r\nA=1\r\n";
  MakeUserFolder(kDefaultName, chosen);
  const auto before = ReadFileBytes(SettingIni());
  InstallStandIn(folder_.path());
  common::UniqueKernelHandle held(CreateFileW(SettingIni().c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_NE(held.get(), INVALID_HANDLE_VALUE);
  Start();

  ClickStart();
  HWND message = Message();
  ASSERT_NE(message, nullptr);
  EXPECT_TRUE(Contains(AllTexts(message), CopyError(Chosen(), SettingIni()))) << ToUtf8(AllTexts(message));
  EXPECT_TRUE(DismissDialog(message, IDOK));
  EXPECT_TRUE(program_->Running());
  EXPECT_EQ(Prompt(), kFirstPrompt);
  EXPECT_EQ(FilesIn(UserFolder()), kOnlyTheTwoFiles) << "a temporary file was left";
  EXPECT_TRUE(ReadStandInReport(folder_.path()).empty()) << "Nimbra must not start";
  held.reset();
  EXPECT_EQ(ReadFileBytes(SettingIni()), before);

  ClickStart();
  ExpectEndsNormally();
  EXPECT_EQ(ReadFileBytes(SettingIni()), chosen);
  EXPECT_EQ(FilesIn(UserFolder()), kOnlyTheTwoFiles);
}

// ---- A program folder of 200 and more characters ---------------------------------------

// A path as the long-path form, which every file function takes beyond MAX_PATH.
std::wstring Long(const std::wstring& path) { return L"\\\\?\\" + path; }

// Nested folders below `root` up to a folder path of exactly `length` characters (with its
// trailing backslash); empty when they cannot be made.
std::wstring MakeDeepFolder(const std::wstring& root, std::size_t length) {
  std::wstring path = root;
  while (path.size() < length) {
    std::size_t part = std::min<std::size_t>(length - path.size() - 1, 60);
    if (length - path.size() - part - 1 == 1) --part;  // leave room for one more name
    path += std::wstring(part, L'd') + L'\\';
    if (!CreateDirectoryW(Long(path).c_str(), nullptr)) return L"";
  }
  return path;
}

// Plain Windows paths end at MAX_PATH (260 characters). From a folder of 219 characters on,
// the chosen file's path crosses it; at 242 the exe's path is 259 and user\ is longer than
// GetTempFileNameW takes (246). Wine allows all of it and the apply succeeds; Windows may
// report the file as not found or the copy as failed instead. Whichever outcome the platform
// gives, it must be one of the apply's own, with setting.ini as that outcome leaves it.
class BadInputDeepFolderTest : public BadInputChooserTest,
                               public testing::WithParamInterface<std::size_t> {
 protected:
  // The folder's own clean-up takes no long paths on Windows: the deep part goes here.
  void TearDown() override {
    program_.reset();
    EndProgramsIn(folder_.path());
    RemoveTree(Long(folder_.path() + L"d"));
  }
};

TEST_P(BadInputDeepFolderTest, ApplyEndsInAKnownOutcomeWithNothingLost) {
  ASSERT_GT(GetParam(), folder_.path().size() + 70);
  const std::wstring root = folder_.path() + L"d";
  ASSERT_TRUE(CreateDirectoryW(Long(root).c_str(), nullptr));
  const std::wstring deep = MakeDeepFolder(root + L"\\", GetParam());
  ASSERT_EQ(deep.size(), GetParam());
  exe_ = deep + L"NimbraChooser.exe";
  ASSERT_TRUE(CopyFileW(Long(DistDir() + L"NimbraChooser.exe").c_str(), Long(exe_).c_str(), FALSE));
  const std::wstring chosenPath = deep + L"user\\" + kDefaultName;
  const std::wstring active = deep + L"user\\setting.ini";
  const std::string chosen = "; chosen in a deep folder\r\n";
  const std::string before = "; the setting before\r\n";
  ASSERT_TRUE(WriteFileBytes(Long(chosenPath), chosen));
  ASSERT_TRUE(WriteFileBytes(Long(active), before));
  InstallStandIn(Long(deep));

  Start();
  EXPECT_EQ(FileName(), kDefaultName);
  ClickStart();
  HWND message = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (message = Message(0)) != nullptr || !program_->Running(); }))
      << "neither a message nor the close";

  const auto setting = ReadFileBytes(Long(active));
  EXPECT_EQ(FilesIn(Long(deep + L"user\\")), kOnlyTheTwoFiles) << "a temporary file was left";
  if (message == nullptr) {
    std::printf("    folder of %zu characters: applied, Nimbra started\n", GetParam());
    ExpectEndsNormally();
    EXPECT_EQ(setting, chosen);
    return;
  }
  const std::wstring texts = AllTexts(message);
  if (Contains(texts, CopyError(chosenPath, active)) || Contains(texts, NotFound(chosenPath))) {
    std::printf("    folder of %zu characters: %s\n", GetParam(),
                Contains(texts, NotFound(chosenPath)) ? "chosen file not found" : "copy error");
    EXPECT_EQ(setting, before);
    EXPECT_EQ(Prompt(), kFirstPrompt);
  } else if (Contains(texts, NotFound(deep + L"Nimbra.exe"))) {
    std::printf("    folder of %zu characters: applied, Nimbra.exe not found\n", GetParam());
    EXPECT_EQ(setting, chosen);
  } else {
    ADD_FAILURE() << "unexpected message: " << ToUtf8(texts);
  }
  EXPECT_TRUE(DismissDialog(message, IDOK));
  EXPECT_TRUE(program_->Running()) << "the window stays open after a message";
  driver::Close(window_);
  ExpectEndsNormally();
}

INSTANTIATE_TEST_SUITE_P(BadInput, BadInputDeepFolderTest, testing::Values(200u, 230u, 242u),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                           return "Folder" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace bad_input
