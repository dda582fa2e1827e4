#include "vcl/forms.h"
#include "vcl/winmain.h"

#include <QApplication>

#include <sys/stat.h>
#include <sys/types.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The bus that dbus-launch started for this user and display before (an X
// session without a session bus, a terminal over ssh -X), if it still runs:
// a screen reader there is on it.
std::string launchedBus()
{
    const char *home = std::getenv("HOME");
    const char *display = std::getenv("DISPLAY");
    if (!home || !display)
        return {};
    // dbus-launch names its file after the display's number, without host and screen.
    std::string number = display;
    number.erase(0, number.find_last_of(':') + 1);
    number.erase(number.find('.') == std::string::npos ? number.size() : number.find('.'));
    if (number.empty())
        return {};
    std::string machine;
    for (const char *file : {"/var/lib/dbus/machine-id", "/etc/machine-id"}) {
        if (std::ifstream in(file); in && std::getline(in, machine) && !machine.empty())
            break;
    }
    if (machine.empty())
        return {};
    std::ifstream session(std::string(home) + "/.dbus/session-bus/" + machine + "-" + number);
    std::string address;
    long pid = 0;
    for (std::string line; std::getline(session, line);) {
        if (line.rfind("DBUS_SESSION_BUS_ADDRESS=", 0) == 0) {
            // Written in single quotes, which an address never holds.
            address = line.substr(line.find('=') + 1);
            std::erase(address, '\'');
        }
        else if (line.rfind("DBUS_SESSION_BUS_PID=", 0) == 0)
            pid = std::strtol(line.c_str() + line.find('=') + 1, nullptr, 10);
    }
    return pid > 0 && ::kill(pid_t(pid), 0) == 0 ? address : std::string();
}

// A path as a D-Bus address writes it: bytes outside a few safe ones as %XX.
std::string addressOfSocket(const std::string &path)
{
    std::string address = "unix:path=";
    for (const unsigned char c : path) {
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || std::string_view("-_/.\\*").find(char(c)) != std::string_view::npos) {
            address += char(c);
        } else {
            static const char hex[] = "0123456789abcdef";
            address += '%';
            address += hex[c >> 4];
            address += hex[c & 15];
        }
    }
    return address;
}

// Without an address in its environment, libdbus starts a session bus for
// Qt's accessibility bridge (and its theme) through dbus-launch, which then
// outlives the program. The program uses the bus that is there: the
// environment's, the user's ($XDG_RUNTIME_DIR/bus), one started for this
// display before; else none: an address that names no bus stops the start.
void chooseSessionBus()
{
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS"))
        return;
    std::string address;
    struct stat socket{};
    if (const char *runtime = std::getenv("XDG_RUNTIME_DIR");
        runtime && *runtime && ::stat((std::string(runtime) + "/bus").c_str(), &socket) == 0 && S_ISSOCK(socket.st_mode))
        address = addressOfSocket(std::string(runtime) + "/bus");
    if (address.empty())
        address = launchedBus();
    if (address.empty())
        address = "unix:path=/nonexistent/kulissenhof-without-session-bus";
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
}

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
    chooseSessionBus();
    qtHandler = qInstallMessageHandler(whileStarting);
    QApplication qt(argc, argv);
    qInstallMessageHandler(qtHandler);
    for (const std::string &line : heldBack)
        std::fprintf(stderr, "%s\n", line.c_str());
    heldBack.clear();

    TApplication application;
    return WinMain(nullptr, nullptr, nullptr, 0);
}
