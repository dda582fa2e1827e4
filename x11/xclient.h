// A client of the X server that acts as a window manager would: the small
// part of xcb that wmdelete and startwatch need.
#pragma once

#include <xcb/xcb.h>

class XClient
{
public:
    // Connects to $DISPLAY; ok() tells whether that worked.
    XClient();
    ~XClient();

    XClient(const XClient &) = delete;
    XClient &operator=(const XClient &) = delete;

    bool ok() const;
    xcb_connection_t *connection() const { return c; }
    xcb_window_t root() const { return rootWindow; }
    xcb_atom_t atom(const char *name) const;

    // WM_DELETE_WINDOW, as the close box of a window manager sends it. Returns
    // once the server has handled the request, so that disconnecting right
    // after it cannot lose it.
    void requestClose(xcb_window_t window) const;

    // One round trip: the server has handled every request sent before.
    void sync() const;

private:
    xcb_connection_t *c;
    xcb_window_t rootWindow = XCB_NONE;
};
