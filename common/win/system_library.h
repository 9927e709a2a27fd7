#pragma once
#include <windows.h>

#include "common/logic/dll_search.h"

namespace common {

// Makes System32 the only folder that DLLs are looked for in from now on, for this program and
// for every DLL it loads: never the program's own folder, which a standard user may be able to
// write, nor the current one. The first thing each program does; a later call changes nothing
// and returns what the first one did.
//
// Where Windows cannot restrict the search (Vista and 7 without their 2011 loader update
// KB2533623) it drops the current folder from the search, and loads from System32, by full
// path, the DLLs that the common controls and the shell load by name, so that those loads find
// them loaded; whether a program may go on so is MayStart's to say.
DllSearch RestrictDllSearchToSystem();

// A DLL of Windows from System32, loaded for the rest of the process's life (as the DLLs it
// imports are); null when it cannot be loaded.
HMODULE LoadSystemLibrary(const wchar_t* fileName);

// The common controls: version 6 from WinSxS, which the program's manifest names, loaded for
// the rest of the process's life; null when they cannot be loaded.
HMODULE LoadCommonControls();

// The function `name` that `module` exports, as a pointer of the function's declared type, e.g.
// FindFunction<decltype(::IsAppThemed)>(uxtheme, "IsAppThemed"); null when there is none.
template <typename Function>
Function* FindFunction(HMODULE module, const char* name) {
  if (!module) return nullptr;
  // GetProcAddress gives a pointer to a function of no particular type; the cast through
  // void (*)() says that the type is restored on purpose.
  return reinterpret_cast<Function*>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

}  // namespace common
