#include "vcl/win32/winapi.h"

#include "vcl/forms.h"
#include "vcl/stdctrls.h"
#include "vcl/win32/dpi.h"
#include "vcl/win32/forms.h"
#include "vcl/win32/gdi.h"
#include "vcl/win32/keys.h"
#include "vcl/win32/peers.h"
#include "vcl/win32/wstrings.h"

#include <tuple>

namespace {

bool isReturn(LPARAM dialogMessage)
{
    const auto *message = reinterpret_cast<const MSG *>(dialogMessage);
    return message && message->message == WM_KEYDOWN && message->wParam == VK_RETURN;
}

// What every standard control's native part does the same way: its text is
// the window's, and it neither sizes itself nor announces anything unless it says so.
class TWin32StandardWindow : public TWin32Window, public TNativeControl
{
public:
    explicit TWin32StandardWindow(TControl &control) : TWin32Window(&control) {}

    void SetText(const UnicodeString &text) override { SetWindowTextW(Handle(), Wide(text)); }
    void SetEnabled(bool enabled) override { EnableWindow(Handle(), enabled); }
    void SetVisible(bool visible) override { ShowWindow(Handle(), visible ? SW_SHOWNA : SW_HIDE); }
    void SetBounds(const TRect &) override { Place(); }
    void FitToText() override {}
    void AnnounceText(const UnicodeString &) override {}

protected:
    enum class TEnterWanted { Always, AsTheControlSays };

    // Enter for a control whose press takes it: the dialog code that brings
    // it here instead of to the form, the key reported with what is held with
    // it, and its character, which would beep. False for any other message,
    // which goes on to the window.
    bool TakesEnter(TNativeEvents &events, TEnterWanted wanted, UINT message, WPARAM wParam, LPARAM lParam,
                    LRESULT &result)
    {
        const auto isWanted = [&] { return wanted == TEnterWanted::Always || events.NativeWantsEnter(); };
        switch (message) {
        case WM_GETDLGCODE:
            if (!isReturn(lParam) || !isWanted())
                return false;
            result = DefaultHandler(message, wParam, lParam) | DLGC_WANTMESSAGE;
            return true;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            if (wParam != VK_RETURN || !events.NativeEnter(KeyPressOf(message, wParam, lParam)))
                return false;
            result = 0;
            return true;
        case WM_CHAR:
        case WM_SYSCHAR:
            if ((wParam != L'\r' && wParam != L'\n') || !isWanted())
                return false;
            result = 0;
            return true;
        }
        return false;
    }
};

// A STATIC: plain text, an "&" is shown, not taken for a shortcut. It needs
// nothing of HandleMessage, so it is not subclassed.
class TWin32LabelWindow : public TWin32StandardWindow
{
public:
    TWin32LabelWindow(TControl &control, const TNativeParent &parent) : TWin32StandardWindow(control)
    {
        // Made at the size of its caption: sized again after, it would be placed twice.
        CreateStandardWindow(L"STATIC", WS_CHILD | SS_LEFT | SS_NOPREFIX, 0, parent.ParentHandle(), false);
    }

    void FitToText() override
    {
        if (Place())
            InvalidateRect(Handle(), nullptr, TRUE);
    }
    void AnnounceText(const UnicodeString &) override
    {
        // A reader reads a label from its client object, and Wine raises nothing for a static's text.
        NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, Handle(), OBJID_CLIENT, CHILDID_SELF);
    }

protected:
    // The stored place scaled, the size of the caption; an empty label keeps its stored size.
    TRect PlacedBounds() const override
    {
        TRect placed = TWin32Window::PlacedBounds();
        if (const UnicodeString &caption = Control()->Caption(); !caption.IsEmpty())
            std::tie(placed.Width, placed.Height) = extentOf(caption);
        return placed;
    }

private:
    std::pair<int, int> extentOf(const UnicodeString &caption) const
    {
        HDC dc = MeasuringDc();
        const TSelectObject font(dc, Font());
        RECT extent{0, 0, 0, 0};
        DrawTextW(dc, Wide(caption), int(caption.Length()), &extent,
                  DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX | DT_EXPANDTABS);
        return {extent.right, extent.bottom};
    }
};

int captionWidth(HFONT font, const UnicodeString &caption)
{
    HDC dc = MeasuringDc();
    const TSelectObject selected(dc, font);
    SIZE extent{0, 0};
    GetTextExtentPoint32W(dc, Wide(caption), int(caption.Length()), &extent);
    return extent.cx;
}

// A push button. A posted BM_CLICK reaches it even while its form is
// disabled by a box: the control's rule decides. A caption wider than the
// button in the form's font is drawn narrower until it fits.
class TWin32ButtonWindow : public TWin32StandardWindow
{
public:
    TWin32ButtonWindow(TControl &control, const TNativeParent &parent, TNativeEvents &input)
        : TWin32StandardWindow(control), events(input)
    {
        CreateStandardWindow(L"BUTTON", WS_CHILD | WS_TABSTOP | BS_PUSHBUTTON, 0, parent.ParentHandle());
        fitCaption();
    }

    ~TWin32ButtonWindow() override
    {
        // Before the narrow font goes: the window must not show a deleted font.
        if (Handle())
            DestroyWindow(Handle());
    }

    void SetText(const UnicodeString &text) override
    {
        TWin32StandardWindow::SetText(text);
        fitCaption();
    }

    void ChangeScale(unsigned newDpi) override
    {
        TWin32Window::ChangeScale(newDpi);
        if (Handle())
            fitCaption();
    }

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Enter on a focused button comes to it instead of going to the form.
        LRESULT result = 0;
        if (TakesEnter(events, TEnterWanted::Always, message, wParam, lParam, result))
            return result;
        return TWin32Window::HandleMessage(message, wParam, lParam);
    }

    bool Reflected(UINT message, WPARAM wParam, LPARAM, LRESULT &result) override
    {
        if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED)
            return false;
        events.NativeClick();
        result = 0;
        return true;
    }

private:
    // The layout is measured in Windows' Tahoma; another face of that name
    // (Wine's draws about a tenth wider) may not fit. Such a caption keeps its
    // height and gets a narrower width of the same face, so it is never cut off.
    void fitCaption()
    {
        RECT client;
        GetClientRect(Handle(), &client);
        const int room = client.right - 2 * (SystemMetricForDpi(SM_CXEDGE, CurrentPPI()) + Scaled(ButtonCaptionMargin));
        const UnicodeString &caption = Control()->Caption();
        TFontHandle narrower;
        if (captionWidth(Font(), caption) > room) {
            LOGFONTW shape{};
            GetObjectW(Font(), sizeof shape, &shape);
            TEXTMETRICW metrics{};
            {
                const TSelectObject selected(MeasuringDc(), Font());
                GetTextMetricsW(MeasuringDc(), &metrics);
            }
            for (shape.lfWidth = metrics.tmAveCharWidth - 1; shape.lfWidth > 0; --shape.lfWidth) {
                narrower.reset(CreateFontIndirectW(&shape));
                if (captionWidth(narrower.get(), caption) <= room)
                    break;
            }
        }
        HFONT font = narrower ? narrower.get() : Font();
        if (reinterpret_cast<HFONT>(SendMessageW(Handle(), WM_GETFONT, 0, 0)) != font)
            SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        // The font the window shows now is kept; the one it showed before may go.
        narrowFont = std::move(narrower);
    }

    TNativeEvents &events;
    TFontHandle narrowFont;
};

// An EDIT, subclassed for Enter: a field that presses its group's button
// takes the key before the form's dialog handling would.
class TWin32EditWindow : public TWin32StandardWindow
{
public:
    TWin32EditWindow(TControl &control, const TNativeParent &parent, TNativeEvents &input)
        : TWin32StandardWindow(control), events(input)
    {
        CreateStandardWindow(L"EDIT", WS_CHILD | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE,
                             parent.ParentHandle());
        // No limit of its own: as much as the system takes.
        SendMessageW(Handle(), EM_SETLIMITTEXT, 0, 0);
    }

    UnicodeString EditedText() const override { return WindowText(Handle()); }

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Enter in a field of a group comes to it instead of going to the form as a
        // default-button press; a field of one line has no use for its character.
        LRESULT result = 0;
        if (TakesEnter(events, TEnterWanted::AsTheControlSays, message, wParam, lParam, result))
            return result;
        return TWin32Window::HandleMessage(message, wParam, lParam);
    }

private:
    TNativeEvents &events;
};

// A group-box button: a parent of controls that Tab walks into, painting nothing over them.
class TWin32GroupBoxWindow : public TWin32StandardWindow, public TNativeParent
{
public:
    TWin32GroupBoxWindow(TControl &control, const TNativeParent &parent)
        : TWin32StandardWindow(control), TNativeParent(static_cast<const TWin32Window &>(*this))
    {
        CreateStandardWindow(L"BUTTON", WS_CHILD | WS_CLIPCHILDREN | BS_GROUPBOX, WS_EX_CONTROLPARENT,
                             parent.ParentHandle());
    }

    TNativeParent *Container() override { return this; }

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_ERASEBKGND) {
            // The button paints only its frame and caption; the inside is the form's face.
            RECT inside;
            GetClientRect(Handle(), &inside);
            const auto brush = reinterpret_cast<HBRUSH>(
                SendMessageW(GetParent(Handle()), WM_CTLCOLORSTATIC, wParam, reinterpret_cast<LPARAM>(Handle())));
            FillRect(reinterpret_cast<HDC>(wParam), &inside, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
            return 1;
        }
        return TWin32Window::HandleMessage(message, wParam, lParam);
    }
};

} // namespace

TWin32Window *WindowOf(const TComponent *control)
{
    if (auto *window = dynamic_cast<const TWin32Window *>(control))
        return const_cast<TWin32Window *>(window);
    if (auto *portable = dynamic_cast<const TControl *>(control))
        return dynamic_cast<TWin32Window *>(portable->Native());
    if (auto *form = dynamic_cast<const TForm *>(control))
        return dynamic_cast<TWin32Window *>(form->Native());
    return nullptr;
}

std::unique_ptr<TNativeControl> CreateNativeControl(TNativeKind kind, TControl &control, TNativeParent &parent,
                                                    TNativeEvents &events)
{
    switch (kind) {
    case TNativeKind::Label:
        return std::make_unique<TWin32LabelWindow>(control, parent);
    case TNativeKind::Button:
        return std::make_unique<TWin32ButtonWindow>(control, parent, events);
    case TNativeKind::Edit:
        return std::make_unique<TWin32EditWindow>(control, parent, events);
    case TNativeKind::GroupBox:
        return std::make_unique<TWin32GroupBoxWindow>(control, parent);
    }
    return nullptr;
}

HWND NativeHandle(const TComponent *control)
{
    const TWin32Window *window = WindowOf(control);
    return window ? window->Handle() : nullptr;
}
