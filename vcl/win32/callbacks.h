// Nothing unwinds through Windows' frames: every callback that Windows calls
// (window procedures, hooks, enumerations) runs its body through Guarded.
#pragma once

#include "vcl/win32/winapi.h"

// Shows the exception being handled in the error box; never throws.
void ShowCallbackException() noexcept;

// Runs body and lets nothing escape into the system's frames. An exception is
// shown in the error box (once at a time, so that a failing paint cannot
// stack boxes) and fallback returned.
template <class Result, class Body>
Result Guarded(Result fallback, Body &&body) noexcept
{
    try {
        return body();
    } catch (...) {
        ShowCallbackException();
        return fallback;
    }
}
