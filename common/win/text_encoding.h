#pragma once
#include <windows.h>

#include <string>
#include <string_view>

// Text between UTF-16 and the bytes of files and consoles, for the tools beside the programs.
namespace common {

// `text` in UTF-8.
std::string ToUtf8(std::wstring_view text);

// `bytes` of code page `codePage` (CP_UTF8, CP_ACP) in UTF-16. With MB_ERR_INVALID_CHARS in
// `flags`, empty unless every byte sequence is valid in that code page.
std::wstring FromCodePage(std::string_view bytes, UINT codePage, DWORD flags = 0);

}  // namespace common
