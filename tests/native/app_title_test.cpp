#include <gtest/gtest.h>

#include <utility>

#include "common/logic/app_title.h"
#include "common/logic/ascii_text.h"

namespace common {
namespace {

using common::AsciiLowerCase;

TEST(DefaultApplicationTitle, TakesTheNameUpToItsFirstDotLowerCasedAfterTheFirstLetter) {
  const std::pair<const wchar_t*, const wchar_t*> kTitleOfPath[] = {
      {L"C:\\Tools\\nimbraCHOOSER.EXE", L"nimbrachooser"},
      {L"C:\\My.Tools\\Chooser.v2.exe", L"Chooser"},
      {L"D:\\設定\\Nimbra設定ツール.exe", L"Nimbra設定ツール"},
      {L"Quarnet.exe", L"Quarnet"},
      {L"C:\\Tools\\README", L"Readme"},
  };
  for (const auto& [path, title] : kTitleOfPath) {
    EXPECT_EQ(DefaultApplicationTitle(path, AsciiLowerCase), title);
  }
}

TEST(FolderOf, KeepsTheTrailingSeparatorSoNamesAppendDirectly) {
  EXPECT_EQ(FolderOf(L"C:\\Program Files\\Nimbra 設定\\NimbraChooser.exe"),
            L"C:\\Program Files\\Nimbra 設定\\");
  EXPECT_EQ(FolderOf(L"\\\\server\\share\\NimbraChooser.exe"), L"\\\\server\\share\\");
  EXPECT_EQ(FolderOf(L"NimbraChooser.exe"), L"");
}

}  // namespace
}  // namespace common
