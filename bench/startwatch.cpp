// Starts a program on the X display, reports the time from start to its first
// mapped window, its private memory once it idles, the time from a close
// request to its end, and its peak memory.
// Usage: startwatch PROGRAM [ARG...]
//   ->  "<milliseconds to map> <peak kB> <private kB at idle> <milliseconds to close> <exit code>"
// Under Wine: startwatch wine Kulissenhof.exe (the wine process becomes the program).
// The program's own output is discarded.
#include "xclient.h"

#include <chrono>
#include <cstdint>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Private pages written to, as the kernel counts them; -1 if unreadable. Clean
// pages count as private only while no other process maps the same file, so
// they would depend on what else runs.
long privateKilobytes(pid_t process)
{
    std::ifstream rollup("/proc/" + std::to_string(process) + "/smaps_rollup");
    std::string line;
    long total = 0;
    bool seen = false;
    while (std::getline(rollup, line)) {
        if (line.starts_with("Private_Dirty:") || line.starts_with("SwapPss:"))
            total += std::stol(line.substr(line.find(':') + 1)), seen = true;
    }
    return seen ? total : -1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM [ARG...]\n", argv[0]);
        return 2;
    }
    const XClient x;
    if (!x.ok()) {
        std::fprintf(stderr, "%s: cannot open the display\n", argv[0]);
        return 1;
    }
    // Every window mapped on the root, from before the program starts.
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x.connection(), x.root(), XCB_CW_EVENT_MASK, &mask);
    x.sync();

    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execvp(argv[1], argv + 1);
        _exit(127);
    }

    xcb_window_t window = XCB_NONE;
    while (window == XCB_NONE) {
        xcb_generic_event_t *event = xcb_wait_for_event(x.connection());
        if (!event) {
            std::fprintf(stderr, "%s: lost the display\n", argv[0]);
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
            return 1;
        }
        if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY)
            window = reinterpret_cast<xcb_map_notify_event_t *>(event)->window;
        std::free(event);
    }
    const double mapped = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

    // Idle: what start-up left behind, after the first paints and timers.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const long privateMemory = privateKilobytes(child);

    const auto closing = std::chrono::steady_clock::now();
    x.requestClose(window);
    int status = 0;
    rusage usage{};
    bool ended = false;
    for (int i = 0; i < 5000 && !ended; ++i) {
        ended = wait4(child, &status, WNOHANG, &usage) == child;
        if (!ended)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const double closed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - closing).count();
    if (!ended) {
        std::fprintf(stderr, "%s: %s still runs 5 s after the close request\n", argv[0], argv[1]);
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        return 1;
    }
    std::printf("%.1f %ld %ld %.1f %d\n", mapped, usage.ru_maxrss, privateMemory, closed,
                WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    return 0;
}
