// Commands and modal boxes. While a box modal to the main form is open, the
// form takes no input: the window system keeps the mouse and the keyboard
// from it, but an accessibility action or a posted click reaches a button
// directly. So a button's command asks here first, on every platform.
#pragma once

#include "vcl/sysutils.h"

#include <functional>

// A modal box is open for as long as one of these lives; boxes nest.
class TModalBoxOpen
{
public:
    TModalBoxOpen();
    ~TModalBoxOpen();
    TModalBoxOpen(const TModalBoxOpen &) = delete;
    TModalBoxOpen &operator=(const TModalBoxOpen &) = delete;
};

bool ModalBoxOpen();

// A button's command: runs inside CallGuarded, unless a modal box is open.
// Then nothing runs, without a sound, and the result is false: whoever could
// see the button sees the box in front of it, and a burst of clicks would
// only beep as often.
bool CallCommand(const std::function<void()> &command, const std::function<void(const Exception &)> &report);
