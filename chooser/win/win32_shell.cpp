#include "chooser/win/win32_shell.h"

#include <shellapi.h>

namespace chooser {
namespace {

using ShellExecuteFunction = decltype(&ShellExecuteW);

// The shell is loaded when a click first needs it, not with the program: loading it and the
// libraries it brings costs every start some 10 ms and 1 MB under Wine, and most starts never
// call it. shell32 is a known DLL: the system loads it only from its own folder.
ShellExecuteFunction ShellExecuteOfTheSystem() {
  static const ShellExecuteFunction function = [] {
    const HMODULE shell = LoadLibraryW(L"shell32.dll");
    // Through void (*)(), the one function type that any other converts to without a warning.
    return shell ? reinterpret_cast<ShellExecuteFunction>(
                       reinterpret_cast<void (*)()>(GetProcAddress(shell, "ShellExecuteW")))
                 : nullptr;
  }();
  return function;
}

// A missing text is passed as a null pointer, an empty one as "".
const wchar_t* TextOrNull(const std::optional<std::wstring>& text) {
  return text ? text->c_str() : nullptr;
}

}  // namespace

std::uintptr_t Win32Shell::Execute(const ShellRequest& request) {
  const ShellExecuteFunction execute = ShellExecuteOfTheSystem();
  if (!execute) return 0;  // the shell's own answer when it lacks the resources to start anything
  const HINSTANCE result = execute(owner_, request.verb.c_str(), request.file.c_str(),
                                   TextOrNull(request.parameters), TextOrNull(request.directory),
                                   request.showCommand);
  return reinterpret_cast<std::uintptr_t>(result);
}

}  // namespace chooser
