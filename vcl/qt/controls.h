// The controls of a form, as the stored layout names them.
#pragma once

#include "vcl/graphics.h"
#include "vcl/grids.h"
#include "vcl/qt/forms.h"
#include "vcl/stdctrls.h"

struct TLayoutControl;

// A control of the stored layout, made with its properties inside parent (the
// form or a group box) and owned by form; null for a class the layer lacks.
TComponent *CreateControl(const TLayoutControl &control, TComponent &parent, TForm *form);
