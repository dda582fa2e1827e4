#include "vcl/win32/winapi.h"

#include "vcl/formlayout.h"
#include "vcl/modal.h"
#include "vcl/win32/controls.h"

#include <tuple>

void TGroupBox::CreateWindowIn(TWinControl *parentControl, const TRect &bounds, const UnicodeString &caption)
{
    // A parent of controls: Tab walks into it, and it paints nothing over them.
    CreateStandardWindow(L"BUTTON", caption, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | BS_GROUPBOX,
                         WS_EX_CONTROLPARENT, bounds, parentControl);
}

UnicodeString TGroupBox::Caption() const
{
    return WindowText(Handle());
}

LRESULT TGroupBox::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND: {
        // The button paints only its frame and caption; the inside is the form's face.
        RECT inside;
        GetClientRect(Handle(), &inside);
        const auto brush = reinterpret_cast<HBRUSH>(
            SendMessageW(GetParent(Handle()), WM_CTLCOLORSTATIC, wParam, reinterpret_cast<LPARAM>(Handle())));
        FillRect(reinterpret_cast<HDC>(wParam), &inside, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
        return 1;
    }
    }
    return TWinControl::HandleMessage(message, wParam, lParam);
}

void TEdit::CreateWindowIn(TWinControl *parentControl, const TRect &bounds)
{
    CreateStandardWindow(L"EDIT", UnicodeString(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL,
                         WS_EX_CLIENTEDGE, bounds, parentControl);
    // No limit of its own: as much as the system takes.
    SendMessageW(Handle(), EM_SETLIMITTEXT, 0, 0);
}

UnicodeString TEdit::Text() const
{
    return WindowText(Handle());
}

void TEdit::SetText(const UnicodeString &text)
{
    SetWindowTextW(Handle(), Wide(text));
}

namespace {

// The one button of the group box that holds control, if it has exactly one.
TButton *groupButton(const TWinControl *control)
{
    const TComponent *group = dynamic_cast<const TGroupBox *>(control->Parent());
    if (!group || !control->Owner())
        return nullptr;
    TButton *found = nullptr;
    for (TComponent *component : control->Owner()->Components()) {
        auto *button = dynamic_cast<TButton *>(component);
        if (button && button->Parent() == group) {
            if (found)
                return nullptr;
            found = button;
        }
    }
    return found;
}

bool isReturn(LPARAM dialogMessage)
{
    const auto *message = reinterpret_cast<const MSG *>(dialogMessage);
    return message && message->message == WM_KEYDOWN && message->wParam == VK_RETURN;
}

} // namespace

LRESULT TEdit::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_GETDLGCODE:
        // Enter comes to the field instead of going to the form as a default-button press.
        if (isReturn(lParam) && groupButton(this))
            return DefaultHandler(message, wParam, lParam) | DLGC_WANTMESSAGE;
        break;
    case WM_KEYDOWN:
        if (wParam == VK_RETURN && groupButton(this)) {
            pressGroupButton();
            return 0;
        }
        break;
    case WM_CHAR:
        // The character of that Enter: a field of one line has no use for it.
        if ((wParam == L'\r' || wParam == L'\n') && groupButton(this))
            return 0;
        break;
    }
    return TWinControl::HandleMessage(message, wParam, lParam);
}

void TEdit::pressGroupButton()
{
    if (TButton *button = groupButton(this); button && button->Enabled())
        button->Click();
}

namespace {

TRect boundsOf(const TLayoutControl &control)
{
    const TLayoutProperty *geometry = control.Property("geometry");
    return geometry ? geometry->Rect : TRect{};
}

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
    auto *parent = dynamic_cast<TWinControl *>(&parentControl);
    if (!parent)
        throw Exception(UnicodeString("Das Steuerelement ") + control.Name.c_str() + " hat kein Fenster, in dem es liegen kann");
    if (kind == "TGroupBox") {
        auto *group = made<TGroupBox>(control, form);
        group->CreateWindowIn(parent, boundsOf(control), control.String("title"));
        return group;
    }
    if (kind == "TEdit") {
        auto *edit = made<TEdit>(control, form);
        edit->CreateWindowIn(parent, boundsOf(control));
        return edit;
    }
    if (kind == "TStringGrid") {
        auto *grid = made<TStringGrid>(control, form);
        grid->CreateWindowIn(parent, boundsOf(control));
        grid->SetColCount(control.Number("ColCount").value_or(5));
        grid->SetRowCount(control.Number("RowCount").value_or(5));
        grid->SetDefaultColWidth(control.Number("DefaultColWidth").value_or(64));
        grid->SetDefaultRowHeight(control.Number("DefaultRowHeight").value_or(24));
        return grid;
    }
    return nullptr;
}
