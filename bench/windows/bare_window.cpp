// A bare Win32 program with the window Kulissenhof shows, made in code: the
// same 24 standard controls at the same places in Tahoma 8, and for the seat
// grid a window that paints the same 11 x 19 cells. The same resources
// (icon, manifest), so that start-up comparisons weigh only the program.
// Its buttons do the commands' visible work with the plain calls: read the
// fields, mark or clear the seat's cell, show the same box with
// MessageBoxIndirectW (German buttons), set the takings label.
#include <windows.h>

#include <cwchar>
#include <string>

namespace {

HFONT tahoma;
HWND form, takings, grid;
bool seats[19][11]; // marked "X" in the grid
HWND fields[7]; // row, seat, name of the sale; row, seat of the cancellation; of the owner query
// One variable serves all group boxes, since they share the window class BUTTON and so the same
// original procedure.
WNDPROC groupDefault;
int sold;

// The numbers keep clear of IDOK and IDCANCEL, 1 and 2, which the dialog keys Enter and Escape
// send as commands.
enum Command { Sale = 101, Cancellation, Owner, Takings, Question };

// The plain call with German buttons: the box's own language parameter.
int box(HWND owner, const wchar_t *text, UINT type)
{
    MSGBOXPARAMSW params{};
    params.cbSize = sizeof params;
    params.hwndOwner = owner;
    params.hInstance = GetModuleHandleW(nullptr);
    params.lpszText = text;
    // The missing owner doubles as the sign for the question, the one box opened without one.
    params.lpszCaption = owner ? L"Kulissenhof" : L"Frage";
    params.dwStyle = type;
    params.dwLanguageId = MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN);
    return MessageBoxIndirectW(&params);
}

// A seat sold or cancelled: its cell shows it.
void mark(int row, int seat, bool taken)
{
    seats[row][seat] = taken;
    // Cells repeat every 21 pixels, 20 of fill and 1 of line. Row 3, seat 4 gives left 84, top 63,
    // right 104, bottom 83, so the lines stay out of the repaint.
    const RECT cell{seat * 21, row * 21, seat * 21 + 20, row * 21 + 20};
    InvalidateRect(grid, &cell, FALSE);
}

// Text that does not start with a number gives 0, which seatExists then refuses. At most 31
// characters are read, plus the terminator.
int number(HWND field)
{
    wchar_t text[32];
    GetWindowTextW(field, text, 32);
    return int(std::wcstol(text, nullptr, 10));
}

// Also guards the array: the accepted rows 1 to 18 and seats 1 to 10 fit seats[19][11], where
// index 0 belongs to the header cells.
bool seatExists(int row, int seat)
{
    if (row < 1 || row > 18) {
        box(form, L"Diese Reihe gibt es nicht. Gültig sind die Reihen 1 bis 18.", MB_OK);
        return false;
    }
    if (seat < 1 || seat > 10) {
        box(form, L"Diesen Platz gibt es nicht. Gültig sind die Plätze 1 bis 10.", MB_OK);
        return false;
    }
    return true;
}

void command(int id)
{
    switch (id) {
    case Sale:
        // The seat is marked before the box opens, so the grid can repaint while the box is up.
        // The amount is a flat 30, whatever the row.
        if (const int row = number(fields[0]), seat = number(fields[1]); seatExists(row, seat)) {
            mark(row, seat, true);
            box(form, L"Karte eingebucht. Dies kostet 30 EUR.", MB_OK);
            sold += 30;
        }
        break;
    case Cancellation:
        if (const int row = number(fields[3]), seat = number(fields[4]); seatExists(row, seat)) {
            mark(row, seat, false);
            box(form, L"Karte storniert. 30EUR werden zurückgegeben.", MB_OK);
            sold -= 30;
        }
        break;
    case Owner:
        // No owners are stored here; the name is whatever the sale's name field holds at the
        // moment.
        if (seatExists(number(fields[5]), number(fields[6]))) {
            wchar_t name[256];
            GetWindowTextW(fields[2], name, 256);
            box(form, (std::wstring(L"Dieser Platz gehört ") + name).c_str(), MB_OK);
        }
        break;
    case Takings: {
        const std::wstring text = L"Gesamteinnahmen: " + std::to_wstring(sold) + L" EUR";
        // The label grows with its text, as the program's does.
        HDC dc = GetDC(takings);
        // A DC from GetDC starts with the system font, so without Tahoma selected the size would
        // be measured for the wrong font. The old font goes back in before the DC is released.
        HGDIOBJ old = SelectObject(dc, tahoma);
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size);
        SelectObject(dc, old);
        ReleaseDC(takings, dc);
        SetWindowTextW(takings, text.c_str());
        // The flags keep position and stacking order, so the zeros and the null are ignored and
        // only the size changes.
        SetWindowPos(takings, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
        break;
    }
    case Question:
        if (box(nullptr, L"Achtung! Dadurch werden alle Daten zurückgesetzt! OK?", MB_YESNO) == IDYES)
            sold = 0;
        break;
    }
}

// A group box hands its buttons' clicks to the window.
LRESULT CALLBACK groupProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Buttons notify their direct parent, which is the group box. Without this forwarding,
    // formProcedure would never see the clicks of the buttons inside groups.
    if (message == WM_COMMAND)
        return SendMessageW(form, message, wParam, lParam);
    return CallWindowProcW(groupDefault, window, message, wParam, lParam);
}

// The grid shows the focus on its first seat, as the program's shows it on its cursor's cell.
const RECT focusCell{21, 21, 42, 42};

LRESULT CALLBACK gridProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Gaining or losing the focus only marks the first seat's cell for repainting; the message
    // then still gets its default handling.
    if (message == WM_SETFOCUS || message == WM_KILLFOCUS)
        InvalidateRect(window, &focusCell, FALSE);
    if (message != WM_PAINT)
        return DefWindowProcW(window, message, wParam, lParam);
    PAINTSTRUCT ps;
    // BeginPaint clips drawing to the area marked as invalid, so the loops may go over all cells
    // even when one seat changed. It also validates that area, without which WM_PAINT would keep
    // coming.
    HDC dc = BeginPaint(window, &ps);
    const bool focused = GetFocus() == window;
    for (int row = 0; row < 19; ++row) {
        for (int column = 0; column < 11; ++column) {
            const RECT cell{column * 21, row * 21, column * 21 + 20, row * 21 + 20};
            FillRect(dc, &cell, GetSysColorBrush(row == 0 || column == 0 ? COLOR_BTNFACE : COLOR_WINDOW));
            // The line strips sit just outside the 20-pixel cell: for column 4 the fill covers 84
            // to 103 and the right line is pixel 104. System color brushes belong to Windows and
            // are not deleted.
            const RECT right{cell.right, cell.top, cell.right + 1, cell.bottom + 1};
            const RECT below{cell.left, cell.bottom, cell.right + 1, cell.bottom + 1};
            FillRect(dc, &right, GetSysColorBrush(COLOR_BTNSHADOW));
            FillRect(dc, &below, GetSysColorBrush(COLOR_BTNSHADOW));
            if (seats[row][column]) {
                // A copy, because DrawTextW takes a RECT it may write to and cell is const.
                RECT mark = cell;
                SetBkMode(dc, TRANSPARENT);
                HGDIOBJ old = SelectObject(dc, tahoma);
                DrawTextW(dc, L"X", 1, &mark, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
                SelectObject(dc, old);
            }
            // DrawFocusRect inverts what lies beneath it, so it has to follow the fresh fill;
            // drawn twice over the same pixels it would vanish.
            if (focused && row == 1 && column == 1)
                DrawFocusRect(dc, &cell);
        }
    }
    EndPaint(window, &ps);
    return 0;
}

LRESULT CALLBACK formProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A control's notification carries its window handle in lParam. IsDialogMessageW turns Enter
    // and Escape into commands as well, but this window has no control with those numbers, so
    // their lParam is null and they are passed over.
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && lParam) {
        command(LOWORD(wParam));
        return 0;
    }
    // The focus comes back where it was, the first time to the first control, as the program's does.
    if (message == WM_ACTIVATE) {
        static HWND lastFocus;
        if (LOWORD(wParam) == WA_INACTIVE) {
            // Remembers the focus only if it lies in a control of this window.
            if (HWND focus = GetFocus(); focus && IsChild(window, focus))
                lastFocus = focus;
        } else if (!HIWORD(wParam)) {
            HWND target = lastFocus && IsWindow(lastFocus) && IsChild(window, lastFocus)
                ? lastFocus
                : GetNextDlgTabItem(window, nullptr, FALSE);
            if (target)
                SetFocus(target);
        }
        // Returning here skips the default handling, which would put the focus on the window
        // itself.
        return 0;
    }
    if (message == WM_CLOSE) {
        // Destroying the window brings WM_DESTROY, whose quit message makes GetMessageW return 0
        // and ends the loop in wWinMain.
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
           int w, int h, int id = 0)
{
    // For a child window the menu parameter carries the control's number, which comes back in the
    // low word of WM_COMMAND. Controls without a command get 0.
    HWND control = CreateWindowExW(exStyle, className, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                                   reinterpret_cast<HMENU>(INT_PTR(id)), GetModuleHandleW(nullptr), nullptr);
    // The control uses the font but does not own it, so tahoma must be created before the first
    // control and outlive the last one.
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(tahoma), FALSE);
    return control;
}

HWND group(HWND parent, const wchar_t *title, int x, int y, int w, int h)
{
    // WS_EX_CONTROLPARENT lets the Tab key and the search for the first control reach into the
    // group; without it the fields inside would be skipped.
    HWND box = place(parent, L"BUTTON", title, BS_GROUPBOX | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT, x, y, w, h);
    groupDefault = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(groupProcedure)));
    return box;
}
HWND label(HWND parent, const wchar_t *text, int x, int y, int w, int h)
{
    return place(parent, L"STATIC", text, SS_LEFT | SS_NOPREFIX, 0, x, y, w, h);
}
HWND edit(HWND parent, int x, int y, int w, int h)
{
    return place(parent, L"EDIT", L"", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, x, y, w, h);
}
HWND button(HWND parent, const wchar_t *text, int x, int y, int w, int h, Command id)
{
    return place(parent, L"BUTTON", text, WS_TABSTOP | BS_PUSHBUTTON, 0, x, y, w, h, id);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int show)
{
    // A negative height asks for character height without leading: 8 points at 96 dpi are 8 * 96 /
    // 72 = 10.67, rounded to 11 pixels.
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
    // The same description is reused for the grid's class, so only the fields that differ are set
    // again. With no background brush the grid is not erased before it paints its cells, which
    // avoids flicker.
    description.lpfnWndProc = gridProcedure;
    description.hIcon = nullptr;
    description.hbrBackground = nullptr;
    description.lpszClassName = L"BareGrid";
    RegisterClassExW(&description);

    RECT frame{0, 0, 413, 485};
    // 413 x 485 is the inside of the window. The call moves the edges outward for frame and title,
    // leaving left and top negative, so the outer size must be taken as differences.
    AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
    form = CreateWindowExW(WS_EX_CONTROLPARENT, L"BareForm", L"Kulissenhof", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                                CW_USEDEFAULT, CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top,
                                nullptr, nullptr, instance, nullptr);

    // The order of creation is also the Tab order. The grid is the first control that takes the
    // focus, so it gets it when the window is first activated.
    HWND plaetze = group(form, L"Sitzplätze", 8, 27, 241, 425);
    grid = place(plaetze, L"BareGrid", L"", WS_TABSTOP, WS_EX_CLIENTEDGE, 3, 16, 235, 406);

    HWND verkauf = group(form, L"Kartenverkauf", 260, 39, 145, 153);
    button(verkauf, L"Platz verkaufen", 16, 115, 113, 25, Sale);
    label(verkauf, L"Reihe:", 16, 17, 31, 13);
    fields[0] = edit(verkauf, 61, 15, 44, 21);
    label(verkauf, L"Platz:", 16, 42, 27, 13);
    fields[1] = edit(verkauf, 61, 40, 44, 21);
    label(verkauf, L"Name:", 16, 72, 31, 13);
    fields[2] = edit(verkauf, 16, 88, 121, 21);

    button(form, L"neue Vorstellung", 260, 8, 145, 25, Question);
    button(form, L"Gesamteinnahmen anzeigen", 260, 427, 145, 25, Takings);

    HWND besitzer = group(form, L"Besitzername anzeigen", 260, 309, 145, 105);
    button(besitzer, L"Besitzer anzeigen", 16, 67, 113, 25, Owner);
    label(besitzer, L"Reihe:", 16, 17, 31, 13);
    // The indexes follow the meaning set down at fields, not the order of creation: this group
    // fills 5 and 6 before the next one fills 3 and 4.
    fields[5] = edit(besitzer, 61, 15, 44, 21);
    label(besitzer, L"Platz:", 16, 42, 27, 13);
    fields[6] = edit(besitzer, 61, 40, 44, 21);

    HWND stornieren = group(form, L"Stornieren", 260, 198, 145, 105);
    button(stornieren, L"Platz stornieren", 16, 67, 113, 25, Cancellation);
    label(stornieren, L"Reihe:", 16, 17, 31, 13);
    fields[3] = edit(stornieren, 61, 15, 44, 21);
    label(stornieren, L"Platz:", 16, 42, 27, 13);
    fields[4] = edit(stornieren, 61, 40, 44, 21);

    takings = label(form, L"", 260, 458, 3, 13);

    ShowWindow(form, show);
    UpdateWindow(form);
    MSG message;
    // GetMessageW returns 0 on the quit message and -1 on an error; testing for more than 0 ends
    // the loop in both cases.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // Handles Tab and the other dialog keys; a message it has used must not be dispatched
        // again.
        if (!IsDialogMessageW(form, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    DeleteObject(tahoma);
    return 0;
}
