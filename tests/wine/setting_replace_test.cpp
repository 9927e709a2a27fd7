// The chosen file put in place over user\setting.ini against the real platform: the new file
// keeps the old one's access control, and a setting.ini that another program holds open
// (sharing reads and writes, not deletion) is copied over in place.
#include <windows.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "chooser/logic/apply_setting.h"
#include "chooser/win/win32_file_system.h"
#include "common/win/handles.h"
#include "driver.h"

namespace chooser {
namespace {

// Each test begins with two small files of different content in a temporary folder, calls
// CopyOverAtomically once and then judges the result from outside: the target's bytes, its access
// list where that matters, and the names left in the folder. The helpers turn access lists and
// folder listings into plain strings, so that a mismatch can be compared and printed directly.
const std::string kNew = "[new]\r\nkey=1\r\n";
const std::string kOld = "[old]\r\n";

// The file's access control list in the security descriptor string format; empty if unread.
std::wstring AccessControlOf(const std::wstring& path) {
  DWORD size = 0;
  // With no buffer this call can only fail, but it reports the size needed; size stays 0 when the
  // file's security cannot be read at all, which the next check turns into an empty result.
  GetFileSecurityW(path.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &size);
  std::vector<BYTE> descriptor(size);
  if (size == 0 || !GetFileSecurityW(path.c_str(), DACL_SECURITY_INFORMATION, descriptor.data(),
                                     size, &size)) {
    return L"";
  }
  wchar_t* text = nullptr;
  if (!ConvertSecurityDescriptorToStringSecurityDescriptorW(
          descriptor.data(), SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text, nullptr)) {
    return L"";
  }
  // Copied first, because the text is memory the conversion allocated and LocalFree ends it.
  std::wstring result = text;
  LocalFree(text);
  return result;
}

// Access for the system and the current user only, nobody else.
bool RestrictToOwner(const std::wstring& path) {
  common::UniqueKernelHandle token;
  HANDLE raw = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw)) return false;
  token.reset(raw);
  // TokenUser fills in a TOKEN_USER followed by the SID it points to, so the buffer must outlive
  // the conversion below. A SID takes at most 68 bytes, so 256 are enough for both.
  BYTE buffer[256];
  DWORD length = 0;
  wchar_t* sid = nullptr;
  if (!GetTokenInformation(token.get(), TokenUser, buffer, sizeof buffer, &length) ||
      !ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &sid)) {
    return false;
  }
  // P keeps the folder's inheritable entries out of the list; the two entries give full access to
  // the system and to this SID, and whoever is not listed gets none.
  const std::wstring sddl = L"D:P(A;;FA;;;SY)(A;;FA;;;" + std::wstring(sid) + L")";
  LocalFree(sid);
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1,
                                                            &descriptor, nullptr)) {
    return false;
  }
  const bool set = SetFileSecurityW(path.c_str(), DACL_SECURITY_INFORMATION, descriptor) != FALSE;
  LocalFree(descriptor);
  return set;
}

std::vector<std::wstring> FilesIn(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found;
  // The folder must end with a separator, since the pattern is simply appended to it.
  HANDLE search = FindFirstFileW((folder + L"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.emplace_back(found.cFileName);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  // The search returns names in an order that depends on the file system; sorting makes the
  // comparison stable.
  std::sort(names.begin(), names.end());
  return names;
}

class SettingReplaceTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(driver::WriteFileBytes(Chosen(), kNew));
    ASSERT_TRUE(driver::WriteFileBytes(Active(), kOld));
  }

  std::wstring Chosen() const { return folder_.Sub(L"NICOLA-MS-IME-Kana-JIS-SpHe-Nor.ini"); }
  std::wstring Active() const { return folder_.Sub(L"setting.ini"); }
  // In the order FilesIn sorts them: capital N (78) comes before small s (115).
  std::vector<std::wstring> OnlyTheTwoFiles() const {
    return {L"NICOLA-MS-IME-Kana-JIS-SpHe-Nor.ini", L"setting.ini"};
  }

  driver::TempFolder folder_{L"user 設定"};
  Win32FileSystem files_;
};

TEST_F(SettingReplaceTest, TheNewFileKeepsTheAccessControlOfTheOldOne) {
  const std::wstring fresh = AccessControlOf(Active());
  ASSERT_TRUE(RestrictToOwner(Active()));
  const std::wstring restricted = AccessControlOf(Active());
  // Were both lists equal, a new file with merely default access would pass the last comparison
  // too. Two failed reads, both empty, also stop here.
  ASSERT_NE(restricted, fresh) << "the platform keeps no access control of its own here";

  CopyOverAtomically(files_, Chosen(), Active());

  EXPECT_EQ(driver::ReadFileBytes(Active()), kNew);
  EXPECT_EQ(AccessControlOf(Active()), restricted) << driver::ToUtf8(AccessControlOf(Active()));
  EXPECT_EQ(FilesIn(folder_.path()), OnlyTheTwoFiles());
}

TEST_F(SettingReplaceTest, ASettingIniHeldOpenAgainstReplacingIsCopiedOverInPlace) {
  // Without FILE_SHARE_DELETE, nothing can rename over or delete the file while this handle lives,
  // yet its content can still be written. The handle closes at the end of the test body, before
  // the fixture's folder goes.
  const common::UniqueKernelHandle held(CreateFileW(Active().c_str(), GENERIC_READ,
                                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_NE(held.get(), INVALID_HANDLE_VALUE);

  EXPECT_NO_THROW(CopyOverAtomically(files_, Chosen(), Active()));

  EXPECT_EQ(driver::ReadFileBytes(Active()), kNew);
  EXPECT_EQ(FilesIn(folder_.path()), OnlyTheTwoFiles()) << "the temporary file is removed";
}

}  // namespace
}  // namespace chooser
