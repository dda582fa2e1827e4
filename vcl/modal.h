// Commands and nested message loops. While a box modal to the main form is
// open, the form takes no input: the window system keeps the mouse and the
// keyboard from it, but an accessibility action or a posted click reaches a
// button directly. So a button's command asks here first, on every platform.
#pragma once

#include "vcl/sysutils.h"

#include <functional>

// A message loop running inside the program's own, for as long as one of
// these lives: a box's, or ProcessMessages's. While one runs, the code that
// started it waits below it to go on with the form. One count for every
// platform, which the application object answers (TApplication::NestedLoops).
class TNestedLoop
{
public:
    // modal: the loop of a box that holds up the commands.
    explicit TNestedLoop(bool modal = false);
    ~TNestedLoop();
    TNestedLoop(const TNestedLoop &) = delete;
    TNestedLoop &operator=(const TNestedLoop &) = delete;

private:
    bool modal;
};

// A modal box is open for as long as one of these lives; boxes nest.
class TModalBoxOpen : public TNestedLoop
{
public:
    TModalBoxOpen() : TNestedLoop(true) {}
};

// How many nested loops run, modal boxes' included.
int NestedLoops();
bool ModalBoxOpen();

// A button's command: runs inside CallGuarded, unless a modal box is open.
// Then nothing runs, without a sound, and the result is false: whoever could
// see the button sees the box in front of it, and a burst of clicks would
// only beep as often.
bool CallCommand(const std::function<void()> &command, const std::function<void(const Exception &)> &report);
