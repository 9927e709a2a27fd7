#pragma once
#include <windows.h>

namespace common {

// Throws `Error` (a common::SystemFailure) for the calling thread's last Win32 error, taken
// right after `operation` failed. A failure that set no error code still throws.
template <typename Error>
[[noreturn]] void ThrowLastError(const char* operation) {
  DWORD code = GetLastError();
  if (code == ERROR_SUCCESS) code = ERROR_GEN_FAILURE;
  throw Error(code, operation);
}

}  // namespace common
