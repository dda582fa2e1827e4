#include "vcl/forms.h"
#include "vcl/winmain.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Qt's own words while it looks for a display; shown only if it finds one,
// since without one a line of ours says better what to do.
std::vector<std::string> heldBack;
std::string programName;
QtMessageHandler qtHandler = nullptr;

void whileStarting(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtFatalMsg) {
        heldBack.push_back(qFormatLogMessage(type, context, message).toStdString());
        return;
    }
    // Qt would abort here and leave a core file behind.
    std::fprintf(stderr,
                 "%s: Keine grafische Anzeige erreichbar. DISPLAY oder WAYLAND_DISPLAY muss eine laufende "
                 "Anzeige nennen, oder starten Sie das Programm mit »xvfb-run -a %s«.\n",
                 programName.c_str(), programName.c_str());
    std::fflush(stderr);
    std::_Exit(1);
}

} // namespace

int main(int argc, char *argv[])
{
    programName = argc > 0 && argv[0] ? argv[0] : "";
    programName.erase(0, programName.find_last_of('/') + 1);
    qtHandler = qInstallMessageHandler(whileStarting);
    QApplication qt(argc, argv);
    qInstallMessageHandler(qtHandler);
    for (const std::string &line : heldBack)
        std::fprintf(stderr, "%s\n", line.c_str());
    heldBack.clear();

    TApplication application;
    return WinMain(nullptr, nullptr, nullptr, 0);
}
