// The program's entry. The layer's wWinMain (vcl_entry, linked with
// -municode) makes the application object and then calls the program's
// WinMain, which this header renames so that it is not the system's entry.
#pragma once

#include "vcl/win32/wintypes.h"

#define WinMain ProgramWinMain

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPTSTR commandLine, int show);
