// Quarnet: shows and changes the two registry values that decide whether the previous
// version of the Microsoft IME is used.
#include "common/win/application.h"
#include "common/win/message_box.h"
#include "imeswitch/logic/quarnet_texts.h"
#include "imeswitch/win/uQuarnet.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand) {
  // Quarnet always runs as an administrator: where the search for DLLs cannot be System32
  // alone it says so, before any window exists, and ends.
  if (!common::MayStart(common::Rights::Administrator, common::RestrictDllSearchToSystem())) {
    common::ShowErrorBox(nullptr, imeswitch::kApplicationTitle, imeswitch::kUnsafeDllSearchMessage);
    return common::kFailureExitCode;
  }
  return common::RunApplication<imeswitch::TfQuarnet>(showCommand);
}
