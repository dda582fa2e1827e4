#include "vcl/win32/winapi.h"

#include "vcl/win32/grid.h"
#include "vcl/win32/dpi.h"
#include "vcl/win32/gdi.h"
#include "vcl/win32/keys.h"
#include "vcl/win32/wstrings.h"

#include <oleacc.h> // the accessible object the grid lets go of

#include <algorithm>

namespace {

constexpr const wchar_t *gridClass = L"TStringGrid";

// A memory bitmap one row of cells high: each row is painted into it and
// copied out at once, so the grid never flickers. Not one of the whole
// grid: under Wine its pixels are a block the C library maps on its own,
// and once such a block is freed the library keeps up to twice its size of
// freed heap instead of returning it, half a megabyte for good. A DIB
// section, not a bitmap compatible with the screen: making and selecting
// that asks Wine for the display's devices, two trips to its server.
class RowBuffer
{
public:
    RowBuffer(HDC into, int width, int height)
        : target(into), dc(into), bitmap(rowBitmap(into, width, height)), selected(dc.get(), bitmap.get())
    {
    }
    RowBuffer(const RowBuffer &) = delete;
    RowBuffer &operator=(const RowBuffer &) = delete;

    // Paints area, given in the window's coordinates, through the bitmap.
    template <class Painter>
    void Paint(const RECT &area, const Painter &paint)
    {
        SetWindowOrgEx(dc.get(), area.left, area.top, nullptr);
        paint(dc.get(), area);
        BitBlt(target, area.left, area.top, area.right - area.left, area.bottom - area.top, dc.get(), area.left,
               area.top, SRCCOPY);
    }

private:
    static HBITMAP rowBitmap(HDC into, int width, int height)
    {
        BITMAPINFO format{};
        format.bmiHeader.biSize = sizeof format.bmiHeader;
        format.bmiHeader.biWidth = width;
        format.bmiHeader.biHeight = -height; // top row first
        format.bmiHeader.biPlanes = 1;
        format.bmiHeader.biBitCount = 32;
        format.bmiHeader.biCompression = BI_RGB;
        void *pixels = nullptr;
        return CreateDIBSection(into, &format, DIB_RGB_COLORS, &pixels, nullptr, 0);
    }

    HDC target;
    // Undone in reverse: the bitmap deselected, then deleted, then the context.
    TMemoryDc dc;
    TBitmapHandle bitmap;
    TSelectObject selected;
};

// Rectangles in one colour through the DC's own brush: nothing to create or leak per paint.
void fill(HDC dc, const RECT &area, COLORREF colour)
{
    SetDCBrushColor(dc, colour);
    FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

bool highContrast()
{
    HIGHCONTRASTW settings{};
    settings.cbSize = sizeof settings;
    return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof settings, &settings, 0)
        && (settings.dwFlags & HCF_HIGHCONTRASTON);
}

TColor systemColour(int index)
{
    const COLORREF c = GetSysColor(index);
    return {GetRValue(c), GetGValue(c), GetBValue(c)};
}

COLORREF colorRef(TColor c)
{
    return RGB(c.Red, c.Green, c.Blue);
}

// The system's colours now: each read stays in the process.
TGridColours systemColours(bool highContrast)
{
    TGridColours colours;
    colours.Window = systemColour(COLOR_WINDOW);
    colours.WindowText = systemColour(COLOR_WINDOWTEXT);
    colours.Face = systemColour(COLOR_BTNFACE);
    colours.FaceText = systemColour(COLOR_BTNTEXT);
    colours.Highlight = systemColour(COLOR_HIGHLIGHT);
    colours.HighlightText = systemColour(COLOR_HIGHLIGHTTEXT);
    colours.HighContrast = highContrast;
    return colours;
}

} // namespace

TWin32GridWindow::TWin32GridWindow(TStringGrid &owner, const TNativeParent &parent, TNativeGridEvents &input)
    : TWin32Window(&owner), grid(owner), events(input)
{
    RegisterOwnClass(gridClass, CS_DBLCLKS, -1, false);
    CreateOwnWindow(gridClass, UnicodeString(), WS_CHILD | WS_TABSTOP, WS_EX_CLIENTEDGE, {}, parent.ParentHandle());
}

void TWin32GridWindow::SetEnabled(bool enabled)
{
    EnableWindow(Handle(), enabled);
}

void TWin32GridWindow::SetVisible(bool visible)
{
    ShowWindow(Handle(), visible ? SW_SHOWNA : SW_HIDE);
}

TWin32GridWindow::~TWin32GridWindow()
{
    releaseAccessible();
    if (toolTip)
        DestroyWindow(toolTip);
    // Here, while its messages still come to this class and not to the base left after it.
    if (Handle())
        DestroyWindow(Handle());
}

void TWin32GridWindow::Reshape()
{
    toolsMade = false;
    updateName();
    // A window not yet on the screen is painted whole when it comes.
    if (IsWindowVisible(Handle()))
        InvalidateRect(Handle(), nullptr, FALSE);
}

void TWin32GridWindow::CellsChanged(const TGridRect &cells)
{
    Repaint(cells);
    if (grid.Col() >= cells.Left && grid.Col() <= cells.Right && grid.Row() >= cells.Top && grid.Row() <= cells.Bottom)
        updateName();
}

void TWin32GridWindow::Repaint(const TGridRect &cells)
{
    const TRect first = CellRect(cells.Left, cells.Top);
    const TRect last = CellRect(cells.Right, cells.Bottom);
    // The focus frame lies on the cell's edge: the line beside it goes too.
    const RECT area{first.Left, first.Top, last.Left + last.Width + lineWidth(), last.Top + last.Height + lineWidth()};
    InvalidateRect(Handle(), &area, FALSE);
}

void TWin32GridWindow::ShowCursor(bool)
{
    updateName();
}

// Readers hear of the cells through the events of the table's children. A
// reader follows the focus event into a cell and reads its selected state
// there: the range's events would repeat the cursor's cell, so they are left out.
void TWin32GridWindow::Announce(TGridEvent event, int column, int row)
{
    DWORD raised = 0;
    switch (event) {
    case TGridEvent::Focus: raised = EVENT_OBJECT_FOCUS; break;
    case TGridEvent::NameChange: raised = EVENT_OBJECT_NAMECHANGE; break;
    case TGridEvent::SelectionAdd:
    case TGridEvent::SelectionRemove: return;
    }
    if (Handle() && grid.CellStore().Normal(column, row))
        NotifyWinEvent(raised, Handle(), OBJID_CLIENT, grid.CellStore().ChildId(column, row));
}

TRect TWin32GridWindow::CellRect(int column, int row) const
{
    return {column * (cellWidth() + lineWidth()), row * (cellHeight() + lineWidth()), cellWidth(), cellHeight()};
}

// Asked for every cell of every row a paint goes through: worked out once per DPI.
int TWin32GridWindow::lineWidth() const
{
    if (lineDpi != CurrentPPI()) {
        lineDpi = CurrentPPI();
        linePixels = TStringGrid::LineWidthAt(double(lineDpi) / DesignDpi);
    }
    return linePixels;
}

void TWin32GridWindow::ChangeScale(unsigned newDpi)
{
    TWin32Window::ChangeScale(newDpi);
    if (toolTip)
        SendMessageW(toolTip, WM_SETFONT, reinterpret_cast<WPARAM>(Font()), FALSE);
    toolsMade = false;
    if (Handle())
        InvalidateRect(Handle(), nullptr, FALSE);
}

// One tool per normal cell, made when the mouse first comes over the grid
// (the window starts quicker without them); the tooltip asks for a tool's
// text each time it shows it.
void TWin32GridWindow::makeTools()
{
    if (!toolTip) {
        // comctl32, not imported: the manifest has it loaded with the first standard control.
        if (const HMODULE comctl = GetModuleHandleW(L"comctl32.dll")) {
            if (const auto initialize = reinterpret_cast<BOOL(WINAPI *)(const INITCOMMONCONTROLSEX *)>(
                    reinterpret_cast<void *>(GetProcAddress(comctl, "InitCommonControlsEx")))) {
                const INITCOMMONCONTROLSEX classes{sizeof classes, ICC_TAB_CLASSES};
                initialize(&classes);
            }
        }
        toolTip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Handle(), nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
        if (!toolTip)
            return;
        SendMessageW(toolTip, WM_SETFONT, reinterpret_cast<WPARAM>(Font()), FALSE);
    }
    TTTOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    while (SendMessageW(toolTip, TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(&tool)))
        SendMessageW(toolTip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    const TGridCells &cells = grid.CellStore();
    for (int row = TGridCells::FixedRows; row < cells.RowCount(); ++row) {
        for (int column = TGridCells::FixedCols; column < cells.ColCount(); ++column) {
            const TRect cell = CellRect(column, row);
            tool = {};
            tool.cbSize = TTTOOLINFOW_V2_SIZE;
            tool.hwnd = Handle();
            tool.uId = std::size_t(row) * std::size_t(cells.ColCount()) + std::size_t(column);
            tool.rect = {cell.Left, cell.Top, cell.Left + cell.Width, cell.Top + cell.Height};
            tool.lpszText = LPSTR_TEXTCALLBACKW;
            SendMessageW(toolTip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        }
    }
    toolsMade = true;
}

// The tooltip sees the mouse through the grid rather than by subclassing it.
void TWin32GridWindow::relayToToolTip(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!toolsMade)
        makeTools();
    if (!toolTip)
        return;
    MSG relayed{Handle(), message, wParam, lParam, DWORD(GetMessageTime()), {}};
    const DWORD position = GetMessagePos();
    relayed.pt = {short(LOWORD(position)), short(HIWORD(position))};
    SendMessageW(toolTip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
}

void TWin32GridWindow::updateName()
{
    if (!Handle())
        return;
    // Reading the window's text stays in the process; setting it repaints
    // the window's frame and goes to the server.
    if (const UnicodeString name = grid.CellName(grid.Col(), grid.Row()); name != WindowText(Handle()))
        SetWindowTextW(Handle(), Wide(name));
}

std::optional<std::pair<int, int>> TWin32GridWindow::cellAt(int x, int y) const
{
    return grid.CellAt(x, y);
}

void TWin32GridWindow::paint(HDC dc, const RECT &dirty, const PaintState &state)
{
    const TGridCells &cells = grid.CellStore();
    const COLORREF line = GetSysColor(state.highContrast ? COLOR_WINDOWTEXT : COLOR_BTNSHADOW);

    fill(dc, dirty, GetSysColor(COLOR_WINDOW));
    const TSelectObject font(dc, Font());
    SetBkMode(dc, TRANSPARENT);
    for (int row = 0; row < cells.RowCount(); ++row) {
        for (int column = 0; column < cells.ColCount(); ++column) {
            const TRect cell = CellRect(column, row);
            RECT inner{cell.Left, cell.Top, cell.Left + cell.Width, cell.Top + cell.Height};
            const RECT withLines{inner.left, inner.top, inner.right + lineWidth(), inner.bottom + lineWidth()};
            RECT overlap;
            if (!IntersectRect(&overlap, &withLines, &dirty))
                continue;

            const TCellLook look = grid.CellLook(column, row);
            fill(dc, inner, colorRef(look.Fill));
            fill(dc, {inner.right, inner.top, withLines.right, withLines.bottom}, line);
            fill(dc, {inner.left, inner.bottom, withLines.right, withLines.bottom}, line);

            const UnicodeString &shown = cells.Text(column, row);
            if (!shown.IsEmpty()) {
                SetTextColor(dc, colorRef(look.Text));
                DrawTextW(dc, Wide(shown), int(shown.Length()), &inner,
                          (look.Centred ? DT_CENTER : DT_LEFT) | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX
                              | DT_END_ELLIPSIS);
            }
            if (grid.Focused() && column == grid.Col() && row == grid.Row() && cells.Normal(column, row)) {
                const COLORREF frame = colorRef(grid.FocusFrameColour());
                const int width = TStringGrid::FocusFrameWidthAt(double(CurrentPPI()) / DesignDpi);
                fill(dc, {inner.left, inner.top, inner.right, inner.top + width}, frame);
                fill(dc, {inner.left, inner.bottom - width, inner.right, inner.bottom}, frame);
                fill(dc, {inner.left, inner.top, inner.left + width, inner.bottom}, frame);
                fill(dc, {inner.right - width, inner.top, inner.right, inner.bottom}, frame);
            }
        }
    }
}

LRESULT TWin32GridWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_LBUTTONUP
        || message == WM_RBUTTONDOWN || message == WM_RBUTTONUP || message == WM_MBUTTONDOWN
        || message == WM_MBUTTONUP)
        relayToToolTip(message, wParam, lParam);
    switch (message) {
    case WM_PAINT: {
        const TPaintDc dc(Handle());
        if (const RECT &dirty = dc.Dirty(); !IsRectEmpty(&dirty)) {
            const int pitch = cellHeight() + lineWidth();
            RowBuffer buffer(dc.get(), dirty.right - dirty.left, std::min<int>(pitch, dirty.bottom - dirty.top));
            const PaintState state{highContrast()};
            events.NativeGridColours(systemColours(state.highContrast));
            for (int top = dirty.top - dirty.top % pitch; top < dirty.bottom; top += pitch) {
                const RECT row{dirty.left, std::max<int>(top, dirty.top), dirty.right,
                               std::min<int>(top + pitch, dirty.bottom)};
                buffer.Paint(row, [this, &state](HDC into, const RECT &area) { paint(into, area, state); });
            }
        }
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(Font());
    case WM_GETDLGCODE:
        // Arrows move the cursor; typed characters come here and change nothing.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (events.NativeGridKey(KeyPressOf(message, wParam, lParam)))
            return 0;
        break;
    case WM_CHAR:
    case WM_DEADCHAR:
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        SetFocus(Handle());
        // The mouse is held for a drag, so it is followed beyond the window.
        if (events.NativeGridPress(short(LOWORD(lParam)), short(HIWORD(lParam)), (wParam & MK_SHIFT) != 0))
            SetCapture(Handle());
        return 0;
    case WM_MOUSEMOVE:
        if (wParam & MK_LBUTTON)
            events.NativeGridDrag(short(LOWORD(lParam)), short(HIWORD(lParam)));
        break;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
        // The grid's own drag: only it took the mouse.
        if (grid.Dragging()) {
            events.NativeGridRelease();
            if (message == WM_LBUTTONUP)
                ReleaseCapture();
        }
        return 0;
    case WM_SETFOCUS:
        events.NativeGridFocus(true);
        return 0;
    case WM_KILLFOCUS:
        events.NativeGridFocus(false);
        return 0;
    case WM_GETOBJECT:
        return accessibleObject(wParam, lParam);
    case WM_DESTROY:
        releaseAccessible();
        break;
    case WM_NOTIFY: {
        auto *info = reinterpret_cast<NMTTDISPINFOW *>(lParam);
        const TGridCells &cells = grid.CellStore();
        if (info && info->hdr.hwndFrom == toolTip && info->hdr.code == TTN_GETDISPINFOW && cells.ColCount() > 0) {
            const int column = int(info->hdr.idFrom % std::size_t(cells.ColCount()));
            const int row = int(info->hdr.idFrom / std::size_t(cells.ColCount()));
            const UnicodeString tip = grid.CellDescription(column, row);
            toolTipText.assign(Wide(tip), tip.Length());
            info->lpszText = toolTipText.data();
            return 0;
        }
        break;
    }
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE:
    case WM_THEMECHANGED:
        InvalidateRect(Handle(), nullptr, FALSE);
        break;
    }
    return TWin32Window::HandleMessage(message, wParam, lParam);
}

std::unique_ptr<TNativeGrid> CreateNativeGrid(TStringGrid &grid, TNativeParent &parent, TNativeGridEvents &events)
{
    return std::make_unique<TWin32GridWindow>(grid, parent, events);
}
