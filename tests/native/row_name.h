#pragma once
// Names the rows of a table test after the rows' own words, so that each row is a test of its
// own that runs alone (--gtest_filter=*/NoKey) and a failure names its row.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace test_support {

// "0xFFFFFFFF, the same as missing" -> "0xFFFFFFFFTheSameAsMissing": letters and digits kept,
// each word begun in upper case, the rest dropped (an apostrophe within its word), since a
// test's name takes nothing else.
inline std::string RowName(std::string_view words) {
  std::string name;
  bool wordStart = true;
  for (const char c : words) {
    const bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!letterOrDigit) {
      wordStart = wordStart || c != '\'';
      continue;
    }
    name += wordStart && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    wordStart = false;
  }
  return name;
}

// The name generator of INSTANTIATE_TEST_SUITE_P for rows that carry their words in `name`.
struct NamedAfterRow {
  template <typename Row>
  std::string operator()(const testing::TestParamInfo<Row>& info) const {
    return RowName(info.param.name);
  }
};

}  // namespace test_support
