// Lengths for a monitor. The layout's lengths are pixels at 96 per inch,
// which windows scale by their monitor's DPI. The DPI functions came with
// Windows 10 1607 and are looked up at run time; without them a window has
// the screen's DPI.
#pragma once

#include "vcl/win32/winapi.h"

#include "vcl/formlayout.h"

UINT DpiOf(HWND window);
// The DPI a window gets on the primary monitor, before it is made.
UINT SystemDpi();
BOOL AdjustWindowRectForDpi(RECT *frame, DWORD style, DWORD exStyle, UINT dpi);
int SystemMetricForDpi(int index, UINT dpi);
// The system's message font (the one its boxes show their text in) at that DPI.
LOGFONTW MessageFontForDpi(UINT dpi);
