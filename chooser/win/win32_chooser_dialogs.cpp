#include "chooser/win/win32_chooser_dialogs.h"

#include "chooser/logic/help_launch.h"
#include "common/win/app_info.h"
#include "common/win/message_box.h"

namespace chooser {

void Win32ChooserDialogs::ShowMessage(const std::wstring& text) {
  common::ShowMessage(owner_, common::ProgramDefaultTitle(), text);
}

void Win32ChooserDialogs::ShowLaunchFailure() {
  common::ShowErrorBox(owner_, kLaunchFailureCaption, kLaunchFailureText);
}

}  // namespace chooser
