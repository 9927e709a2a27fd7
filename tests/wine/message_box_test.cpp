// The programs' message box against the real platform, with the system's task dialog and, as on
// a system without one, with none: either way the same caption, text and one OK button.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/win/message_box.h"
#include "common/win/system_functions.h"
#include "tests/driver/driver.h"

namespace common {
namespace {

constexpr wchar_t kTitle[] = L"タイトル title";
constexpr wchar_t kText[] = L"本文 of the message";

TEST(MessageBoxTest, WithOrWithoutTheTaskDialogItShowsTheCaptionTheTextAndOk) {
  struct Case {
    const char* name;
    comctl::TaskDialogIndirectFunction* taskDialog;
  };
  const Case cases[] = {
      {"the task dialog", comctl::FindTaskDialogIndirect()},
      {"no task dialog", nullptr},
  };
  ASSERT_NE(cases[0].taskDialog, nullptr) << "the common controls have no task dialog";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto box = driver::ReadAndDismissTheNextBox();
    ShowMessageWith(c.taskDialog, nullptr, kTitle, kText);

    const std::optional<driver::SeenBox> seen = box.get();
    ASSERT_TRUE(seen) << "no box";
    EXPECT_EQ(seen->caption, kTitle);
    EXPECT_EQ(seen->texts, std::vector<std::wstring>{kText});
    EXPECT_EQ(seen->buttons, std::vector<int>{IDOK});
    EXPECT_TRUE(seen->closedByOk);
  }
}

}  // namespace
}  // namespace common
