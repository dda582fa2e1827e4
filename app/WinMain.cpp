/*
 * Creates the form and runs the message loop, all inside Application->Guard.
 */
#include "UnitKulissenhof.h"
#include "vcl/winmain.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPTSTR, int)
{
    Application->Guard([] {
        Application->Initialize();
        Application->CreateForm(&Form1);
        Application->Run();
    });
    return 0;
}
