#pragma once
#include <string>
#include <string_view>

namespace common {

// Full path of the running program file (long paths included).
std::wstring ProgramPath();

// The running program's folder with its trailing separator; every file the programs
// use is named from here, never from the current folder.
std::wstring ProgramFolder();

// The title taken from the program file's name (NimbraChooser.exe gives "Nimbrachooser").
std::wstring ProgramDefaultTitle();

// The same title for any program file's path.
std::wstring DefaultTitleOf(std::wstring_view programPath);

}  // namespace common
