#pragma once

#ifdef _WIN32
#include "vcl/win32/winmain.h"
#else
#include "vcl/qt/winmain.h"
#endif
