#include "chooser/logic/help_launch.h"

#include <optional>

namespace chooser {
namespace {

bool Started(std::uintptr_t shellResult) { return shellResult > kLastShellFailure; }

// Shows the explanation and hands the address to the shell; true when the shell opened it.
bool ExplainAndOpen(const std::wstring& address, Shell& shell, ChooserDialogs& dialogs) {
  dialogs.ShowMessage(HelpExplanation(address));
  return Started(shell.Execute(ShellRequest{L"open", address, L"", L"", kShowNormal}));
}

}  // namespace

std::wstring HelpPageAddress() {
  return std::wstring(L"https://") + NIMBRA_HELP_HOST + L"/kb/setting/orz";
}

std::wstring HelpExplanation(const std::wstring& address) {
  return kExplanationBeforeAddress + address + L"\r\n" + kExplanationAfterAddress;
}

std::wstring OpenFailureMessage(const std::wstring& address) { return address + kOpenFailureTail; }

void OpenHelpPage(Shell& shell, ChooserDialogs& dialogs) {
  const std::wstring address = HelpPageAddress();
  bool opened = false;
  // A failure on the way to the browser gets the same one message as a failed open.
  try {
    opened = ExplainAndOpen(address, shell, dialogs);
  } catch (...) {
    opened = false;
  }
  if (!opened) dialogs.ShowMessage(OpenFailureMessage(address));
}

void StartImeSwitch(const std::wstring& programFolder, Shell& shell, ChooserDialogs& dialogs) {
  const ShellRequest start{L"open", programFolder + kImeSwitchProgram, L"", std::nullopt, kShow};
  if (!Started(shell.Execute(start))) dialogs.ShowLaunchFailure();
}

}  // namespace chooser
