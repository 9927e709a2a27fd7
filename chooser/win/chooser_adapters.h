#pragma once
// The Win32 side of the chooser's actions, in one include for the window.
#include "chooser/win/profile_ini_store.h"
#include "chooser/win/win32_chooser_dialogs.h"
#include "chooser/win/win32_file_system.h"
#include "chooser/win/win32_shell.h"
