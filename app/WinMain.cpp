#include "UnitKulissenhof.h"
#include "vcl/winmain.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPTSTR, int)
{
    try {
        Application->Initialize();
        Application->CreateForm(&Form1);
        Application->Run();
    } catch (const Exception &exception) {
        Application->ShowException(&exception);
    } catch (...) {
        try {
            throw Exception(UnicodeString());
        } catch (const Exception &exception) {
            Application->ShowException(&exception);
        }
    }
    return 0;
}
