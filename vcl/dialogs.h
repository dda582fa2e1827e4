#pragma once

#ifdef _WIN32
#include "vcl/win32/dialogs.h"
#else
#include "vcl/qt/dialogs.h"
#endif
