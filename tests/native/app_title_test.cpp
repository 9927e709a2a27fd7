#include <gtest/gtest.h>

#include "common/logic/app_title.h"

namespace common {
namespace {

struct TitleCase {
  const wchar_t* programPath;
  const wchar_t* title;
};

class DefaultTitleTest : public testing::TestWithParam<TitleCase> {};

TEST_P(DefaultTitleTest, TakesTheNameUpToItsFirstDotLowerCasedAfterTheFirstLetter) {
  EXPECT_EQ(DefaultApplicationTitle(GetParam().programPath), GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(
    Names, DefaultTitleTest,
    testing::Values(TitleCase{L"C:\\Tools\\nimbraCHOOSER.EXE", L"nimbrachooser"},
                    TitleCase{L"C:\\My.Tools\\Chooser.v2.exe", L"Chooser"},
                    TitleCase{L"D:\\設定\\Nimbra設定ツール.exe", L"Nimbra設定ツール"},
                    TitleCase{L"Quarnet.exe", L"Quarnet"},
                    TitleCase{L"C:\\Tools\\README", L"Readme"}));

TEST(FolderOf, KeepsTheTrailingSeparatorSoNamesAppendDirectly) {
  EXPECT_EQ(FolderOf(L"C:\\Program Files\\Nimbra 設定\\NimbraChooser.exe"),
            L"C:\\Program Files\\Nimbra 設定\\");
  EXPECT_EQ(FolderOf(L"\\\\server\\share\\NimbraChooser.exe"), L"\\\\server\\share\\");
  EXPECT_EQ(FolderOf(L"NimbraChooser.exe"), L"");
}

}  // namespace
}  // namespace common
