// NimbraChooser: picks one of Nimbra's ready-made setting files, puts it in place and
// starts the remapper.
#include "chooser/win/uNimbraChooser.h"
#include "common/win/application.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand) {
  return common::RunApplication<chooser::TfChooser>(showCommand);
}
