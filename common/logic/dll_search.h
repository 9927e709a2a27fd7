#pragma once

// Whether a program may go on with the search for DLLs that Windows let it have.
namespace common {

// How far the program's start could restrict the search for DLLs (RestrictDllSearchToSystem).
enum class DllSearch {
  SystemOnly,       // SetDefaultDllDirectories made System32 the only folder
  FunctionMissing,  // the system lacks SetDefaultDllDirectories: Vista, and 7 without KB2533623
  Refused,          // the system has it, but it failed
};

// The rights a program runs with.
enum class Rights { User, Administrator };

// True when the program may go on. Without System32 alone, later loads by name still look in the
// program's own folder first, and no list of DLLs loaded beforehand covers what the shell, the
// input method and the common controls load. A program that runs as the user may take that risk
// (it could run anything of that folder anyway); one that runs as an administrator may not, since
// a standard user may be able to write that folder.
[[nodiscard]] constexpr bool MayStart(Rights rights, DllSearch search) {
  return search == DllSearch::SystemOnly || rights == Rights::User;
}

}  // namespace common
