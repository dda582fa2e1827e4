// Inside the backend: <windows.h> as the layer uses it (UNICODE, W functions,
// no min/max macros) and the common controls. Include it before the layer's
// public headers (they rename MessageBoxA and WinMain, which <windows.h>
// declares), and the header of each concern after it: wstrings.h (the edge
// between the core's strings and Windows'), callbacks.h (nothing unwinds
// through Windows), dpi.h (lengths for a monitor), gdi.h (owners of GDI
// objects and device contexts), boxes.h (the open boxes).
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
