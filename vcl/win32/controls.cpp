/*
 * Turns one entry of the stored layout into a live control. CreateControl picks the type by an
 * exact match of the class name, makes and names the object, and then creates its window inside
 * the parent; the grid gets its counts and sizes after that.
 */
#include "vcl/win32/winapi.h"

#include "vcl/formlayout.h"
#include "vcl/win32/controls.h"

namespace {

// A layout entry without geometry gives a default rectangle instead of failing.
TRect boundsOf(const TLayoutControl &control)
{
    const TLayoutProperty *geometry = control.Property("geometry");
    return geometry ? geometry->Rect : TRect{};
}

// Sets the name before the caller runs CreateIn, so it is already there while the window is being
// made.
template <class T>
T *made(const TLayoutControl &control, TForm *form)
{
    auto *made = new T(form);
    made->SetName(control.Name);
    return made;
}

} // namespace

TComponent *CreateControl(const TLayoutControl &control, TComponent &parentControl, TForm *form)
{
    const std::string &kind = control.ClassName;
    if (kind == "TLabel") {
        auto *label = made<TLabel>(control, form);
        label->CreateIn(parentControl, boundsOf(control), control.String("text"));
        return label;
    }
    if (kind == "TButton") {
        auto *button = made<TButton>(control, form);
        button->CreateIn(parentControl, boundsOf(control), control.String("text"));
        return button;
    }
    if (kind == "TEdit") {
        auto *edit = made<TEdit>(control, form);
        edit->CreateIn(parentControl, boundsOf(control));
        return edit;
    }
    if (kind == "TGroupBox") {
        auto *group = made<TGroupBox>(control, form);
        group->CreateIn(parentControl, boundsOf(control), control.String("title"));
        return group;
    }
    if (kind == "TStringGrid") {
        auto *grid = made<TStringGrid>(control, form);
        grid->CreateIn(parentControl, boundsOf(control));
        // Properties missing from the layout fall back one by one, down to five columns and rows
        // of 64 by 24.
        grid->SetColCount(control.Number("ColCount").value_or(5));
        grid->SetRowCount(control.Number("RowCount").value_or(5));
        grid->SetDefaultColWidth(control.Number("DefaultColWidth").value_or(64));
        grid->SetDefaultRowHeight(control.Number("DefaultRowHeight").value_or(24));
        return grid;
    }
    return nullptr;
}
