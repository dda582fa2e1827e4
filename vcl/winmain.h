// The program's entry. The platform's entry (vcl_entry) makes the
// application object and then calls the program's WinMain, which this header
// renames so that it is not the system's entry where there is one.
#pragma once

#include "vcl/wintypes.h"

#define WinMain ProgramWinMain

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPTSTR commandLine, int show);
