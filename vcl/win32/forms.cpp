#include "vcl/win32/winapi.h"

#include "vcl/forms.h"
#include "vcl/stdctrls.h"
#include "vcl/win32/callbacks.h"
#include "vcl/win32/dpi.h"
#include "vcl/win32/forms.h"
#include "vcl/win32/wstrings.h"

#include <algorithm>
#include <exception>
#include <set>
#include <unordered_map>

UnicodeString WindowText(HWND window)
{
    if (!window)
        return {};
    // WM_GETTEXT, unlike GetWindowText, reads another process's controls too.
    std::wstring text(std::size_t(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0)) + 1, L'\0');
    const LRESULT length = SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(std::size_t(std::max<LRESULT>(length, 0)));
    return FromWide(text);
}

HDC MeasuringDc()
{
    static const HDC dc = CreateCompatibleDC(nullptr);
    return dc;
}

void ShowCallbackException() noexcept
{
    static bool showing = false;
    if (showing || !Application)
        return;
    showing = true;
    try {
        const std::exception_ptr current = std::current_exception();
        Application->Guard([&current] { std::rethrow_exception(current); });
    } catch (...) {
        // Not even the box could be shown; the program goes on without it.
    }
    showing = false;
}

// ---- windows ----

namespace {

// The layer's windows and their objects, kept in the process: a window's
// user data is kept by the Wine server, a trip there for every window made
// and every one that goes.
std::unordered_map<HWND, TWin32Window *> &windowObjects()
{
    static std::unordered_map<HWND, TWin32Window *> objects;
    return objects;
}

TWin32Window *objectOf(HWND window)
{
    const auto &objects = windowObjects();
    const auto found = objects.find(window);
    return found == objects.end() ? nullptr : found->second;
}

} // namespace

struct TWindowProcedures
{
    // Windows of the layer's own classes: the object comes with WM_NCCREATE.
    static LRESULT CALLBACK own(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        // The system's own comes first, with the creation data; one sent later
        // (with none, or another process's) changes nothing.
        if (message == WM_NCCREATE && lParam && !objectOf(window)) {
            auto *control = static_cast<TWin32Window *>(reinterpret_cast<CREATESTRUCTW *>(lParam)->lpCreateParams);
            if (control) {
                control->handle = window;
                control->ownClass = true;
                windowObjects()[window] = control;
            }
        }
        TWin32Window *control = objectOf(window);
        if (!control)
            return DefWindowProcW(window, message, wParam, lParam);
        const LRESULT result = Guarded<LRESULT>(0, [&] { return control->HandleMessage(message, wParam, lParam); });
        if (message == WM_NCDESTROY) {
            windowObjects().erase(window);
            control->handle = nullptr;
        }
        return result;
    }

    // Standard controls, subclassed once they are made: a plain procedure in
    // front of the class's own. Not comctl32's subclassing, which reads the
    // window's property list for every message: under Wine a trip to the
    // server each time.
    static LRESULT CALLBACK subclassed(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        TWin32Window *control = objectOf(window);
        if (!control)
            return DefWindowProcW(window, message, wParam, lParam);
        if (message == WM_NCDESTROY) {
            const WNDPROC classProcedure = control->classProcedure;
            SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(classProcedure));
            windowObjects().erase(window);
            control->handle = nullptr;
            return CallWindowProcW(classProcedure, window, message, wParam, lParam);
        }
        return Guarded<LRESULT>(0, [&] { return control->HandleMessage(message, wParam, lParam); });
    }
};

TWin32Window::TWin32Window(TControl *shown) : TComponent(shown), portable(shown) {}

TWin32Window::~TWin32Window()
{
    // A window that is not subclassed hears nothing of its end: it may have gone with its parent.
    if (handle && IsWindow(handle))
        DestroyWindow(handle);
}

TWin32Window *TWin32Window::FromHandle(HWND window)
{
    return window ? objectOf(window) : nullptr;
}

bool TWin32Window::Reflected(UINT, WPARAM, LPARAM, LRESULT &)
{
    return false;
}

LRESULT TWin32Window::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND from = nullptr;
    if (message == WM_COMMAND && lParam)
        from = reinterpret_cast<HWND>(lParam);
    else if (message == WM_NOTIFY && lParam)
        from = reinterpret_cast<const NMHDR *>(lParam)->hwndFrom;
    if (TWin32Window *child = from && from != handle ? FromHandle(from) : nullptr) {
        if (LRESULT result = 0; child->Reflected(message, wParam, lParam, result))
            return result;
    }

    // The message loop walks a form with Tab before its controls see the key.
    // A loop that is not ours (the one of a box without owner) hands it to the
    // focused control instead, which walks on itself.
    if (portable && message == WM_KEYDOWN && wParam == VK_TAB) {
        if (HWND next = GetNextDlgTabItem(GetAncestor(handle, GA_ROOT), handle, GetKeyState(VK_SHIFT) < 0))
            SetFocus(next);
        return 0;
    }
    if (portable && message == WM_CHAR && wParam == L'\t')
        return 0;
    return DefaultHandler(message, wParam, lParam);
}

LRESULT TWin32Window::DefaultHandler(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ownClass ? DefWindowProcW(handle, message, wParam, lParam)
                    : CallWindowProcW(classProcedure, handle, message, wParam, lParam);
}

int TWin32Window::Scaled(int length) const
{
    return ScaledToDpi(length, dpi);
}

unsigned TWin32Window::formDpi() const
{
    const TWin32FormWindow *form = FormWindowOf(Owner());
    return form ? form->CurrentPPI() : DesignDpi;
}

TRect TWin32Window::PlacedBounds() const
{
    if (!portable)
        return placedAt;
    const TRect bounds = portable->BoundsRect();
    return {Scaled(bounds.Left), Scaled(bounds.Top), Scaled(bounds.Width), Scaled(bounds.Height)};
}

DWORD TWin32Window::withState(DWORD style) const
{
    if (!portable)
        return style;
    style = (style & ~DWORD(WS_VISIBLE | WS_DISABLED)) | (portable->Visible() ? WS_VISIBLE : 0);
    return portable->Enabled() ? style : style | WS_DISABLED;
}

bool TWin32Window::Place()
{
    // Placed again where it is, a window still costs a trip to the Wine server.
    const TRect bounds = PlacedBounds();
    if (bounds == placedAt)
        return false;
    SetWindowPos(handle, nullptr, bounds.Left, bounds.Top, bounds.Width, bounds.Height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    placedAt = bounds;
    return true;
}

void TWin32Window::ChangeScale(unsigned newDpi)
{
    dpi = newDpi;
    // A window of its own is placed by the system and by the form.
    if (!handle || !portable)
        return;
    SendMessageW(handle, WM_SETFONT, reinterpret_cast<WPARAM>(Font()), FALSE);
    Place();
    InvalidateRect(handle, nullptr, TRUE);
}

HFONT TWin32Window::Font() const
{
    if (const TWin32FormWindow *form = FormWindowOf(this); form && form->FormFont())
        return form->FormFont();
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

namespace {

[[noreturn]] void windowFailed(const char *what)
{
    throw Exception(UnicodeString("Das Fenster ") + what + " ließ sich nicht anlegen (Fehler " +
                    IntToStr(int(GetLastError())) + ")");
}

} // namespace

void TWin32Window::CreateStandardWindow(const wchar_t *className, DWORD style, DWORD exStyle, HWND parent,
                                       bool subclass)
{
    dpi = formDpi();
    placedAt = PlacedBounds();
    // Control ids only tell the controls of one parent apart; none is IDOK or IDCANCEL.
    static int nextId = 100;
    handle = CreateWindowExW(exStyle, className, Wide(portable->Caption()), withState(style), placedAt.Left,
                             placedAt.Top, placedAt.Width, placedAt.Height, parent,
                             reinterpret_cast<HMENU>(INT_PTR(nextId++)), GetModuleHandleW(nullptr), nullptr);
    if (!handle)
        windowFailed(Name().c_str());
    if (subclass) {
        windowObjects()[handle] = this;
        classProcedure = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(TWindowProcedures::subclassed)));
    }
    SendMessageW(handle, WM_SETFONT, reinterpret_cast<WPARAM>(Font()), FALSE);
}

void TWin32Window::CreateOwnWindow(const wchar_t *className, const UnicodeString &text, DWORD style, DWORD exStyle,
                                  const TRect &bounds, HWND parent, HWND ownerWindow)
{
    dpi = formDpi();
    placedAt = portable ? PlacedBounds() : bounds;
    const HMENU id = (style & WS_CHILD) ? reinterpret_cast<HMENU>(INT_PTR(99)) : nullptr;
    CreateWindowExW(exStyle, className, Wide(text), withState(style), placedAt.Left, placedAt.Top, placedAt.Width,
                    placedAt.Height, parent ? parent : ownerWindow, id, GetModuleHandleW(nullptr), this);
    if (!handle)
        windowFailed(Name().c_str());
    SendMessageW(handle, WM_SETFONT, reinterpret_cast<WPARAM>(Font()), FALSE);
}

void TWin32Window::RegisterOwnClass(const wchar_t *className, unsigned classStyle, int background, bool icon)
{
    static std::set<std::wstring> registered;
    if (registered.contains(className))
        return;
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW description{};
    description.cbSize = sizeof description;
    description.style = classStyle;
    description.lpfnWndProc = TWindowProcedures::own;
    description.hInstance = instance;
    description.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    description.hbrBackground = background >= 0 ? GetSysColorBrush(background) : nullptr;
    // The program's icon, MAINICON, in the sizes the system asks for.
    if (icon) {
        description.hIcon = static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON,
                                                          GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON),
                                                          LR_DEFAULTCOLOR | LR_SHARED));
        description.hIconSm = static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON,
                                                            GetSystemMetrics(SM_CXSMICON),
                                                            GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR | LR_SHARED));
    }
    description.lpszClassName = className;
    if (!RegisterClassExW(&description) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        throw Exception("Die Fensterklasse " + FromWide(className) + " ließ sich nicht registrieren");
    registered.insert(className);
}

// ---- the application ----

namespace {

class TWin32Application final : public TNativeApplication
{
public:
    // The standard controls need nothing here: the manifest makes them
    // comctl32's, loaded when the first is made. Imported at start, comctl32
    // would come before the display driver and leave Wine's heap laid out
    // some 40 kB larger for good.
    void Initialize() override {}

    void ShowMainWindow(TNativeForm &mainForm) override
    {
        const HWND window = static_cast<HWND>(mainForm.Window());
        ShowWindow(window, SW_SHOWDEFAULT);
        UpdateWindow(window);
    }

    void RunLoop(const bool &terminated) override
    {
        MSG message;
        while (!terminated) {
            const BOOL got = GetMessageW(&message, nullptr, 0, 0);
            if (got == 0 || got == -1)
                break;
            dispatch(message);
        }
    }

    void Quit(bool loopRuns) override
    {
        // The loop wakes up to a message for the thread: one for the main
        // window would be lost with it, and a close sent while the loop waits
        // ends that window before GetMessage returns.
        if (loopRuns)
            PostThreadMessageW(GetCurrentThreadId(), WM_NULL, 0, 0);
    }

    bool ProcessMessages() override
    {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT)
                return false;
            dispatch(message);
        }
        return true;
    }

private:
    // Tab, Shift+Tab and the arrow keys walk through the form the message is for.
    static void dispatch(MSG &message)
    {
        if (HWND root = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr) {
            if (dynamic_cast<TWin32FormWindow *>(TWin32Window::FromHandle(root)) && IsDialogMessageW(root, &message))
                return;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
};

} // namespace

std::unique_ptr<TNativeApplication> CreateNativeApplication()
{
    return std::make_unique<TWin32Application>();
}

UnicodeString NativeProgramFileName()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    return FromWide(path.substr(path.find_last_of(L"\\/") + 1));
}

// ---- forms ----

namespace {

// Every window below component: its controls, and the native parts they own.
template <class Function>
void forEachWindow(const TComponent &component, const Function &function)
{
    for (TComponent *owned : component.Components()) {
        if (auto *window = dynamic_cast<TWin32Window *>(owned))
            function(*window);
        forEachWindow(*owned, function);
    }
}

std::wstring widen(const std::string &utf8)
{
    const UnicodeString text(utf8.c_str());
    return std::wstring(Wide(text), text.Length());
}

} // namespace

TWin32FormWindow *FormWindowOf(const TComponent *component)
{
    for (; component; component = component->Owner()) {
        if (auto *window = dynamic_cast<const TWin32FormWindow *>(component))
            return const_cast<TWin32FormWindow *>(window);
        if (auto *form = dynamic_cast<const TForm *>(component))
            return dynamic_cast<TWin32FormWindow *>(form->Native());
    }
    return nullptr;
}

TWin32FormWindow::TWin32FormWindow(TComponent &formComponent, const TNativeFormShape &shape, TNativeFormEvents &input)
    : TWin32Window(nullptr), TNativeParent(static_cast<const TWin32Window &>(*this)), form(formComponent), events(input)
{
    SetName(shape.Name);
    if (!shape.Font.Family.empty()) {
        // Designed at 96 pixels per inch: 8 points are 11 pixels.
        const int points = shape.Font.PointSize > 0 ? shape.Font.PointSize : 8;
        fontFace = widen(shape.Font.Family);
        fontHeight = -MulDiv(points, int(DesignDpi), 72);
    }

    // The stored size is the client area's; the system places the window. Its
    // DPI is known once it is there, on its monitor: then it gets its size.
    clientWidth = shape.ClientWidth;
    clientHeight = shape.ClientHeight;
    const std::wstring className = widen(shape.ClassName);
    RegisterOwnClass(className.c_str(), CS_DBLCLKS, COLOR_BTNFACE);
    // Made at its size for the primary monitor, where it mostly comes: sized
    // again after, it would be placed twice.
    constexpr DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, exStyle = WS_EX_CONTROLPARENT;
    const SIZE frame = frameAt(SystemDpi(), style, exStyle);
    CreateOwnWindow(className.c_str(), shape.Caption, style, exStyle,
                    {CW_USEDEFAULT, CW_USEDEFAULT, frame.cx, frame.cy}, nullptr);
    scaleTo(DpiOf(Handle()), nullptr);
}

void TWin32FormWindow::Release()
{
    if (Handle() && IsWindow(Handle()))
        DestroyWindow(Handle());
}

TWin32FormWindow::~TWin32FormWindow()
{
    // Before the font goes: the window must not show a deleted font.
    if (Handle() && IsWindow(Handle()))
        DestroyWindow(Handle());
}

void TWin32FormWindow::FontDeleter::operator()(HFONT gone) const
{
    DeleteObject(gone);
}

std::unique_ptr<TNativeForm> CreateNativeForm(TComponent &form, const TNativeFormShape &shape,
                                              TNativeFormEvents &events)
{
    return std::make_unique<TWin32FormWindow>(form, shape, events);
}

void TWin32FormWindow::ChangeScale(unsigned newDpi)
{
    scaleTo(newDpi, nullptr);
}

void TWin32FormWindow::scaleTo(unsigned newDpi, const RECT *suggested)
{
    TWin32Window::ChangeScale(newDpi);
    // The old font stays until no control shows it any more.
    std::unique_ptr<HFONT__, FontDeleter> previous = std::move(font);
    if (!fontFace.empty())
        font.reset(CreateFontW(Scaled(fontHeight), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                               OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                               fontFace.c_str()));
    if (suggested) {
        SetWindowPos(Handle(), nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        const SIZE frame = frameAt(newDpi, DWORD(GetWindowLongW(Handle(), GWL_STYLE)),
                                   DWORD(GetWindowLongW(Handle(), GWL_EXSTYLE)));
        RECT now{};
        GetWindowRect(Handle(), &now);
        if (now.right - now.left != frame.cx || now.bottom - now.top != frame.cy)
            SetWindowPos(Handle(), nullptr, 0, 0, frame.cx, frame.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    forEachWindow(form, [newDpi](TWin32Window &control) { control.ChangeScale(newDpi); });
    if (IsWindowVisible(Handle()))
        InvalidateRect(Handle(), nullptr, TRUE);
}

SIZE TWin32FormWindow::frameAt(unsigned atDpi, DWORD style, DWORD exStyle) const
{
    RECT frame{0, 0, ScaledToDpi(clientWidth, atDpi), ScaledToDpi(clientHeight, atDpi)};
    AdjustWindowRectForDpi(&frame, style, exStyle, atDpi);
    return {frame.right - frame.left, frame.bottom - frame.top};
}

void TWin32FormWindow::Show()
{
    ShowWindow(Handle(), SW_SHOW);
    UpdateWindow(Handle());
}

void TWin32FormWindow::Hide()
{
    ShowWindow(Handle(), SW_HIDE);
}

void TWin32FormWindow::SetCaption(const UnicodeString &caption)
{
    SetWindowTextW(Handle(), Wide(caption));
}

LRESULT TWin32FormWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ACTIVATE:
        // The focus comes back where it was; the first time, to the first control in tab order.
        if (LOWORD(wParam) == WA_INACTIVE) {
            if (HWND focus = GetFocus(); focus && IsChild(Handle(), focus))
                lastFocus = focus;
        } else if (!HIWORD(wParam)) {
            HWND target = lastFocus && IsWindow(lastFocus) && IsChild(Handle(), lastFocus)
                ? lastFocus
                : GetNextDlgTabItem(Handle(), nullptr, FALSE);
            if (target)
                SetFocus(target);
        }
        return 0;
    case WM_DPICHANGED:
        // Moved to a monitor of another DPI: the system suggests the frame for it.
        if (const unsigned newDpi = LOWORD(wParam); newDpi > 0)
            scaleTo(newDpi, reinterpret_cast<const RECT *>(lParam));
        return 0;
    case WM_CLOSE: {
        // Ended, the window goes with its controls' windows in one go, rather
        // than taken off the screen twice, hidden now and destroyed later.
        if (events.NativeCloseAsked() == TCloseAction::End)
            Release();
        else
            Hide();
        return 0;
    }
    case WM_NCDESTROY:
        // The controls' windows have gone before it; asking the system about
        // each would be a trip to the Wine server.
        forEachWindow(form, [](TWin32Window &window) {
            if (window.Control())
                WindowGone(window);
        });
        break;
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE:
    case WM_THEMECHANGED:
        // Top-level windows hand these on to their controls.
        forEachWindow(form, [&](TWin32Window &control) {
            if (control.Handle())
                SendMessageW(control.Handle(), message, wParam, lParam);
        });
        InvalidateRect(Handle(), nullptr, TRUE);
        break;
    }
    return TWin32Window::HandleMessage(message, wParam, lParam);
}
