// The grid of a stored layout, until it is written once like the other
// controls (vcl/stdctrls.h): the last header that picks a backend.
#pragma once

#ifdef _WIN32
#include "vcl/win32/controls.h"
#else
#include "vcl/qt/controls.h"
#endif
