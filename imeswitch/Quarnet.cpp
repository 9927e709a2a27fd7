// Quarnet: shows and changes the two registry values that decide whether the previous
// version of the Microsoft IME is used.
#include "common/win/application.h"
#include "imeswitch/win/uQuarnet.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand) {
  return common::RunApplication<imeswitch::TfQuarnet>(showCommand);
}
