#pragma once
#include <string>
#include <string_view>

namespace common {

// Text in lower case, by the platform's Unicode rules.
using LowerCase = std::wstring (*)(std::wstring_view text);

// The title an application takes from its program file when it sets none of its own:
// the file name without its folder, cut at its first dot, its first character kept and
// every following one in lower case ("C:\x\NimbraChooser.exe" gives "Nimbrachooser").
std::wstring DefaultApplicationTitle(std::wstring_view programPath, LowerCase lowerCase);

// The folder of a file path, cut after its last path separator, separator kept
// ("C:\x\a.exe" gives "C:\x\"); empty when the path has no separator.
std::wstring FolderOf(std::wstring_view path);

}  // namespace common
