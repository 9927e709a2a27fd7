#pragma once
#include <windows.h>

#include <string>

#include "common/win/system_functions.h"

namespace common {

// The programs' own message box: modal and owned by `owner`, the text with no heading and
// no icon, one default "OK" button that Esc and the close box also trigger, captioned
// `title`, centred on the work area of the monitor nearest the owner.
// Where the system has no task dialog, its plain message box with the same caption, text and
// OK button.
void ShowMessage(HWND owner, const std::wstring& title, const std::wstring& text);

// ShowMessage with `taskDialog` as the system's TaskDialogIndirect, null for none.
void ShowMessageWith(comctl::TaskDialogIndirectFunction* taskDialog, HWND owner, const std::wstring& title,
                     const std::wstring& text);

// The system's error box: `text`, caption `title`, error icon, one OK button.
void ShowErrorBox(HWND owner, const std::wstring& title, const std::wstring& text);

}  // namespace common
