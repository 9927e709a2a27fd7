// The existence test of the chosen file and of Nimbra.exe against the real platform. It opens
// the path to follow links; a file that another program holds without any sharing must
// still count as there.
#include <windows.h>

#include <gtest/gtest.h>

#include "chooser/win/win32_file_system.h"
#include "common/win/handles.h"
#include "driver.h"

namespace chooser {
namespace {

TEST(FileExistsTest, AFileHeldWithoutSharingIsStillThere) {
  driver::TempFolder folder(L"exists");
  const std::wstring path = folder.Sub(L"Nimbra.exe");
  ASSERT_TRUE(driver::WriteFileBytes(path, "MZ"));
  const common::UniqueKernelHandle held(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                                    nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_NE(held.get(), INVALID_HANDLE_VALUE);

  EXPECT_TRUE(Win32FileSystem().FileExists(path));
}

}  // namespace
}  // namespace chooser
