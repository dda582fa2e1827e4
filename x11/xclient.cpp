/*
 * Interns atoms and sends close requests over one connection held for the object's life. The
 * constructor reports failure only through ok(), so call that first.
 */
#include "xclient.h"

#include <cstdlib>
#include <cstring>

XClient::XClient()
{
    int screenNumber = 0;
    c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c))
        return;
    // Screen number 1 takes one step along the list; if the list runs out, rootWindow stays
    // XCB_NONE and ok() is false.
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (screens.rem)
        rootWindow = screens.data->root;
}

XClient::~XClient()
{
    // Even a failed xcb_connect returns an object that must be released here.
    xcb_disconnect(c);
}

bool XClient::ok() const
{
    return !xcb_connection_has_error(c) && rootWindow != XCB_NONE;
}

xcb_atom_t XClient::atom(const char *name) const
{
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

void XClient::requestClose(xcb_window_t window) const
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom("WM_PROTOCOLS");
    event.data.data32[0] = atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    // An empty event mask delivers to the client that created the window.
    xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&event));
    sync();
}

void XClient::sync() const
{
    // Requests are handled in order, so any request with a reply would do.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}
