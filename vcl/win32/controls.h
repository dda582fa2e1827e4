// The controls of a form, as the stored layout names them. All but the grid
// are Windows' standard controls, so themes, the keyboard and screen readers
// treat them as they treat every other program's; the grid is a window of
// the layer's own class (vcl/win32/grid.h).
#pragma once

#include "vcl/graphics.h"
#include "vcl/grids.h"
#include "vcl/stdctrls.h"
#include "vcl/win32/forms.h"

struct TLayoutControl;
class TForm;

// A control of the stored layout, made with its properties inside parent (the
// form or a group box) and owned by form; null for a class the layer lacks.
TComponent *CreateControl(const TLayoutControl &control, TComponent &parent, TForm *form);
