// Inside the backend: <windows.h> and the edge between the core's strings and
// the W functions. Include it before the layer's public headers (they rename
// MessageBoxA and WinMain, which <windows.h> declares).
#pragma once

#ifndef UNICODE
#define UNICODE
#endif
#ifndef _UNICODE
#define _UNICODE
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif

#include <windows.h>

#include <commctrl.h>

#include "vcl/sysutils.h"

#include <string>

static_assert(sizeof(wchar_t) == sizeof(char16_t), "UTF-16 on both sides");

// The core's strings are UTF-16 as Windows' are: only the element type differs.
inline const wchar_t *Wide(const UnicodeString &text)
{
    return reinterpret_cast<const wchar_t *>(text.Data());
}

inline UnicodeString FromWide(const wchar_t *text, std::size_t length)
{
    return UnicodeString(reinterpret_cast<const char16_t *>(text), length);
}

inline UnicodeString FromWide(const std::wstring &text)
{
    return FromWide(text.data(), text.size());
}

// A window's whole text, however long.
UnicodeString WindowText(HWND window);

// A device context to measure text in: no window's, made once.
HDC MeasuringDc();

// Ends every message box the layer has open, as if each were closed; their
// callers get 0. For Terminate: boxes without an owner would keep their own
// loops running.
void EndOpenBoxes();

// Shows the exception being handled in the error box; never throws.
void ShowCallbackException() noexcept;

// For every callback that Windows calls: runs body and lets nothing escape
// into the system's frames. An exception is shown in the error box (once at a
// time, so that a failing paint cannot stack boxes) and fallback returned.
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

// The layout's lengths are pixels at 96 per inch, which windows scale by
// their monitor's DPI. The DPI functions came with Windows 10 1607 and are
// looked up at run time; without them a window has the screen's DPI.
constexpr UINT DesignDpi = 96;
UINT DpiOf(HWND window);
BOOL AdjustWindowRectForDpi(RECT *frame, DWORD style, DWORD exStyle, UINT dpi);
int SystemMetricForDpi(int index, UINT dpi);
// The system's message font (the one its boxes show their text in) at that DPI.
LOGFONTW MessageFontForDpi(UINT dpi);
