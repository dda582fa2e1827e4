// Everything a form unit needs from the platform layer.
#pragma once

#include "vcl/controls.h"
#include "vcl/dialogs.h"
#include "vcl/forms.h"
#include "vcl/sysutils.h"
