#include "common/logic/app_title.h"

#include <cwctype>

namespace common {
namespace {

bool IsPathSeparator(wchar_t c) { return c == L'\\' || c == L'/' || c == L':'; }

std::size_t NameStart(std::wstring_view path) {
  for (std::size_t i = path.size(); i > 0; --i) {
    if (IsPathSeparator(path[i - 1])) return i;
  }
  return 0;
}

// Lower case for ASCII and the Latin letters Windows programs' names use; other
// characters (Japanese among them) have no case and stay as they are.
wchar_t ToLower(wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); }

}  // namespace

std::wstring DefaultApplicationTitle(std::wstring_view programPath) {
  std::wstring_view name = programPath.substr(NameStart(programPath));
  name = name.substr(0, name.find(L'.'));
  std::wstring title(name);
  for (std::size_t i = 1; i < title.size(); ++i) title[i] = ToLower(title[i]);
  return title;
}

std::wstring FolderOf(std::wstring_view path) {
  return std::wstring(path.substr(0, NameStart(path)));
}

}  // namespace common
