#pragma once
// Stands for the platform's lower case (common::DefaultTitleOf) in the tests of the plain
// logic, which cannot call it: A to Z is all their program names need.
#include <string>
#include <string_view>

namespace test_support {

inline std::wstring AsciiLowerCase(std::wstring_view text) {
  std::wstring lower(text);
  for (wchar_t& c : lower) {
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  }
  return lower;
}

}  // namespace test_support
