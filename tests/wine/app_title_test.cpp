// The title taken from a program file's name, lower-cased by the platform: every cased
// letter after the first, not only A to Z.
#include <gtest/gtest.h>

#include "common/win/app_info.h"
#include "driver.h"

namespace common {
namespace {

struct TitleCase {
  const wchar_t* programPath;
  const wchar_t* title;
};

class PlatformTitleTest : public testing::TestWithParam<TitleCase> {};

TEST_P(PlatformTitleTest, LowerCasesEveryCasedLetterAfterTheFirst) {
  EXPECT_EQ(DefaultTitleOf(GetParam().programPath), GetParam().title)
      << driver::ToUtf8(DefaultTitleOf(GetParam().programPath));
}

INSTANTIATE_TEST_SUITE_P(
    Names, PlatformTitleTest,
    testing::Values(TitleCase{L"C:\\Tools\\NimbraChooser.exe", L"Nimbrachooser"},
                    TitleCase{L"C:\\Tools\\ÄRGER.exe", L"Ärger"},
                    TitleCase{L"C:\\Tools\\ÉCOLE.ÉTÉ.exe", L"École"},
                    TitleCase{L"C:\\Tools\\ＮＩＭＢＲＡ.exe", L"Ｎｉｍｂｒａ"},
                    TitleCase{L"C:\\Tools\\ΣΟΦΙΑ.exe", L"Σοφια"},
                    TitleCase{L"D:\\設定\\Nimbra設定ツール.exe", L"Nimbra設定ツール"}));

}  // namespace
}  // namespace common
