// The search for DLLs restricted in this process as each program's start restricts it.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "common/logic/app_title.h"
#include "common/win/system_library.h"
#include "tests/driver/driver.h"

namespace common {
namespace {

std::wstring FolderOfModule(HMODULE module) {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
  return FolderOf(std::wstring(path, length));
}

// Wine, as Windows 8 and later, has SetDefaultDllDirectories: the search becomes System32
// alone, which lets an administrator's program start, and a DLL loaded later comes from where
// kernel32 came from.
TEST(RestrictDllSearchToSystem, MakesTheSearchSystem32AloneOnceForTheProcess) {
  EXPECT_EQ(RestrictDllSearchToSystem(), DllSearch::SystemOnly);
  EXPECT_EQ(RestrictDllSearchToSystem(), DllSearch::SystemOnly) << "a second call";
  EXPECT_TRUE(MayStart(Rights::Administrator, RestrictDllSearchToSystem()));

  const HMODULE sessions = LoadSystemLibrary(L"wtsapi32.dll");
  ASSERT_NE(sessions, nullptr);
  EXPECT_EQ(driver::ToUtf8(FolderOfModule(sessions)),
            driver::ToUtf8(FolderOfModule(GetModuleHandleW(L"kernel32.dll"))));
}

}  // namespace
}  // namespace common
