#include "imeswitch/win/win32_accounts.h"

#include <windows.h>
#include <sddl.h>

#include <cwchar>
#include <span>
#include <vector>

#include "common/win/handles.h"
#include "common/win/system_functions.h"

namespace imeswitch {
namespace {

namespace wtsapi = common::wtsapi;

void FreeSessionMemory(wchar_t* memory) { wtsapi::WTSFreeMemory(memory); }
// A text that WTSQuerySessionInformationW allocated, freed with WTSFreeMemory.
using UniqueSessionText = common::UniqueHandle<wchar_t*, FreeSessionMemory>;

// A text about this program's session; none when it cannot be read (also where Remote Desktop
// Services do not run).
std::optional<std::wstring> SessionText(WTS_INFO_CLASS what) {
  UniqueSessionText text;
  DWORD bytes = 0;
  if (!wtsapi::WTSQuerySessionInformationW(WTS_CURRENT_SERVER_HANDLE, WTS_CURRENT_SESSION, what,
                                           text.put(), &bytes) ||
      !text) {
    return std::nullopt;
  }
  return std::wstring(text.get(), wcsnlen(text.get(), bytes / sizeof(wchar_t)));
}

// The processes of one session with their users, as WTSEnumerateProcessesExW lists them at
// level 1 (WTS_PROCESS_INFO_EXW); an administrator sees every user's processes there, with no
// privilege to enable. The list is freed with WTSFreeMemoryExW, which memory of that level needs.
class SessionProcesses {
 public:
  explicit SessionProcesses(DWORD session) {
    DWORD level = 1;
    LPWSTR list = nullptr;
    if (wtsapi::WTSEnumerateProcessesExW(WTS_CURRENT_SERVER_HANDLE, &level, session, &list, &count_)) {
      processes_ = reinterpret_cast<wtsapi::WTS_PROCESS_INFO_EXW*>(list);
    }
    if (!processes_) count_ = 0;
  }
  SessionProcesses(const SessionProcesses&) = delete;
  SessionProcesses& operator=(const SessionProcesses&) = delete;
  ~SessionProcesses() {
    if (processes_) wtsapi::WTSFreeMemoryExW(wtsapi::WTSTypeProcessInfoLevel1, processes_, count_);
  }
  std::span<const wtsapi::WTS_PROCESS_INFO_EXW> All() const { return {processes_, count_}; }

 private:
  wtsapi::WTS_PROCESS_INFO_EXW* processes_ = nullptr;
  DWORD count_ = 0;
};

std::optional<std::wstring> SidText(PSID sid) {
  common::UniqueLocalMemory<wchar_t*> text;
  if (!ConvertSidToStringSidW(sid, text.put())) return std::nullopt;
  return std::wstring(text.get());
}

// This program's own TOKEN_USER; empty when it cannot be read. The program's own process token
// opens for it without any privilege.
std::vector<BYTE> OwnTokenUser() {
  common::UniqueKernelHandle token;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.put())) return {};
  DWORD size = 0;
  GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
  if (size == 0) return {};
  std::vector<BYTE> user(size);
  if (!GetTokenInformation(token.get(), TokenUser, user.data(), size, &size)) return {};
  return user;
}

PSID SidOfTokenUser(std::vector<BYTE>& tokenUser) {
  return reinterpret_cast<TOKEN_USER*>(tokenUser.data())->User.Sid;
}

std::wstring UpToNull(const std::vector<wchar_t>& buffer) {
  return std::wstring(buffer.data(), wcsnlen(buffer.data(), buffer.size()));
}

}  // namespace

std::optional<std::wstring> Win32AccountProbe::ShellUser() const {
  const HWND shellWindow = GetShellWindow();  // none where no shell runs
  DWORD shell = 0;
  if (!shellWindow || !GetWindowThreadProcessId(shellWindow, &shell)) return std::nullopt;
  DWORD session = 0;
  if (!ProcessIdToSessionId(GetCurrentProcessId(), &session)) return std::nullopt;
  const SessionProcesses processes(session);
  for (const wtsapi::WTS_PROCESS_INFO_EXW& process : processes.All()) {
    if (process.ProcessId != shell) continue;
    // The list may give a process no user.
    if (!process.pUserSid || !IsValidSid(process.pUserSid)) return std::nullopt;
    return SidText(process.pUserSid);
  }
  return std::nullopt;
}

std::optional<AccountName> Win32AccountProbe::SessionUser() const {
  std::optional<std::wstring> user = SessionText(WTSUserName);
  std::optional<std::wstring> domain = SessionText(WTSDomainName);
  if (!user || user->empty() || !domain) return std::nullopt;  // no one signed in, or unreadable
  return AccountName{std::move(*domain), std::move(*user)};
}

std::optional<FoundAccount> Win32AccountProbe::Find(const AccountName& account) const {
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
  std::optional<std::wstring> text = SidText(sid.data());
  if (!text) return std::nullopt;
  return FoundAccount{std::move(*text), use == SidTypeUser};
}

std::optional<std::wstring> Win32AccountProbe::OwnUser() const {
  std::vector<BYTE> user = OwnTokenUser();
  if (user.empty()) return std::nullopt;
  return SidText(SidOfTokenUser(user));
}

std::optional<AccountName> Win32AccountProbe::OwnName() const {
  std::vector<BYTE> user = OwnTokenUser();
  if (user.empty()) return std::nullopt;
  const PSID sid = SidOfTokenUser(user);
  DWORD nameLength = 0;
  DWORD domainLength = 0;
  SID_NAME_USE use = SidTypeUnknown;
  // The first call only asks how large the two buffers must be, terminating nulls included.
  LookupAccountSidW(nullptr, sid, nullptr, &nameLength, nullptr, &domainLength, &use);
  if (nameLength == 0) return std::nullopt;
  std::vector<wchar_t> name(nameLength + 1);
  std::vector<wchar_t> domain(domainLength + 1);
  nameLength = static_cast<DWORD>(name.size());
  domainLength = static_cast<DWORD>(domain.size());
  if (!LookupAccountSidW(nullptr, sid, name.data(), &nameLength, domain.data(), &domainLength, &use)) {
    return std::nullopt;
  }
  return AccountName{UpToNull(domain), UpToNull(name)};
}

bool Win32AccountProbe::HiveOpens(const std::wstring& sid) const {
  common::UniqueKey key;
  return !sid.empty() && RegOpenKeyExW(HKEY_USERS, sid.c_str(), 0, KEY_READ, key.put()) == ERROR_SUCCESS;
}

bool Win32AccountProbe::SameName(std::wstring_view a, std::wstring_view b) const {
  return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                              static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace imeswitch
