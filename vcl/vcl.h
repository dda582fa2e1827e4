// Everything a form unit needs from the platform layer.
//
// The portable core (strings, numbers, exceptions, text rules, stored
// layouts) lies in vcl/ itself; the application object, forms, controls and
// boxes come from the backend of the platform built for: vcl/qt/ on Linux,
// vcl/win32/ on Windows. Both offer the same names to the form unit.
#pragma once

#include "vcl/controls.h"
#include "vcl/dialogs.h"
#include "vcl/forms.h"
#include "vcl/graphics.h"
#include "vcl/sysutils.h"
