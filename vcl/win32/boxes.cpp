#include "vcl/win32/winapi.h"

#include "vcl/boxes.h"
#include "vcl/textrules.h"
#include "vcl/win32/boxes.h"
#include "vcl/win32/callbacks.h"
#include "vcl/dialogs.h"
#include "vcl/win32/dpi.h"
#include "vcl/win32/forms.h"
#include "vcl/win32/gdi.h"
#include "vcl/win32/wstrings.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace {

// The EDIT class's procedure, which the details' text hands every other message to.
WNDPROC editProcedure = nullptr;

// Escape in the details' text closes them, as it closes the box.
LRESULT CALLBACK detailsKeys(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_KEYDOWN && wParam == VK_ESCAPE) {
        PostMessageW(GetParent(window), WM_CLOSE, 0, 0);
        return 0;
    }
    return CallWindowProcW(editProcedure, window, message, wParam, lParam);
}

// The whole text of a box that could show it only shortened: a window owned
// by the box, where it can be read and copied, by keyboard too (Escape
// closes it). It is sized for the box's monitor and shows the system's
// message font, as the box does. It goes with the box.
class TBoxDetails : public TWin32Window
{
public:
    TBoxDetails() : TWin32Window(nullptr) {}
    // The window before its font.
    ~TBoxDetails() override
    {
        if (Handle() && IsWindow(Handle()))
            DestroyWindow(Handle());
    }

    void Open(HWND box, const UnicodeString &caption, const UnicodeString &text)
    {
        if (Handle()) {
            SetForegroundWindow(Handle());
            return;
        }
        RegisterOwnClass(L"TBoxDetails", 0, COLOR_BTNFACE);
        RECT boxFrame{};
        GetWindowRect(box, &boxFrame);
        const int boxDpi = int(DpiOf(box));
        const auto scaled = [boxDpi](int length) { return MulDiv(length, boxDpi, int(DesignDpi)); };
        CreateOwnWindow(L"TBoxDetails", caption, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0,
                        {boxFrame.left + scaled(24), boxFrame.top + scaled(24), scaled(520), scaled(360)}, nullptr,
                        box);
        RECT client;
        GetClientRect(Handle(), &client);
        view = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", nullptr,
                               WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP | ES_MULTILINE |
                                   ES_READONLY | ES_AUTOVSCROLL | ES_AUTOHSCROLL,
                               0, 0, client.right, client.bottom, Handle(), nullptr, GetModuleHandleW(nullptr),
                               nullptr);
        // A plain procedure in front of the class's, as for the layer's other controls.
        editProcedure = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(view, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(detailsKeys)));
        useFontFor(DpiOf(Handle()));
        SendMessageW(view, EM_SETLIMITTEXT, 0, 0);
        // The field breaks lines at CR LF only.
        std::u16string lines;
        lines.reserve(text.Length());
        for (std::size_t i = 0; i < text.Length(); ++i) {
            const char16_t c = text.Units()[i];
            if (c == u'\n' && (i == 0 || text.Units()[i - 1] != u'\r'))
                lines += u'\r';
            lines += c;
        }
        SetWindowTextW(view, reinterpret_cast<const wchar_t *>(lines.c_str()));
        SetFocus(view);
    }

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_SIZE && view)
            MoveWindow(view, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        if (message == WM_SETFOCUS && view)
            SetFocus(view);
        if (message == WM_DPICHANGED) {
            // Sent without the frame the system suggests, the window keeps its own.
            if (const auto *suggested = reinterpret_cast<const RECT *>(lParam))
                SetWindowPos(Handle(), nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                             suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
            if (const UINT newDpi = LOWORD(wParam); newDpi > 0)
                useFontFor(newDpi);
            return 0;
        }
        if (message == WM_NCDESTROY)
            view = nullptr;
        return TWin32Window::HandleMessage(message, wParam, lParam);
    }

private:
    void useFontFor(UINT newDpi)
    {
        if (!view)
            return;
        LOGFONTW shape = MessageFontForDpi(newDpi);
        TFontHandle next(CreateFontIndirectW(&shape));
        SendMessageW(view, WM_SETFONT, reinterpret_cast<WPARAM>(next ? next.get() : Font()), TRUE);
        font = std::move(next);
    }

    HWND view = nullptr;
    TFontHandle font;
};

// A box while it is open.
struct OpenBox
{
    UnicodeString text; // whole, as asked
    UnicodeString caption;
    bool whole = true; // shown whole, no details
    bool fit = true;   // may outgrow the work area: not plainly short
    UINT type = MB_OK; // the box's buttons
    HWND box = nullptr;
    WNDPROC boxProcedure = nullptr; // the box's own, which ours hands every message to
    std::unique_ptr<TBoxDetails> details;
};

// The box MessageBoxIndirectW is about to make, and the hook that waits for it.
OpenBox *pending = nullptr;
HHOOK pendingHook = nullptr;
// Boxes made and not yet destroyed, innermost last (boxes open inside other boxes' loops).
std::vector<OpenBox *> madeBoxes;

// The box's buttons by their ids, German whatever the system's language.
void labelButtons(HWND box, UINT type)
{
    const auto label = [box](int id, TBoxButton caption) {
        // Reading a caption stays in the process; setting one goes to the server.
        const UnicodeString text = BoxButtonCaption(caption);
        wchar_t now[16] = L"";
        if (HWND button = GetDlgItem(box, id); button && (GetWindowTextW(button, now, 16), FromWide(now) != text))
            SetWindowTextW(button, Wide(text));
    };
    // Only the buttons the box has: each GetDlgItem lists the box's children
    // anew, a trip to the Wine server.
    if ((type & MB_TYPEMASK) == MB_YESNO) {
        label(IDYES, TBoxButton::Yes);
        label(IDNO, TBoxButton::No);
    } else {
        label(IDOK, TBoxButton::Ok);
    }
    if (type & MB_HELP)
        label(IDHELP, TBoxButton::Details);
}

void showDetails(OpenBox *open)
{
    if (!open->details)
        open->details = std::make_unique<TBoxDetails>();
    open->details->Open(open->box, open->caption, open->text);
}

// The box's text is drawn as a word-breaking static draws it: at blanks and
// line ends only, in the system's message font.
constexpr UINT boxTextFormat = DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX | DT_CALCRECT;

SIZE textSize(HDC dc, const UnicodeString &text, int width)
{
    RECT rect{0, 0, width, 0};
    DrawTextW(dc, Wide(text), int(text.Length()), &rect, boxTextFormat);
    return {rect.right, rect.bottom};
}

RECT workArea(HMONITOR monitor)
{
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(monitor, &info))
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &info.rcWork, 0);
    return info.rcWork;
}

// The system's message font, made again only when the system's changes:
// each box measures its text in it (the screen's device context and a new
// font for every box cost the server several trips under Wine).
HFONT messageFont(const LOGFONTW &shape)
{
    static LOGFONTW made{};
    static TFontHandle font;
    if (!font || std::memcmp(&made, &shape, sizeof shape) != 0) {
        font.reset(CreateFontIndirectW(&shape));
        made = shape;
    }
    return font.get();
}

// Whether a box with this text would fit the monitor's work area
// (vcl/boxes.h, BoxTextFits). The box is not made yet: the room beside and
// around the text (frame, caption, icon, buttons) is allowed for generously,
// and the text's height stands for the client area's.
bool boxFits(HMONITOR monitor, const UnicodeString &text)
{
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        return true;
    const RECT work = workArea(monitor);
    HDC dc = MeasuringDc();
    const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    const TSelectObject font(dc, messageFont(metrics.lfMessageFont));
    const int room = MulDiv(200, dpi, 96);
    TBoxTextMeasure measure;
    measure.Work = {work.left, work.top, work.right - work.left, work.bottom - work.top};
    measure.FrameWidth = room;
    measure.FrameHeight = room;
    measure.Beside = room;
    // Both measures ask for the same width: laid out once.
    int measuredAt = -1;
    SIZE size{};
    const auto sizeAt = [&](int width) -> const SIZE & {
        if (width != measuredAt) {
            size = textSize(dc, text, width);
            measuredAt = width;
        }
        return size;
    };
    measure.WidestLineAt = [&](int width) { return int(sizeAt(width).cx); };
    measure.ClientHeightAt = [&](int clientWidth) { return int(sizeAt(clientWidth).cy); };
    return BoxTextFits(measure);
}

// The box lays its text out in a narrow column, however long it is: the
// layer fits it to the work area (vcl/boxes.h, FitBoxToWorkArea), from the
// text measured in the label's font; the buttons below the text move along.
void fitToWorkArea(HWND box)
{
    RECT frame{}, client{};
    GetWindowRect(box, &frame);
    GetClientRect(box, &client);
    const RECT work = workArea(MonitorFromWindow(box, MONITOR_DEFAULTTONEAREST));
    // Within the work area it stays as it is; asking no more saves the Wine server's trips.
    if (frame.left >= work.left && frame.top >= work.top && frame.right <= work.right && frame.bottom <= work.bottom)
        return;
    HWND label = GetDlgItem(box, 0xFFFF);
    RECT place{};
    std::wstring text;
    if (label) {
        GetWindowRect(label, &place);
        MapWindowPoints(nullptr, box, reinterpret_cast<POINT *>(&place), 2);
        text.assign(std::size_t(GetWindowTextLengthW(label)) + 1, L'\0');
        text.resize(std::size_t(GetWindowTextW(label, text.data(), int(text.size()))));
    }
    const int labelWidth = place.right - place.left, labelHeight = place.bottom - place.top;
    // Beside and around the text, in the client area: the icon, the margins, the buttons.
    const int besideText = client.right - labelWidth, aroundText = client.bottom - labelHeight;

    HDC dc = label ? GetDC(label) : nullptr;
    HGDIOBJ before = dc ? SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0))) : nullptr;
    const UnicodeString shown = FromWide(text);
    TBoxMeasure measure;
    measure.Work = {work.left, work.top, work.right - work.left, work.bottom - work.top};
    measure.Frame = {frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top};
    measure.FrameWidth = measure.Frame.Width - client.right;
    measure.FrameHeight = measure.Frame.Height - client.bottom;
    measure.ClientHeightAt = [&](int clientWidth) {
        // Without a text to measure, the box stays as tall as it is.
        return dc ? aroundText + int(textSize(dc, shown, clientWidth - besideText).cy) : int(client.bottom);
    };
    const TRect fitted = FitBoxToWorkArea(measure);
    const int dx = fitted.Width - measure.Frame.Width, dy = fitted.Height - measure.Frame.Height;
    if (dc) {
        SelectObject(dc, before);
        ReleaseDC(label, dc);
    }
    if (label && (dx != 0 || dy != 0)) {
        const int height = std::max(1, labelHeight + dy);
        SetWindowPos(label, nullptr, 0, 0, labelWidth + dx, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        // The buttons below the text: centred (Wine) or at the right (Windows).
        // The icon beside it stays at its top or, if it was lower, at its middle.
        std::vector<std::pair<HWND, RECT>> below;
        LONG first = client.right, last = 0;
        for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            RECT r{};
            GetWindowRect(child, &r);
            MapWindowPoints(nullptr, box, reinterpret_cast<POINT *>(&r), 2);
            if (child != label && r.top >= place.bottom) {
                below.emplace_back(child, r);
                first = std::min(first, r.left);
                last = std::max(last, r.right);
            } else if (child != label) {
                const LONG middle = place.top + std::max<LONG>(0, (height - (r.bottom - r.top)) / 2);
                SetWindowPos(child, nullptr, r.left, std::min(r.top, middle), 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            }
        }
        const bool centred = std::abs(first - (client.right - last)) <= 4;
        for (const auto &[child, r] : below)
            SetWindowPos(child, nullptr, r.left + (centred ? dx / 2 : dx), r.top + dy, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    const TRect now = measure.Frame;
    if (fitted.Left != now.Left || fitted.Top != now.Top || dx != 0 || dy != 0)
        SetWindowPos(box, nullptr, fitted.Left, fitted.Top, fitted.Width, fitted.Height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
}

// The box's procedure, with German captions once it has laid itself out and
// the Details button (the box's help button) handled here. A plain window
// procedure in front of the box's own, not comctl32's subclassing: that asks
// the window's property list for every message, which under Wine is a trip
// to the server each time.
LRESULT CALLBACK boxProcedure(HWND box, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto found = std::find_if(madeBoxes.rbegin(), madeBoxes.rend(),
                                    [box](const OpenBox *made) { return made->box == box; });
    if (found == madeBoxes.rend())
        return DefDlgProcW(box, message, wParam, lParam);
    OpenBox *open = *found;
    const WNDPROC own = open->boxProcedure;
    if ((message == WM_COMMAND && LOWORD(wParam) == IDHELP) || message == WM_HELP) {
        if (!open->whole)
            Guarded(0, [open] {
                showDetails(open);
                return 0;
            });
        return message == WM_HELP ? TRUE : 0;
    }
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(own));
        std::erase(madeBoxes, open);
    }
    const LRESULT result = CallWindowProcW(own, box, message, wParam, lParam);
    if (message == WM_INITDIALOG)
        Guarded(0, [box, fit = open->fit, type = open->type] {
            labelButtons(box, type);
            if (fit)
                fitToWorkArea(box);
            return 0;
        });
    return result;
}

// Sees the box being made, before its first message, and goes: a hook calls
// it for every window made, activated or focused while it is set.
LRESULT CALLBACK boxHook(int code, WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = CallNextHookEx(nullptr, code, wParam, lParam);
    if (code == HCBT_CREATEWND && pending) {
        const auto window = reinterpret_cast<HWND>(wParam);
        wchar_t className[16] = L"";
        GetClassNameW(window, className, 16);
        if (lstrcmpW(className, L"#32770") == 0) {
            pending->box = window;
            pending->boxProcedure = reinterpret_cast<WNDPROC>(
                SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(boxProcedure)));
            madeBoxes.push_back(pending);
            pending = nullptr;
            if (pendingHook && UnhookWindowsHookEx(pendingHook))
                pendingHook = nullptr;
        }
    }
    return result;
}

// The hook lives until the box is made, at most while MessageBoxIndirectW runs.
class BoxHook
{
public:
    BoxHook() { pendingHook = SetWindowsHookExW(WH_CBT, boxHook, nullptr, GetCurrentThreadId()); }
    ~BoxHook()
    {
        if (pendingHook)
            UnhookWindowsHookEx(pendingHook);
        pendingHook = nullptr;
    }
    BoxHook(const BoxHook &) = delete;
    BoxHook &operator=(const BoxHook &) = delete;
};

// The open box comes to the front; its focus stays on the button it was on.
void bringToFront(HWND box)
{
    SetForegroundWindow(box);
    BringWindowToTop(box);
    SetActiveWindow(box);
    if (HWND focus = GetFocus(); !focus || (focus != box && !IsChild(box, focus))) {
        const LRESULT defaultId = SendMessageW(box, DM_GETDEFID, 0, 0);
        HWND button = HIWORD(defaultId) == DC_HASDEFID ? GetDlgItem(box, LOWORD(defaultId)) : nullptr;
        SendMessageW(box, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(button ? button : box), TRUE);
    }
}

// Every other window of the program waits while a box modal to the program
// is open, as the owner waits for any box it owns: the ownerless question, a
// box's details, another form. The box itself comes later and stays enabled.
class TProgramWaits
{
public:
    explicit TProgramWaits(HWND ownerWindow) : owner(ownerWindow)
    {
        EnumThreadWindows(GetCurrentThreadId(), collect, reinterpret_cast<LPARAM>(this));
        for (HWND window : waiting)
            EnableWindow(window, FALSE);
    }
    ~TProgramWaits()
    {
        for (HWND window : waiting)
            if (IsWindow(window))
                EnableWindow(window, TRUE);
    }
    TProgramWaits(const TProgramWaits &) = delete;
    TProgramWaits &operator=(const TProgramWaits &) = delete;

private:
    static BOOL CALLBACK collect(HWND window, LPARAM data)
    {
        auto *self = reinterpret_cast<TProgramWaits *>(data);
        if (window != self->owner && IsWindowVisible(window) && IsWindowEnabled(window)) {
            try {
                self->waiting.push_back(window);
            } catch (...) {
                return FALSE;
            }
        }
        return TRUE;
    }

    HWND owner;
    std::vector<HWND> waiting;
};

// The box shows its text through MessageBoxW, with a German caption on
// each button. Modal to its owner as every such box is, and to the whole
// program where it is the program's.
class TWin32Box final : public TNativeBox
{
public:
    TWin32Box(TBoxKind kind, TBoxOwner how, HWND ownerWindow, const UnicodeString &caption)
        : ownership(how), owner(ownerWindow), type(kind == TBoxKind::Question ? MB_YESNO
                             : kind == TBoxKind::Error  ? MB_OK | MB_ICONERROR
                                                        : MB_OK)
    {
        open.caption = caption;
    }

    // Measured in the box's font; the box breaks at blanks and line ends only.
    const TBoxLines &Lines() const override { return BlankBoxLines; }
    // The monitor the box comes on, as the box itself finds it.
    bool Fits(const UnicodeString &text) override
    {
        return boxFits(MonitorFromWindow(owner ? owner : GetActiveWindow(), MONITOR_DEFAULTTOPRIMARY), text);
    }

    int Run(const UnicodeString &text, const UnicodeString &details) override
    {
        open.whole = details.IsEmpty();
        open.text = open.whole ? text : details;
        open.fit = !BoxTextPlainlyShort(text);
        MSGBOXPARAMSW params{};
        params.cbSize = sizeof params;
        params.hwndOwner = owner;
        params.hInstance = GetModuleHandleW(nullptr);
        params.lpszText = Wide(text);
        params.lpszCaption = Wide(open.caption);
        params.dwStyle = type;
        params.dwLanguageId = MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN);
        // The box's help button, captioned "Details", shows the whole text.
        if (!open.whole)
            params.dwStyle |= MB_HELP;
        open.type = params.dwStyle;

        struct Pending
        {
            OpenBox *box;
            ~Pending()
            {
                if (pending == box)
                    pending = nullptr;
            }
        } clear{&open};
        std::optional<TProgramWaits> programWaits;
        if (ownership == TBoxOwner::Program)
            programWaits.emplace(owner);
        const BoxHook hook;
        pending = &open;
        return MessageBoxIndirectW(&params);
    }

    bool BringToFront() override
    {
        if (!open.box || !IsWindow(open.box))
            return false;
        bringToFront(open.box);
        return true;
    }

    void End() override
    {
        if (open.box && IsWindow(open.box)) {
            EndDialog(open.box, 0);
            PostMessageW(open.box, WM_NULL, 0, 0);
        }
    }

private:
    TBoxOwner ownership;
    HWND owner;
    UINT type;
    OpenBox open;
};

} // namespace

std::unique_ptr<TNativeBox> CreateNativeBox(TBoxKind kind, TBoxOwner ownership, void *owner,
                                            const UnicodeString &caption)
{
    return std::make_unique<TWin32Box>(kind, ownership, static_cast<HWND>(owner), caption);
}
