#pragma once

#ifdef _WIN32
#include "vcl/win32/controls.h"
#else
#include "vcl/qt/controls.h"
#endif
