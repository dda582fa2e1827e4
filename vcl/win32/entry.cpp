#include "vcl/win32/winapi.h"

#include "vcl/forms.h"
#include "vcl/winmain.h"

// The system's entry: the application object first, then the program's WinMain.
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int show)
{
    TApplication application;
    return WinMain(instance, previous, commandLine, show);
}
