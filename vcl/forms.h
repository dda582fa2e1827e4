#pragma once

#ifdef _WIN32
#include "vcl/win32/forms.h"
#else
#include "vcl/qt/forms.h"
#endif
