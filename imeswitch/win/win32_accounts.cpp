#include "imeswitch/win/win32_accounts.h"

#include <windows.h>
#include <sddl.h>

#include <cwchar>
#include <vector>

#include "common/win/handles.h"
#include "common/win/system_functions.h"

namespace imeswitch {
namespace {

void FreeSessionMemory(wchar_t* memory) { common::wtsapi::WTSFreeMemory(memory); }
// A text that WTSQuerySessionInformationW allocated, freed with WTSFreeMemory.
using UniqueSessionText = common::UniqueHandle<wchar_t*, FreeSessionMemory>;

// A text about this program's session; none when it cannot be read (also where Remote Desktop
// Services do not run).
std::optional<std::wstring> SessionText(WTS_INFO_CLASS what) {
  UniqueSessionText text;
  DWORD bytes = 0;
  if (!common::wtsapi::WTSQuerySessionInformationW(WTS_CURRENT_SERVER_HANDLE, WTS_CURRENT_SESSION,
                                                   what, text.put(), &bytes) ||
      !text) {
    return std::nullopt;
  }
  return std::wstring(text.get(), wcsnlen(text.get(), bytes / sizeof(wchar_t)));
}

std::optional<std::wstring> SidText(PSID sid) {
  common::UniqueLocalMemory<wchar_t*> text;
  if (!ConvertSidToStringSidW(sid, text.put())) return std::nullopt;
  return std::wstring(text.get());
}

std::optional<std::wstring> UserOfToken(HANDLE token) {
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  if (size == 0) return std::nullopt;
  std::vector<BYTE> user(size);
  if (!GetTokenInformation(token, TokenUser, user.data(), size, &size)) return std::nullopt;
  return SidText(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid);
}

}  // namespace

std::optional<AccountName> Win32AccountProbe::SessionUser() const {
  std::optional<std::wstring> user = SessionText(WTSUserName);
  std::optional<std::wstring> domain = SessionText(WTSDomainName);
  if (!user || user->empty() || !domain) return std::nullopt;  // no one signed in, or unreadable
  return AccountName{std::move(*domain), std::move(*user)};
}

std::optional<std::wstring> Win32AccountProbe::SidOf(const AccountName& account) const {
  const std::wstring name = account.Qualified();
  DWORD sidSize = 0;
  DWORD domainLength = 0;
  SID_NAME_USE use = SidTypeUnknown;
  // The first call only asks how large the two buffers must be.
  LookupAccountNameW(nullptr, name.c_str(), nullptr, &sidSize, nullptr, &domainLength, &use);
  if (sidSize == 0) return std::nullopt;
  std::vector<BYTE> sid(sidSize);
  std::vector<wchar_t> domain(domainLength + 1);
  domainLength = static_cast<DWORD>(domain.size());
  if (!LookupAccountNameW(nullptr, name.c_str(), sid.data(), &sidSize, domain.data(), &domainLength,
                          &use)) {
    return std::nullopt;
  }
  return SidText(sid.data());
}

// The program's own process token opens for it without any privilege.
std::optional<std::wstring> Win32AccountProbe::OwnUser() const {
  common::UniqueKernelHandle token;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.put())) return std::nullopt;
  return UserOfToken(token.get());
}

bool Win32AccountProbe::HiveOpens(const std::wstring& sid) const {
  common::UniqueKey key;
  return !sid.empty() && RegOpenKeyExW(HKEY_USERS, sid.c_str(), 0, KEY_READ, key.put()) == ERROR_SUCCESS;
}

}  // namespace imeswitch
