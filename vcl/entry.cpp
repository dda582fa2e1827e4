/*
 * Creates Qt's application and the global Application before WinMain needs them.
 */
#include "vcl/forms.h"
#include "vcl/winmain.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication qt(argc, argv);
    TApplication application;
    Application = &application;
    return WinMain(nullptr, nullptr, nullptr, 0);
}
