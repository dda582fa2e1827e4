#include "vcl/win32/winapi.h"

#include "vcl/formlayout.h"
#include "vcl/modal.h"
#include "vcl/win32/controls.h"

#include <tuple>

void TGroupBox::CreateWindowIn(TControl *parentControl, const TRect &bounds, const UnicodeString &caption)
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
    case WM_COMMAND:
    case WM_NOTIFY:
        // A group box's own procedure drops its children's notifications; the form handles them.
        return SendMessageW(GetParent(Handle()), message, wParam, lParam);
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
    return TControl::HandleMessage(message, wParam, lParam);
}

void TLabel::CreateWindowIn(TControl *parentControl, const TRect &bounds, const UnicodeString &caption)
{
    // Plain text: an "&" is shown, not taken for a shortcut. It needs nothing
    // of HandleMessage, so it is not subclassed.
    CreateStandardWindow(L"STATIC", caption, WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0, bounds, parentControl,
                         false);
    if (!caption.IsEmpty())
        Place();
}

TRect TLabel::PlacedBounds() const
{
    TRect placed = TControl::PlacedBounds();
    if (const UnicodeString caption = Handle() ? Caption() : UnicodeString(); !caption.IsEmpty())
        std::tie(placed.Width, placed.Height) = extentOf(caption);
    return placed;
}

UnicodeString TLabel::Caption() const
{
    return WindowText(Handle());
}

// As wide and as high as the caption; an empty label keeps its size.
void TLabel::SetCaption(const UnicodeString &caption)
{
    SetWindowTextW(Handle(), Wide(caption));
    // A screen reader hears the text, the same one again too: a reader reads a
    // label from its client object, and Wine raises nothing for a static's text.
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, Handle(), OBJID_CLIENT, CHILDID_SELF);
    if (caption.IsEmpty())
        return;
    const auto [width, height] = extentOf(caption);
    SetWindowPos(Handle(), nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(Handle(), nullptr, TRUE);
}

std::pair<int, int> TLabel::extentOf(const UnicodeString &caption) const
{
    HDC dc = MeasuringDc();
    const HGDIOBJ previous = SelectObject(dc, Font());
    RECT extent{0, 0, 0, 0};
    DrawTextW(dc, Wide(caption), int(caption.Length()), &extent,
              DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX | DT_EXPANDTABS);
    SelectObject(dc, previous);
    return {extent.right, extent.bottom};
}

void TEdit::CreateWindowIn(TControl *parentControl, const TRect &bounds)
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
TButton *groupButton(const TControl *control)
{
    const TControl *group = dynamic_cast<const TGroupBox *>(control->Parent());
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
    return TControl::HandleMessage(message, wParam, lParam);
}

void TEdit::pressGroupButton()
{
    if (TButton *button = groupButton(this); button && IsWindowEnabled(button->Handle()))
        button->Click();
}

TButton::~TButton()
{
    if (Handle())
        DestroyWindow(Handle());
    if (narrowFont)
        DeleteObject(narrowFont);
}

void TButton::CreateWindowIn(TControl *parentControl, const TRect &bounds, const UnicodeString &caption)
{
    CreateStandardWindow(L"BUTTON", caption, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, bounds,
                         parentControl);
    fitCaption();
}

UnicodeString TButton::Caption() const
{
    return WindowText(Handle());
}

void TButton::SetCaption(const UnicodeString &caption)
{
    SetWindowTextW(Handle(), Wide(caption));
    fitCaption();
}

namespace {

int captionWidth(HFONT font, const UnicodeString &caption)
{
    HDC dc = MeasuringDc();
    const HGDIOBJ previous = SelectObject(dc, font);
    SIZE extent{0, 0};
    GetTextExtentPoint32W(dc, Wide(caption), int(caption.Length()), &extent);
    SelectObject(dc, previous);
    return extent.cx;
}

} // namespace

// The layout is measured in Windows' Tahoma; another face of that name (Wine's
// draws about a tenth wider) may not fit. Such a caption keeps its height and
// gets a narrower width of the same face, so it is never cut off.
void TButton::fitCaption()
{
    RECT client;
    GetClientRect(Handle(), &client);
    const int room = client.right - 2 * (SystemMetricForDpi(SM_CXEDGE, CurrentPPI()) + Scaled(CaptionMargin));
    const UnicodeString caption = Caption();
    HFONT font = Font();
    if (captionWidth(font, caption) > room) {
        LOGFONTW shape{};
        GetObjectW(font, sizeof shape, &shape);
        HDC dc = MeasuringDc();
        const HGDIOBJ previous = SelectObject(dc, font);
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        SelectObject(dc, previous);
        for (shape.lfWidth = metrics.tmAveCharWidth - 1; shape.lfWidth > 0; --shape.lfWidth) {
            HFONT narrower = CreateFontIndirectW(&shape);
            const bool fits = captionWidth(narrower, caption) <= room;
            if (fits || shape.lfWidth == 1) {
                font = narrower;
                break;
            }
            DeleteObject(narrower);
        }
    }
    if (reinterpret_cast<HFONT>(SendMessageW(Handle(), WM_GETFONT, 0, 0)) != font)
        SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    if (narrowFont && narrowFont != font)
        DeleteObject(narrowFont);
    narrowFont = font == Font() ? nullptr : font;
}

void TButton::ChangeScale(unsigned newDpi)
{
    TControl::ChangeScale(newDpi);
    if (Handle())
        fitCaption();
}

void TButton::Click()
{
    if (OnClick && Application)
        CallCommand([this] { OnClick(this); },
                    [](const Exception &exception) { Application->ShowException(&exception); });
}

LRESULT TButton::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_GETDLGCODE:
        // Enter on a focused button presses that button, as Space does.
        if (isReturn(lParam))
            return DefaultHandler(message, wParam, lParam) | DLGC_WANTMESSAGE;
        break;
    case WM_KEYDOWN:
        if (wParam == VK_RETURN) {
            Click();
            return 0;
        }
        break;
    case WM_CHAR:
        if (wParam == L'\r' || wParam == L'\n')
            return 0;
        break;
    }
    return TControl::HandleMessage(message, wParam, lParam);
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

TControl *CreateControl(const TLayoutControl &control, TControl *parent, TForm *form)
{
    const std::string &kind = control.ClassName;
    if (kind == "TGroupBox") {
        auto *group = made<TGroupBox>(control, form);
        group->CreateWindowIn(parent, boundsOf(control), control.String("title"));
        return group;
    }
    if (kind == "TLabel") {
        auto *label = made<TLabel>(control, form);
        label->CreateWindowIn(parent, boundsOf(control), control.String("text"));
        return label;
    }
    if (kind == "TEdit") {
        auto *edit = made<TEdit>(control, form);
        edit->CreateWindowIn(parent, boundsOf(control));
        return edit;
    }
    if (kind == "TButton") {
        auto *button = made<TButton>(control, form);
        button->CreateWindowIn(parent, boundsOf(control), control.String("text"));
        return button;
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
