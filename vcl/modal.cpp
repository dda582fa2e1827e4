#include "vcl/modal.h"

namespace {

// Boxes open on the GUI thread, the only one.
int openModalBoxes = 0;

} // namespace

TModalBoxOpen::TModalBoxOpen()
{
    ++openModalBoxes;
}

TModalBoxOpen::~TModalBoxOpen()
{
    --openModalBoxes;
}

bool ModalBoxOpen()
{
    return openModalBoxes > 0;
}

bool CallCommand(const std::function<void()> &command, const std::function<void(const Exception &)> &report)
{
    if (ModalBoxOpen())
        return false;
    CallGuarded(command, report);
    return true;
}
