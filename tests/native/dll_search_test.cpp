// Whether a program goes on with the search for DLLs that its start could restrict: an
// administrator's program only with System32 alone, the user's with any.
#include "common/logic/dll_search.h"

#include <gtest/gtest.h>

namespace common {
namespace {

struct StartCase {
  const char* name;
  Rights rights;
  DllSearch search;
  bool starts;
};

const StartCase kCases[] = {
    {"administrator, System32 alone", Rights::Administrator, DllSearch::SystemOnly, true},
    {"administrator, no SetDefaultDllDirectories", Rights::Administrator, DllSearch::FunctionMissing, false},
    {"administrator, SetDefaultDllDirectories failed", Rights::Administrator, DllSearch::Refused, false},
    {"user, System32 alone", Rights::User, DllSearch::SystemOnly, true},
    {"user, no SetDefaultDllDirectories", Rights::User, DllSearch::FunctionMissing, true},
    {"user, SetDefaultDllDirectories failed", Rights::User, DllSearch::Refused, true},
};

TEST(MayStart, AnAdministratorsProgramNeedsTheSearchRestrictedToSystem32) {
  for (const StartCase& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MayStart(c.rights, c.search), c.starts);
  }
}

}  // namespace
}  // namespace common
