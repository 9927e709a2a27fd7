#include "chooser/win/win32_file_system.h"

#include <windows.h>

#include <vector>

#include "chooser/win/last_error.h"
#include "common/win/handles.h"

namespace chooser {
namespace {

constexpr wchar_t kTemporaryPrefix[] = L"nim";
constexpr DWORD kRetryPauseMs = 100;

bool HasAttribute(DWORD attributes, DWORD attribute) { return (attributes & attribute) != 0; }

[[noreturn]] void Refuse(DWORD code, const char* reason) {
  throw FileSystemError(code, reason);
}

// A rename over the target: atomic, and refused while another process holds the target open
// without sharing. (ReplaceFileW is not used: Wine's leaves an "rf*.tmp" file beside a target
// that it cannot move, and deletes the old target before the new one is in place.)
void MoveIntoPlace(const std::wstring& target, const std::wstring& replacement) {
  if (!MoveFileExW(replacement.c_str(), target.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    ThrowLastError<FileSystemError>("MoveFileExW");
  }
}

// Refuses a target that is read-only or a folder before anything is touched, as Windows
// does; a program that Wine runs as root could write it all the same. True when the target
// exists.
bool RefuseReadOnly(const std::wstring& target) {
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) {
      ThrowLastError<FileSystemError>("GetFileAttributesW");
    }
    return false;
  }
  if (HasAttribute(attributes, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) {
    Refuse(ERROR_ACCESS_DENIED, "target is read-only or a folder");
  }
  return true;
}

// The renamed file keeps its own security descriptor, so the target's access control list
// (explicit entries, inherited ones and whether it inherits at all) goes onto it first.
void KeepAccessControl(const std::wstring& from, const std::wstring& to) {
  constexpr SECURITY_INFORMATION kWhat = DACL_SECURITY_INFORMATION;
  DWORD size = 0;
  GetFileSecurityW(from.c_str(), kWhat, nullptr, 0, &size);
  if (size == 0) ThrowLastError<FileSystemError>("GetFileSecurityW");
  std::vector<BYTE> descriptor(size);
  if (!GetFileSecurityW(from.c_str(), kWhat, descriptor.data(), size, &size) ||
      !SetFileSecurityW(to.c_str(), kWhat, descriptor.data())) {
    ThrowLastError<FileSystemError>("FileSecurity");
  }
}

}  // namespace

// GetFileAttributesW would describe a link itself; opening the path follows links, so a
// dangling link or a link to a folder is no file. Asking only for the attributes, the open
// shares with any program that holds the file, with sharing or without.
bool Win32FileSystem::FileExists(const std::wstring& path) const {
  const HANDLE opened = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (opened == INVALID_HANDLE_VALUE) return false;
  const common::UniqueKernelHandle file(opened);
  BY_HANDLE_FILE_INFORMATION information;
  return GetFileInformationByHandle(file.get(), &information) &&
         !HasAttribute(information.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring Win32FileSystem::MakeTemporaryFile(const std::wstring& folder) {
  wchar_t path[MAX_PATH];
  if (GetTempFileNameW(folder.c_str(), kTemporaryPrefix, 0, path) == 0) {
    ThrowLastError<FileSystemError>("GetTempFileNameW");
  }
  return path;
}

void Win32FileSystem::Copy(const std::wstring& source, const std::wstring& target) {
  RefuseReadOnly(target);
  if (!CopyFileW(source.c_str(), target.c_str(), FALSE)) {
    ThrowLastError<FileSystemError>("CopyFileW");
  }
}

void Win32FileSystem::Replace(const std::wstring& target, const std::wstring& replacement) {
  if (RefuseReadOnly(target)) KeepAccessControl(target, replacement);
  MoveIntoPlace(target, replacement);
}

void Win32FileSystem::Remove(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && HasAttribute(attributes, FILE_ATTRIBUTE_READONLY)) {
    SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);  // DeleteFileW reports
  }
  if (!DeleteFileW(path.c_str())) ThrowLastError<FileSystemError>("DeleteFileW");
}

void Win32FileSystem::WaitBeforeRetry() { Sleep(kRetryPauseMs); }

}  // namespace chooser
