// A bare Qt window program of the same size and widgets, for whole-process comparisons.
#include "bare.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    buildBareWindow(&window);
    window.show();
    return QApplication::exec();
}
