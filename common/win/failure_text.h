#pragma once
#include <windows.h>

#include <string>

namespace common {

// `text`, then on a line of its own the system's message for `systemError`, in the user's
// language, where the system has one (none for 0).
std::wstring FailureText(const wchar_t* text, DWORD systemError);

// What a failure box says of the exception being handled; call only inside a catch block. A
// UserMessageFailure with a message says it with a full stop; anything else says `text`, with
// the system's message for a SystemFailure's code. Never the exception's what(), which is written
// for developers, in English.
std::wstring TextOfCurrentFailure(const wchar_t* text);

// The system error code of the exception being handled: a SystemFailure's, else 0. Call only
// inside a catch block.
DWORD SystemErrorOfCurrentFailure() noexcept;

}  // namespace common
