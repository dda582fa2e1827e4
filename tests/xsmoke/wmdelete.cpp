// Asks an X window to close the way a window manager does: a WM_DELETE_WINDOW
// client message. Usage: wmdelete WINDOW-ID
#include "xclient.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s WINDOW-ID\n", argv[0]);
        return 2;
    }
    char *end = nullptr;
    const unsigned long window = std::strtoul(argv[1], &end, 0);
    if (*argv[1] == '\0' || *end != '\0' || window == 0 || window > 0xFFFFFFFFUL) {
        std::fprintf(stderr, "%s: not a window id: %s\n", argv[0], argv[1]);
        return 2;
    }
    const XClient x;
    if (!x.ok()) {
        std::fprintf(stderr, "%s: cannot open the display\n", argv[0]);
        return 1;
    }
    x.requestClose(xcb_window_t(window));
    return 0;
}
