/*
 * Counts the live nested loops and, separately, the modal ones, so that a command can be refused
 * while a modal box is open.
 */
#include "vcl/modal.h"

namespace {

// Loops nest on the GUI thread, the only one.
int nestedLoops = 0;
// A count, not a flag: closing the inner of two boxes leaves 1, and commands stay refused.
int openModalBoxes = 0;

} // namespace

TNestedLoop::TNestedLoop(bool modalBox) : modal(modalBox)
{
    ++nestedLoops;
    if (modal)
        ++openModalBoxes;
}

TNestedLoop::~TNestedLoop()
{
    --nestedLoops;
    if (modal)
        --openModalBoxes;
}

int NestedLoops()
{
    return nestedLoops;
}

bool ModalBoxOpen()
{
    return openModalBoxes > 0;
}

bool CallCommand(const std::function<void()> &command, const std::function<void(const Exception &)> &report)
{
    if (ModalBoxOpen())
        return false;
    // A box that the command itself opens comes after the check, so the result is still true.
    CallGuarded(command, report);
    return true;
}
