#pragma once
// Text that is ASCII by construction: file names the programs make, numbers in them.
#include <charconv>
#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>

namespace common {

// A to Z in lower case, the rest as it is: enough for names that are ASCII, which Windows finds
// in any case.
inline std::wstring AsciiLowerCase(std::wstring_view text) {
  std::wstring lower(text);
  for (wchar_t& c : lower) {
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  }
  return lower;
}

// Appends `value` in decimal, with leading zeros up to `minDigits` digits. (std::to_wstring
// would format through the C library's printf family, which the programs need nowhere else.)
inline void AppendDecimal(std::wstring& text, int value, int minDigits = 1) {
  char digits[16];
  char* const end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
  const std::ptrdiff_t length = end - digits;
  if (length < minDigits) text.append(static_cast<std::size_t>(minDigits - length), L'0');
  text.append(digits, end);
}

}  // namespace common
