#include "chooser/win/win32_shell.h"

#include "common/win/system_functions.h"

namespace chooser {
namespace {

// A missing text is passed as a null pointer, an empty one as "".
const wchar_t* TextOrNull(const std::optional<std::wstring>& text) {
  return text ? text->c_str() : nullptr;
}

}  // namespace

std::uintptr_t Win32Shell::Execute(const ShellRequest& request) {
  const HINSTANCE result = common::shell::ShellExecuteW(
      owner_, request.verb.c_str(), request.file.c_str(), TextOrNull(request.parameters),
      TextOrNull(request.directory), request.showCommand);
  return reinterpret_cast<std::uintptr_t>(result);
}

}  // namespace chooser
