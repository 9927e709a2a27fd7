#include "common/win/failure_text.h"

#include <iterator>

#include "common/logic/failure.h"

namespace common {
namespace {

// FormatMessageW's text without the line break and blanks that end it; empty when it has none.
std::wstring SystemMessage(DWORD code) {
  if (code == ERROR_SUCCESS) return {};
  wchar_t buffer[512];
  const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                      nullptr, code, 0, buffer, std::size(buffer), nullptr);
  std::wstring message(buffer, length);
  message.erase(message.find_last_not_of(L"\r\n ") + 1);
  return message;
}

}  // namespace

std::wstring FailureText(const wchar_t* text, DWORD systemError) {
  const std::wstring systemMessage = SystemMessage(systemError);
  if (systemMessage.empty()) return text;
  return text + (L"\r\n" + systemMessage);
}

std::wstring TextOfCurrentFailure(const wchar_t* text) {
  try {
    throw;
  } catch (const UserMessageFailure& failure) {
    return failure.Message().empty() ? std::wstring(text) : failure.Message() + L".";
  } catch (const SystemFailure& failure) {
    return FailureText(text, failure.Code());
  } catch (...) {
    return text;
  }
}

DWORD SystemErrorOfCurrentFailure() noexcept {
  try {
    throw;
  } catch (const SystemFailure& failure) {
    return failure.Code();
  } catch (...) {
    return ERROR_SUCCESS;
  }
}

}  // namespace common
