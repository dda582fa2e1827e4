// A bare Qt window program of the same size and widgets, for whole-process
// comparisons. It shows the program's icon and Qt's texts in German, as the
// program does, with the plain calls.
#include "bare.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QIcon icon;
    const QDir sizes(QStringLiteral(":/MAINICON"));
    for (const QString &file : sizes.entryList(QDir::Files))
        icon.addFile(sizes.filePath(file));
    QApplication::setWindowIcon(icon);
    QTranslator german;
    if (german.load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"), QStringLiteral("_"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&german);
    QWidget window;
    buildBareWindow(&window);
    window.show();
    return QApplication::exec();
}
