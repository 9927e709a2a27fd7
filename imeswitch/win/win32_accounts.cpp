#include "imeswitch/win/win32_accounts.h"

#include <windows.h>
#include <sddl.h>

#include <vector>

#include "common/win/handles.h"

namespace imeswitch {
namespace {

std::optional<std::wstring> UserOfToken(HANDLE token) {
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  if (size == 0) return std::nullopt;
  std::vector<BYTE> user(size);
  wchar_t* text = nullptr;
  if (!GetTokenInformation(token, TokenUser, user.data(), size, &size) ||
      !ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid, &text)) {
    return std::nullopt;
  }
  const common::UniqueLocalMemory<wchar_t*> owned(text);
  return std::wstring(owned.get());
}

std::optional<std::wstring> UserOfProcessHandle(HANDLE process) {
  HANDLE token = nullptr;
  if (!OpenProcessToken(process, TOKEN_QUERY, &token)) return std::nullopt;
  const common::UniqueKernelHandle owned(token);
  return UserOfToken(owned.get());
}

}  // namespace

std::optional<std::uint32_t> Win32AccountProbe::ShellProcessId() const {
  HWND shell = GetShellWindow();
  DWORD processId = 0;
  if (!shell || !GetWindowThreadProcessId(shell, &processId) || processId == 0) return std::nullopt;
  return processId;
}

std::optional<std::wstring> Win32AccountProbe::UserOfProcess(std::uint32_t processId) const {
  const common::UniqueKernelHandle process(
      OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
  if (!process) return std::nullopt;
  return UserOfProcessHandle(process.get());
}

std::optional<std::wstring> Win32AccountProbe::OwnUser() const {
  return UserOfProcessHandle(GetCurrentProcess());
}

}  // namespace imeswitch
