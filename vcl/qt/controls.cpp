/*
 * Turns one control record of a stored layout into a live control. The record's class name picks
 * the branch; each branch constructs the object with the form as owner, names it, then creates it
 * inside its parent from the record's geometry and texts. An unmatched class name falls through to
 * null, which the caller has to check.
 */
#include "vcl/qt/controls.h"
#include "vcl/formlayout.h"

namespace {

TRect boundsOf(const TLayoutControl &control)
{
    // A record without geometry is no error: its control gets a default TRect.
    const TLayoutProperty *geometry = control.Property("geometry");
    return geometry ? geometry->Rect : TRect{};
}

} // namespace

TComponent *CreateControl(const TLayoutControl &control, TComponent &parentControl, TForm *form)
{
    const std::string &kind = control.ClassName;
    if (kind == "TLabel") {
        auto *label = new TLabel(form);
        label->SetName(control.Name);
        label->CreateIn(parentControl, boundsOf(control), control.String("text"));
        return label;
    }
    if (kind == "TButton") {
        auto *button = new TButton(form);
        button->SetName(control.Name);
        button->CreateIn(parentControl, boundsOf(control), control.String("text"));
        return button;
    }
    if (kind == "TEdit") {
        auto *edit = new TEdit(form);
        edit->SetName(control.Name);
        edit->CreateIn(parentControl, boundsOf(control));
        return edit;
    }
    if (kind == "TGroupBox") {
        auto *group = new TGroupBox(form);
        group->SetName(control.Name);
        group->CreateIn(parentControl, boundsOf(control), control.String("title"));
        return group;
    }
    if (kind == "TStringGrid") {
        auto *grid = new TStringGrid(form);
        grid->SetName(control.Name);
        grid->CreateIn(parentControl, boundsOf(control));
        // Each property falls back on its own: a record with only ColCount 3 gives 3 columns and 5
        // rows, of 64 by 24.
        grid->SetColCount(control.Number("ColCount").value_or(5));
        grid->SetRowCount(control.Number("RowCount").value_or(5));
        grid->SetDefaultColWidth(control.Number("DefaultColWidth").value_or(64));
        grid->SetDefaultRowHeight(control.Number("DefaultRowHeight").value_or(24));
        return grid;
    }
    return nullptr;
}
