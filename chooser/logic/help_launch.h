#pragma once
#include <string>

#include "chooser/logic/chooser_ports.h"
#include "chooser/logic/chooser_texts.h"

// The chooser's two ways out: the help page on the shifted right-hand layout, and the IME
// version switch Quarnet.
namespace chooser {

// The IME version switch, beside the chooser.
inline constexpr wchar_t kImeSwitchProgram[] = L"Quarnet.exe";

// "https://<help host>/kb/setting/orz"; the host is chosen when the program is built.
std::wstring HelpPageAddress();

// The six-line explanation shown before the help page opens; the address is its fifth line.
std::wstring HelpExplanation(const std::wstring& address);

// "<address> を開けませんでした。接続を確認してください。"
std::wstring OpenFailureMessage(const std::wstring& address);

// The click on the orz labels: shows the explanation, then has the shell open the help page.
// A failed open, or any failure while the explanation is shown or the address is handed
// over, is reported once with the open-failure message.
void OpenHelpPage(Shell& shell, ChooserDialogs& dialogs);

// The click on "推奨&MS-IME設定": starts Quarnet.exe from the chooser's own folder (never by
// a search), and shows the launch-failure box when the shell reports failure.
void StartImeSwitch(const std::wstring& programFolder, Shell& shell, ChooserDialogs& dialogs);

}  // namespace chooser
