#pragma once
#include <windows.h>

#include <system_error>

namespace chooser {

// Throws `Error` (a std::system_error) for the calling thread's last Win32 error, taken
// right after `operation` failed. A failure that set no error code still throws.
template <typename Error>
[[noreturn]] void ThrowLastError(const char* operation) {
  DWORD code = GetLastError();
  if (code == ERROR_SUCCESS) code = ERROR_GEN_FAILURE;
  throw Error(std::error_code(static_cast<int>(code), std::system_category()), operation);
}

}  // namespace chooser
