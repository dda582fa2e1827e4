// A bare Win32 program with the window Kulissenhof shows, made in code: the
// same 24 standard controls at the same places in Tahoma 8, and for the seat
// grid a window that paints the same 11 x 19 cells. The same resources
// (icon, manifest), so that start-up comparisons weigh only the program.
#include <windows.h>

namespace {

HFONT tahoma;

LRESULT CALLBACK gridProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_PAINT)
        return DefWindowProcW(window, message, wParam, lParam);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    for (int row = 0; row < 19; ++row) {
        for (int column = 0; column < 11; ++column) {
            const RECT cell{column * 21, row * 21, column * 21 + 20, row * 21 + 20};
            FillRect(dc, &cell, GetSysColorBrush(row == 0 || column == 0 ? COLOR_BTNFACE : COLOR_WINDOW));
            const RECT right{cell.right, cell.top, cell.right + 1, cell.bottom + 1};
            const RECT below{cell.left, cell.bottom, cell.right + 1, cell.bottom + 1};
            FillRect(dc, &right, GetSysColorBrush(COLOR_BTNSHADOW));
            FillRect(dc, &below, GetSysColorBrush(COLOR_BTNSHADOW));
        }
    }
    EndPaint(window, &ps);
    return 0;
}

LRESULT CALLBACK formProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CLOSE) {
        DestroyWindow(window);
        return 0;
    }
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND place(HWND parent, const wchar_t *className, const wchar_t *text, DWORD style, DWORD exStyle, int x, int y,
           int w, int h)
{
    HWND control = CreateWindowExW(exStyle, className, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                                   nullptr, GetModuleHandleW(nullptr), nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(tahoma), FALSE);
    return control;
}

HWND group(HWND parent, const wchar_t *title, int x, int y, int w, int h)
{
    return place(parent, L"BUTTON", title, BS_GROUPBOX | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT, x, y, w, h);
}
HWND label(HWND parent, const wchar_t *text, int x, int y, int w, int h)
{
    return place(parent, L"STATIC", text, SS_LEFT | SS_NOPREFIX, 0, x, y, w, h);
}
HWND edit(HWND parent, int x, int y, int w, int h)
{
    return place(parent, L"EDIT", L"", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, x, y, w, h);
}
HWND button(HWND parent, const wchar_t *text, int x, int y, int w, int h)
{
    return place(parent, L"BUTTON", text, WS_TABSTOP | BS_PUSHBUTTON, 0, x, y, w, h);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int show)
{
    tahoma = CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                         CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Tahoma");
    WNDCLASSEXW description{};
    description.cbSize = sizeof description;
    description.lpfnWndProc = formProcedure;
    description.hInstance = instance;
    description.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    description.hIcon = LoadIconW(instance, L"MAINICON");
    description.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    description.lpszClassName = L"BareForm";
    RegisterClassExW(&description);
    description.lpfnWndProc = gridProcedure;
    description.hIcon = nullptr;
    description.hbrBackground = nullptr;
    description.lpszClassName = L"BareGrid";
    RegisterClassExW(&description);

    RECT frame{0, 0, 413, 485};
    AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
    HWND form = CreateWindowExW(WS_EX_CONTROLPARENT, L"BareForm", L"Kulissenhof", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                                CW_USEDEFAULT, CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top,
                                nullptr, nullptr, instance, nullptr);

    HWND plaetze = group(form, L"Sitzplätze", 8, 27, 241, 425);
    place(plaetze, L"BareGrid", L"", WS_TABSTOP, WS_EX_CLIENTEDGE, 3, 16, 235, 406);

    HWND verkauf = group(form, L"Kartenverkauf", 260, 39, 145, 153);
    button(verkauf, L"Platz verkaufen", 16, 115, 113, 25);
    label(verkauf, L"Reihe:", 16, 17, 31, 13);
    edit(verkauf, 61, 15, 44, 21);
    label(verkauf, L"Platz:", 16, 42, 27, 13);
    edit(verkauf, 61, 40, 44, 21);
    label(verkauf, L"Name:", 16, 72, 31, 13);
    edit(verkauf, 16, 88, 121, 21);

    button(form, L"neue Vorstellung", 260, 8, 145, 25);
    button(form, L"Gesamteinnahmen anzeigen", 260, 427, 145, 25);

    HWND besitzer = group(form, L"Besitzername anzeigen", 260, 309, 145, 105);
    button(besitzer, L"Besitzer anzeigen", 16, 67, 113, 25);
    label(besitzer, L"Reihe:", 16, 17, 31, 13);
    edit(besitzer, 61, 15, 44, 21);
    label(besitzer, L"Platz:", 16, 42, 27, 13);
    edit(besitzer, 61, 40, 44, 21);

    HWND stornieren = group(form, L"Stornieren", 260, 198, 145, 105);
    button(stornieren, L"Platz stornieren", 16, 67, 113, 25);
    label(stornieren, L"Reihe:", 16, 17, 31, 13);
    edit(stornieren, 61, 15, 44, 21);
    label(stornieren, L"Platz:", 16, 42, 27, 13);
    edit(stornieren, 61, 40, 44, 21);

    label(form, L"", 260, 458, 3, 13);

    ShowWindow(form, show);
    UpdateWindow(form);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (!IsDialogMessageW(form, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    DeleteObject(tahoma);
    return 0;
}
