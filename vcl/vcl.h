// Everything a form unit needs from the platform layer.
//
// Each class the form unit names is declared once, in vcl/: strings,
// numbers, exceptions, text rules and stored layouts (the portable core),
// the application object and forms (forms.h), the controls (stdctrls.h),
// the grid (grids.h), the boxes (dialogs.h, MessageBoxA; boxes.h, ShowMessage).
// Their native parts, the peers, come from the backend of the platform built
// for, vcl/qt/ on Linux, vcl/win32/ on Windows, through the one interface of
// native.h.
#pragma once

#include "vcl/dialogs.h"
#include "vcl/forms.h"
#include "vcl/graphics.h"
#include "vcl/grids.h"
#include "vcl/stdctrls.h"
#include "vcl/sysutils.h"
