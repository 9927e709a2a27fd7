#include "common/logic/app_title.h"

namespace common {
namespace {

bool IsPathSeparator(wchar_t c) { return c == L'\\' || c == L'/' || c == L':'; }

std::size_t NameStart(std::wstring_view path) {
  for (std::size_t i = path.size(); i > 0; --i) {
    if (IsPathSeparator(path[i - 1])) return i;
  }
  return 0;
}

}  // namespace

std::wstring DefaultApplicationTitle(std::wstring_view programPath, LowerCase lowerCase) {
  std::wstring_view name = programPath.substr(NameStart(programPath));
  name = name.substr(0, name.find(L'.'));
  if (name.empty()) return {};
  return std::wstring(name.substr(0, 1)) + lowerCase(name.substr(1));
}

std::wstring FolderOf(std::wstring_view path) {
  return std::wstring(path.substr(0, NameStart(path)));
}

}  // namespace common
