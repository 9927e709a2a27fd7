#include "chooser/win/profile_ini_store.h"

#include <windows.h>

#include <utility>

#include "common/win/last_error.h"

namespace chooser {
namespace {

constexpr std::size_t kFirstReadSize = 256;

// Windows will not open a read-only file for writing. Where the profile functions would
// write it anyway (Wine run by root ignores the attribute), refuse the write here as well.
void RefuseReadOnlyFile(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    throw IniWriteError(ERROR_ACCESS_DENIED, "read-only INI file");
  }
}

}  // namespace

ProfileIniStore::ProfileIniStore(std::wstring path) : path_(std::move(path)) {}

std::unique_ptr<IniStore> ProfileIniStore::Open(const std::wstring& path) {
  return std::make_unique<ProfileIniStore>(path);
}

std::wstring ProfileIniStore::ReadString(const std::wstring& section, const std::wstring& key,
                                         const std::wstring& defaultValue) const {
  std::wstring buffer(kFirstReadSize, L'\0');
  for (;;) {
    const DWORD length =
        GetPrivateProfileStringW(section.c_str(), key.c_str(), defaultValue.c_str(), buffer.data(),
                                 static_cast<DWORD>(buffer.size()), path_.c_str());
    // A value cut to fit comes back as size - 1 characters: read again with more room.
    if (length + 1 < buffer.size()) {
      buffer.resize(length);
      return buffer;
    }
    buffer.resize(buffer.size() * 2);
  }
}

void ProfileIniStore::WriteString(const std::wstring& section, const std::wstring& key,
                                  const std::wstring& value) {
  RefuseReadOnlyFile(path_);
  if (!WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(), path_.c_str())) {
    common::ThrowLastError<IniWriteError>("WritePrivateProfileStringW");
  }
}

}  // namespace chooser
