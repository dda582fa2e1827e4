#include "vcl/win32/winapi.h"

#include "vcl/textrules.h"
#include "vcl/win32/boxes.h"
#include "vcl/win32/callbacks.h"
#include "vcl/win32/controls.h"
#include "vcl/win32/dialogs.h"
#include "vcl/win32/dpi.h"
#include "vcl/win32/forms.h"
#include "vcl/win32/gdi.h"
#include "vcl/win32/wstrings.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <set>

TApplication *Application = nullptr;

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

struct TWindowProcedures
{
    // Windows of the layer's own classes: the object comes with WM_NCCREATE.
    static LRESULT CALLBACK own(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_NCCREATE) {
            auto *control = static_cast<TWinControl *>(reinterpret_cast<CREATESTRUCTW *>(lParam)->lpCreateParams);
            if (control) {
                control->handle = window;
                control->ownClass = true;
                SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(control));
            }
        }
        auto *control = reinterpret_cast<TWinControl *>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (!control)
            return DefWindowProcW(window, message, wParam, lParam);
        const LRESULT result = Guarded<LRESULT>(0, [&] { return control->HandleMessage(message, wParam, lParam); });
        if (message == WM_NCDESTROY) {
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            control->handle = nullptr;
        }
        return result;
    }

    // Standard controls, subclassed once they are made: a plain procedure in
    // front of the class's own, the object in the window's user data. Not
    // comctl32's subclassing, which reads the window's property list for
    // every message: under Wine a trip to the server each time.
    static LRESULT CALLBACK subclassed(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto *control = reinterpret_cast<TWinControl *>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (!control)
            return DefWindowProcW(window, message, wParam, lParam);
        if (message == WM_NCDESTROY) {
            const WNDPROC classProcedure = control->classProcedure;
            SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(classProcedure));
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            control->handle = nullptr;
            return CallWindowProcW(classProcedure, window, message, wParam, lParam);
        }
        return Guarded<LRESULT>(0, [&] { return control->HandleMessage(message, wParam, lParam); });
    }
};

TWinControl::TWinControl(TComponent *Owner) : TComponent(Owner) {}

TWinControl::~TWinControl()
{
    // A window that is not subclassed hears nothing of its end: it may have gone with its parent.
    if (handle && IsWindow(handle))
        DestroyWindow(handle);
}

TRect TWinControl::BoundsRect() const
{
    RECT r{};
    if (!handle || !GetWindowRect(handle, &r))
        return {};
    if (HWND parentWindow = GetParent(handle); parentWindow && (GetWindowLongW(handle, GWL_STYLE) & WS_CHILD))
        MapWindowPoints(HWND_DESKTOP, parentWindow, reinterpret_cast<POINT *>(&r), 2);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

TWinControl *TWinControl::FromHandle(HWND window)
{
    if (!window)
        return nullptr;
    const auto procedure = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC));
    if (procedure == TWindowProcedures::own || procedure == TWindowProcedures::subclassed)
        return reinterpret_cast<TWinControl *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    return nullptr;
}

bool TWinControl::Reflected(UINT, WPARAM, LPARAM, LRESULT &)
{
    return false;
}

LRESULT TWinControl::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND from = nullptr;
    if (message == WM_COMMAND && lParam)
        from = reinterpret_cast<HWND>(lParam);
    else if (message == WM_NOTIFY && lParam)
        from = reinterpret_cast<const NMHDR *>(lParam)->hwndFrom;
    if (TWinControl *child = from && from != handle ? FromHandle(from) : nullptr) {
        if (LRESULT result = 0; child->Reflected(message, wParam, lParam, result))
            return result;
    }

    // The message loop walks a form with Tab before its controls see the key.
    // A loop that is not ours (the one of a box without owner) hands it to the
    // focused control instead, which walks on itself.
    if (parent && message == WM_KEYDOWN && wParam == VK_TAB) {
        if (HWND next = GetNextDlgTabItem(GetAncestor(handle, GA_ROOT), handle, GetKeyState(VK_SHIFT) < 0))
            SetFocus(next);
        return 0;
    }
    if (parent && message == WM_CHAR && wParam == L'\t')
        return 0;
    return DefaultHandler(message, wParam, lParam);
}

LRESULT TWinControl::DefaultHandler(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ownClass ? DefWindowProcW(handle, message, wParam, lParam)
                    : CallWindowProcW(classProcedure, handle, message, wParam, lParam);
}

int TWinControl::Scaled(int length) const
{
    return MulDiv(length, int(dpi), int(DesignDpi));
}

unsigned TWinControl::formDpi() const
{
    for (const TComponent *component = Owner(); component; component = component->Owner())
        if (auto *form = dynamic_cast<const TForm *>(component))
            return form->CurrentPPI();
    return DesignDpi;
}

TRect TWinControl::PlacedBounds() const
{
    if (!parent)
        return stored;
    return {Scaled(stored.Left), Scaled(stored.Top), Scaled(stored.Width), Scaled(stored.Height)};
}

void TWinControl::Place()
{
    const TRect bounds = PlacedBounds();
    SetWindowPos(handle, nullptr, bounds.Left, bounds.Top, bounds.Width, bounds.Height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void TWinControl::ChangeScale(unsigned newDpi)
{
    dpi = newDpi;
    // A window of its own is placed by the system and by the form.
    if (!handle || !parent)
        return;
    SendMessageW(handle, WM_SETFONT, reinterpret_cast<WPARAM>(Font()), FALSE);
    Place();
    InvalidateRect(handle, nullptr, TRUE);
}

HFONT TWinControl::Font() const
{
    for (const TComponent *component = this; component; component = component->Owner())
        if (auto *form = dynamic_cast<const TForm *>(component); form && form->FormFont())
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

void TWinControl::CreateStandardWindow(const wchar_t *className, const UnicodeString &text, DWORD style,
                                    DWORD exStyle, const TRect &bounds, TWinControl *parentControl, bool subclass)
{
    parent = parentControl;
    stored = bounds;
    dpi = formDpi();
    const TRect placed = PlacedBounds();
    // Control ids only tell the controls of one parent apart; none is IDOK or IDCANCEL.
    static int nextId = 100;
    handle = CreateWindowExW(exStyle, className, Wide(text), style, placed.Left, placed.Top, placed.Width,
                             placed.Height, parent ? parent->Handle() : nullptr,
                             reinterpret_cast<HMENU>(INT_PTR(nextId++)), GetModuleHandleW(nullptr), nullptr);
    if (!handle)
        windowFailed(Name().c_str());
    if (subclass) {
        SetWindowLongPtrW(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        classProcedure = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(TWindowProcedures::subclassed)));
    }
    SendMessageW(handle, WM_SETFONT, reinterpret_cast<WPARAM>(Font()), FALSE);
}

void TWinControl::CreateOwnWindow(const wchar_t *className, const UnicodeString &text, DWORD style, DWORD exStyle,
                                  const TRect &bounds, TWinControl *parentControl, HWND ownerWindow)
{
    parent = parentControl;
    stored = bounds;
    dpi = formDpi();
    const TRect placed = PlacedBounds();
    HWND parentWindow = parent ? parent->Handle() : ownerWindow;
    const HMENU id = (style & WS_CHILD) ? reinterpret_cast<HMENU>(INT_PTR(99)) : nullptr;
    CreateWindowExW(exStyle, className, Wide(text), style, placed.Left, placed.Top, placed.Width, placed.Height,
                    parentWindow, id, GetModuleHandleW(nullptr), this);
    if (!handle)
        windowFailed(Name().c_str());
    SendMessageW(handle, WM_SETFONT, reinterpret_cast<WPARAM>(Font()), FALSE);
}

void TWinControl::RegisterOwnClass(const wchar_t *className, unsigned classStyle, int background)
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
    description.hIcon = static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                                      GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR | LR_SHARED));
    description.hIconSm = static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON,
                                                        GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON),
                                                        LR_DEFAULTCOLOR | LR_SHARED));
    description.lpszClassName = className;
    if (!RegisterClassExW(&description) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        throw Exception("Die Fensterklasse " + FromWide(className) + " ließ sich nicht registrieren");
    registered.insert(className);
}

// ---- the application ----

namespace {

UnicodeString programFileName()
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

} // namespace

TApplication::TApplication() : TComponent(nullptr), title(TitleFromFileName(programFileName()))
{
    Application = this;
}

TApplication::~TApplication()
{
    DestroyComponents();
    if (Application == this)
        Application = nullptr;
}

void TApplication::Initialize()
{
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_TAB_CLASSES};
    InitCommonControlsEx(&controls);
}

void TApplication::Run()
{
    if (!mainForm)
        return;
    terminated = false;
    ShowWindow(mainForm->Handle(), SW_SHOWDEFAULT);
    UpdateWindow(mainForm->Handle());
    // A close request handled while the window was being shown came before any loop ran.
    if (terminated)
        return;
    running = true;
    MSG message;
    while (!terminated) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0 || got == -1)
            break;
        dispatch(&message);
    }
    running = false;
}

void TApplication::Terminate()
{
    terminated = true;
    // Every box ends, ownerless ones too; their callers return, and so does the loop.
    EndOpenBoxes();
    if (running && mainForm && mainForm->Handle())
        PostMessageW(mainForm->Handle(), WM_NULL, 0, 0);
}

void TApplication::ProcessMessages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            terminated = true;
            break;
        }
        dispatch(&message);
    }
}

// Tab, Shift+Tab and the arrow keys walk through the form the message is for.
void TApplication::dispatch(void *data)
{
    MSG *message = static_cast<MSG *>(data);
    if (HWND root = message->hwnd ? GetAncestor(message->hwnd, GA_ROOT) : nullptr) {
        for (TComponent *component : Components()) {
            auto *form = dynamic_cast<TForm *>(component);
            if (form && form->Handle() == root && IsDialogMessageW(root, message))
                return;
        }
    }
    TranslateMessage(message);
    DispatchMessageW(message);
}

void TApplication::ShowException(const Exception *exception)
{
    ShowErrorBox(ExceptionBoxText(exception->Message));
}

void TApplication::Guard(const std::function<void()> &handler)
{
    CallGuarded(handler, [this](const Exception &exception) { ShowException(&exception); });
}

void TApplication::release(TForm *form)
{
    if (mainForm == form)
        mainForm = nullptr;
}

// ---- forms ----

namespace {

// Every window below component: its controls, and the native parts they own.
template <class Function>
void forEachWindow(const TComponent &component, const Function &function)
{
    for (TComponent *owned : component.Components()) {
        if (auto *window = dynamic_cast<TWinControl *>(owned))
            function(*window);
        forEachWindow(*owned, function);
    }
}

} // namespace

TForm::TForm(TComponent *Owner) : TWinControl(Owner), application(dynamic_cast<TApplication *>(Owner)) {}

TForm::~TForm()
{
    // The window goes first and its controls' windows with it, in one go: one by
    // one, each would be hidden and its place in the form worked out anew first
    // (under Wine some 30 ms at the end). Their objects, still there, hear of it
    // as any window does, and go after.
    if (Handle() && IsWindow(Handle()))
        DestroyWindow(Handle());
    DestroyComponents();
    if (application)
        application->release(this);
}

void TForm::FontDeleter::operator()(HFONT font) const
{
    DeleteObject(font);
}

namespace {

std::wstring widen(const std::string &utf8)
{
    const UnicodeString text(utf8.c_str());
    return std::wstring(Wide(text), text.Length());
}

using Clicks = std::vector<std::pair<TButton *, std::string>>;

// Windows walks a form in z-order with Tab, and a screen reader names a field
// after the label just before it in that order. A new control goes to the end
// of its siblings' z-order, so the controls of each parent are made in the
// stored tab order: a group where its first field is, each label just before
// the field it names, the rest behind.
std::vector<const TLayoutControl *> inTabOrder(const TLayoutControl &parentLayout,
                                               const std::vector<std::string> &tabOrder)
{
    const auto tabIndex = [&tabOrder](const std::string &name) -> double {
        const auto found = std::find(tabOrder.begin(), tabOrder.end(), name);
        return found == tabOrder.end() ? std::numeric_limits<double>::infinity() : double(found - tabOrder.begin());
    };
    const auto rank = [&](const TLayoutControl &control, const auto &self) -> double {
        double own = tabIndex(control.Name);
        if (const TLayoutProperty *buddy = control.Property("buddy"))
            own = std::min(own, tabIndex(buddy->Text) - 0.5);
        for (const TLayoutControl &child : control.Children)
            own = std::min(own, self(child, self));
        return own;
    };
    std::vector<std::pair<double, const TLayoutControl *>> ranked;
    for (const TLayoutControl &child : parentLayout.Children)
        ranked.emplace_back(rank(child, rank), &child);
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<const TLayoutControl *> ordered;
    for (const auto &[ignored, child] : ranked)
        ordered.push_back(child);
    return ordered;
}

// Makes the controls below parentLayout and notes the handler each button names.
void createControls(const TLayoutControl &parentLayout, TComponent &parent, TForm *form,
                    const std::vector<std::string> &tabOrder, Clicks &clicks)
{
    for (const TLayoutControl *child : inTabOrder(parentLayout, tabOrder)) {
        TComponent *control = CreateControl(*child, parent, form);
        if (!control)
            throw Exception(UnicodeString("Die Steuerelementklasse ") + child->ClassName.c_str() + " gibt es nicht");
        if (const TLayoutProperty *handler = child->Property("OnClick"))
            if (auto *button = dynamic_cast<TButton *>(control))
                clicks.emplace_back(button, handler->Text);
        createControls(*child, *control, form, tabOrder, clicks);
    }
}

} // namespace

void TForm::LoadLayout(const std::type_info &formClass, void *object)
{
    const TFormLayout &layout = StoredLayout(formClass);
    const TLayoutControl &form = layout.Form;
    SetName(form.Name);

    if (const TLayoutProperty *storedFont = form.Property("font"); storedFont && !storedFont->Font.Family.empty()) {
        // Designed at 96 pixels per inch: 8 points are 11 pixels.
        const int points = storedFont->Font.PointSize > 0 ? storedFont->Font.PointSize : 8;
        fontFace = widen(storedFont->Font.Family);
        fontHeight = -MulDiv(points, int(DesignDpi), 72);
    }

    // The stored size is the client area's; the system places the window. Its
    // DPI is known once it is there, on its monitor: then it gets its size.
    if (const TLayoutProperty *geometry = form.Property("geometry")) {
        clientWidth = geometry->Rect.Width;
        clientHeight = geometry->Rect.Height;
    }
    const std::wstring className = widen(layout.ClassName);
    RegisterOwnClass(className.c_str(), CS_DBLCLKS, COLOR_BTNFACE);
    CreateOwnWindow(className.c_str(), form.String("windowTitle"), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                    WS_EX_CONTROLPARENT, {CW_USEDEFAULT, CW_USEDEFAULT, clientWidth, clientHeight}, nullptr);
    scaleTo(DpiOf(Handle()), nullptr);

    Clicks clicks;
    createControls(form, *this, this, layout.TabOrder, clicks);

    FindFormClass(formClass)->Bind(object);
    for (const auto &[button, handler] : clicks) {
        button->OnClick = MethodAddress(handler);
        if (!button->OnClick)
            throw Exception(UnicodeString("Die Methode ") + handler.c_str() + " fehlt");
    }
    Loaded();
}

void TForm::ChangeScale(unsigned newDpi)
{
    scaleTo(newDpi, nullptr);
}

void TForm::scaleTo(unsigned newDpi, const RECT *suggested)
{
    TWinControl::ChangeScale(newDpi);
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
        RECT frame{0, 0, Scaled(clientWidth), Scaled(clientHeight)};
        AdjustWindowRectForDpi(&frame, DWORD(GetWindowLongW(Handle(), GWL_STYLE)),
                               DWORD(GetWindowLongW(Handle(), GWL_EXSTYLE)), newDpi);
        SetWindowPos(Handle(), nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    forEachWindow(*this, [newDpi](TWinControl &control) { control.ChangeScale(newDpi); });
    InvalidateRect(Handle(), nullptr, TRUE);
}

TNotifyEvent TForm::MethodAddress(const std::string &methodName) const
{
    const auto found = publishedMethods.find(methodName);
    return found == publishedMethods.end() ? TNotifyEvent() : found->second;
}

void TForm::Show()
{
    ShowWindow(Handle(), SW_SHOW);
    UpdateWindow(Handle());
}

void TForm::Hide()
{
    ShowWindow(Handle(), SW_HIDE);
}

bool TForm::Visible() const
{
    return Handle() && IsWindowVisible(Handle());
}

UnicodeString TForm::Caption() const
{
    return WindowText(Handle());
}

LRESULT TForm::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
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
    case WM_CLOSE:
        // Closing asks nothing: the window goes, and with the main form the program.
        Hide();
        if (application && application->MainForm() == this)
            application->Terminate();
        return 0;
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE:
    case WM_THEMECHANGED:
        // Top-level windows hand these on to their controls.
        forEachWindow(*this, [&](TWinControl &control) {
            if (control.Handle())
                SendMessageW(control.Handle(), message, wParam, lParam);
        });
        InvalidateRect(Handle(), nullptr, TRUE);
        break;
    }
    return TWinControl::HandleMessage(message, wParam, lParam);
}
