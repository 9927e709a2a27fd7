// The programs' message box against the real platform, with the system's task dialog and, as on
// a system without one, with none: either way the same caption, text and one OK button.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "common/win/message_box.h"
#include "common/win/system_functions.h"
#include "tests/driver/driver.h"

namespace common {
namespace {

constexpr wchar_t kTitle[] = L"タイトル title";
constexpr wchar_t kText[] = L"本文 of the message";

// What a user sees of a message box, read from another thread while it shows.
struct SeenBox {
  std::wstring caption;
  std::vector<std::wstring> texts;
  std::vector<int> buttons;  // the IDs of the visible buttons
  bool closedByOk = false;
};

SeenBox ReadAndCloseTheBox() {
  SeenBox seen;
  const HWND box = driver::WaitForDialog(GetCurrentProcessId(), nullptr);
  if (!box) return seen;
  seen.caption = driver::Text(box);
  seen.texts = driver::DialogTexts(box);
  for (const HWND child : driver::Children(box)) {
    if (driver::ClassName(child) == L"Button" && IsWindowVisible(child)) seen.buttons.push_back(GetDlgCtrlID(child));
  }
  seen.closedByOk = driver::DismissDialog(box, IDOK);
  return seen;
}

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
    SeenBox seen;
    std::thread reader([&seen] { seen = ReadAndCloseTheBox(); });
    ShowMessageWith(c.taskDialog, nullptr, kTitle, kText);
    reader.join();

    EXPECT_EQ(seen.caption, kTitle);
    EXPECT_EQ(seen.texts, std::vector<std::wstring>{kText});
    EXPECT_EQ(seen.buttons, std::vector<int>{IDOK});
    EXPECT_TRUE(seen.closedByOk);
  }
}

}  // namespace
}  // namespace common
