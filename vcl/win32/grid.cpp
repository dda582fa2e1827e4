#include "vcl/win32/winapi.h"

#include "vcl/win32/controls.h"

#include <algorithm>

namespace {

constexpr const wchar_t *gridClass = L"TStringGrid";

// A memory bitmap to paint into and copy out at once, so the grid never flickers.
class BufferedPaint
{
public:
    BufferedPaint(HDC into, const RECT &region)
        : target(into), area(region), dc(CreateCompatibleDC(into)),
          bitmap(CreateCompatibleBitmap(into, region.right - region.left, region.bottom - region.top)),
          previous(SelectObject(dc, bitmap))
    {
        SetWindowOrgEx(dc, area.left, area.top, nullptr);
    }
    ~BufferedPaint()
    {
        BitBlt(target, area.left, area.top, area.right - area.left, area.bottom - area.top, dc, area.left, area.top,
               SRCCOPY);
        SelectObject(dc, previous);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    BufferedPaint(const BufferedPaint &) = delete;
    BufferedPaint &operator=(const BufferedPaint &) = delete;

    HDC Dc() const { return dc; }

private:
    HDC target;
    RECT area;
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ previous;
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

// The tint's hue over the scheme's window colour: white gives the tint itself,
// a dark scheme a darker shade of it, so the text colour stays readable.
COLORREF tinted(COLORREF window, const TColor &tint)
{
    return RGB(GetRValue(window) * tint.Red / 255, GetGValue(window) * tint.Green / 255,
               GetBValue(window) * tint.Blue / 255);
}

} // namespace

TStringGrid::TStringGrid(TComponent *Owner) : TControl(Owner) {}

TStringGrid::~TStringGrid()
{
    releaseAccessible();
    if (toolTip)
        DestroyWindow(toolTip);
}

void TStringGrid::CreateWindowIn(TControl *parentControl, const TRect &bounds)
{
    RegisterOwnClass(gridClass, CS_DBLCLKS, -1);
    CreateOwnWindow(gridClass, UnicodeString(), WS_CHILD | WS_VISIBLE | WS_TABSTOP, WS_EX_CLIENTEDGE, bounds,
                    parentControl);
}

void TStringGrid::SetColCount(int count)
{
    resize(count, rows);
}

void TStringGrid::SetRowCount(int count)
{
    resize(columns, count);
}

void TStringGrid::SetDefaultColWidth(int width)
{
    colWidth = std::max(width, 0);
    toolsMade = false;
    InvalidateRect(Handle(), nullptr, FALSE);
}

void TStringGrid::SetDefaultRowHeight(int height)
{
    rowHeight = std::max(height, 0);
    toolsMade = false;
    InvalidateRect(Handle(), nullptr, FALSE);
}

// New counts clear every cell; the cursor goes back to the first normal cell.
void TStringGrid::resize(int newColumns, int newRows)
{
    columns = std::max(newColumns, 0);
    rows = std::max(newRows, 0);
    texts.assign(std::size_t(columns) * std::size_t(rows), UnicodeString());
    hints.assign(texts.size(), std::nullopt);
    cursorCol = anchorCol = FixedCols;
    cursorRow = anchorRow = FixedRows;
    hasSelection = false;
    toolsMade = false;
    updateName();
    InvalidateRect(Handle(), nullptr, FALSE);
}

UnicodeString TStringGrid::Cells(int ACol, int ARow) const
{
    return inside(ACol, ARow) ? texts[slot(ACol, ARow)] : UnicodeString();
}

void TStringGrid::SetCells(int ACol, int ARow, const UnicodeString &text)
{
    if (!inside(ACol, ARow))
        return;
    const bool changed = texts[slot(ACol, ARow)] != text;
    texts[slot(ACol, ARow)] = text;
    hints[slot(ACol, ARow)].reset();
    invalidateCell(ACol, ARow);
    if (ACol == cursorCol && ARow == cursorRow)
        updateName();
    if (changed)
        notifyCell(EVENT_OBJECT_NAMECHANGE, ACol, ARow);
}

void TStringGrid::SetCellHints(TCellHintsFunction function)
{
    describe = std::move(function);
    std::fill(hints.begin(), hints.end(), std::nullopt);
    InvalidateRect(Handle(), nullptr, FALSE);
    updateName();
}

std::optional<TGridRect> TStringGrid::Selection() const
{
    if (!hasSelection)
        return std::nullopt;
    return TGridRect{std::min(anchorCol, cursorCol), std::min(anchorRow, cursorRow), std::max(anchorCol, cursorCol),
                     std::max(anchorRow, cursorRow)};
}

TRect TStringGrid::CellRect(int ACol, int ARow) const
{
    return {ACol * (cellWidth() + lineWidth()), ARow * (cellHeight() + lineWidth()), cellWidth(), cellHeight()};
}

// Lines stay whole pixels: one up to 191 pixels per inch, two from 200 %.
int TStringGrid::lineWidth() const
{
    return std::max(1, int(CurrentPPI() / DesignDpi)) * GridLineWidth;
}

void TStringGrid::ChangeScale(unsigned newDpi)
{
    TControl::ChangeScale(newDpi);
    if (toolTip)
        SendMessageW(toolTip, WM_SETFONT, reinterpret_cast<WPARAM>(Font()), FALSE);
    toolsMade = false;
    if (Handle())
        InvalidateRect(Handle(), nullptr, FALSE);
}

const TCellHints *TStringGrid::hintsAt(int column, int row) const
{
    if (!describe || !inside(column, row) || column < FixedCols || row < FixedRows)
        return nullptr;
    std::optional<TCellHints> &cached = hints[slot(column, row)];
    if (!cached) {
        // Asked while painting and for tooltips: a failing description shows nothing.
        try {
            cached = describe(column, row, texts[slot(column, row)]);
        } catch (...) {
            cached = TCellHints{};
        }
    }
    return &*cached;
}

// One tool per normal cell, made when the mouse first comes over the grid
// (the window starts quicker without them); the tooltip asks for a tool's
// text each time it shows it.
void TStringGrid::makeTools()
{
    if (!toolTip) {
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
    for (int row = FixedRows; row < rows; ++row) {
        for (int column = FixedCols; column < columns; ++column) {
            const TRect cell = CellRect(column, row);
            tool = {};
            tool.cbSize = TTTOOLINFOW_V2_SIZE;
            tool.hwnd = Handle();
            tool.uId = slot(column, row);
            tool.rect = {cell.Left, cell.Top, cell.Left + cell.Width, cell.Top + cell.Height};
            tool.lpszText = LPSTR_TEXTCALLBACKW;
            SendMessageW(toolTip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        }
    }
    toolsMade = true;
}

// The tooltip sees the mouse through the grid rather than by subclassing it.
void TStringGrid::relayToToolTip(UINT message, WPARAM wParam, LPARAM lParam)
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

// The window's text is the cursor's cell as words, which is what a screen reader names the grid by.
void TStringGrid::updateName()
{
    if (!Handle())
        return;
    const TCellHints *cell = hintsAt(cursorCol, cursorRow);
    SetWindowTextW(Handle(), cell ? Wide(cell->AccessibleText) : L"");
}

void TStringGrid::invalidateCell(int column, int row)
{
    if (!Handle())
        return;
    const TRect cell = CellRect(column, row);
    // The focus frame lies on the cell's edge: the line beside it goes too.
    const RECT area{cell.Left, cell.Top, cell.Left + cell.Width + lineWidth(),
                    cell.Top + cell.Height + lineWidth()};
    InvalidateRect(Handle(), &area, FALSE);
}

void TStringGrid::invalidateSelection()
{
    if (const std::optional<TGridRect> range = Selection()) {
        const TRect first = CellRect(range->Left, range->Top);
        const TRect last = CellRect(range->Right, range->Bottom);
        const RECT area{first.Left, first.Top, last.Left + last.Width + lineWidth(),
                        last.Top + last.Height + lineWidth()};
        InvalidateRect(Handle(), &area, FALSE);
    }
    invalidateCell(cursorCol, cursorRow);
}

void TStringGrid::moveCursor(int column, int row, bool extend)
{
    if (columns <= FixedCols || rows <= FixedRows)
        return;
    column = std::clamp(column, FixedCols, columns - 1);
    row = std::clamp(row, FixedRows, rows - 1);
    invalidateSelection();
    cursorCol = column;
    cursorRow = row;
    if (!extend || !hasSelection) {
        anchorCol = column;
        anchorRow = row;
    }
    hasSelection = true;
    invalidateSelection();
    updateName();
    if (GetFocus() == Handle())
        notifyCell(EVENT_OBJECT_FOCUS, cursorCol, cursorRow);
}

std::optional<std::pair<int, int>> TStringGrid::cellAt(int x, int y) const
{
    if (x < 0 || y < 0)
        return std::nullopt;
    const int column = x / (cellWidth() + lineWidth());
    const int row = y / (cellHeight() + lineWidth());
    if (!inside(column, row))
        return std::nullopt;
    return std::pair{column, row};
}

void TStringGrid::paint(HDC dc, const RECT &dirty)
{
    RECT client;
    GetClientRect(Handle(), &client);
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF line = GetSysColor(highContrast() ? COLOR_WINDOWTEXT : COLOR_BTNSHADOW);
    const bool tints = !highContrast();
    const bool focused = GetFocus() == Handle();
    const std::optional<TGridRect> range = Selection();

    fill(dc, dirty, window);
    const HGDIOBJ previousFont = SelectObject(dc, Font());
    SetBkMode(dc, TRANSPARENT);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const TRect cell = CellRect(column, row);
            RECT inner{cell.Left, cell.Top, cell.Left + cell.Width, cell.Top + cell.Height};
            const RECT withLines{inner.left, inner.top, inner.right + lineWidth(), inner.bottom + lineWidth()};
            RECT overlap;
            if (!IntersectRect(&overlap, &withLines, &dirty))
                continue;

            const bool fixed = column < FixedCols || row < FixedRows;
            const bool selected = !fixed && range && column >= range->Left && column <= range->Right
                && row >= range->Top && row <= range->Bottom;
            COLORREF background = window;
            COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
            if (fixed) {
                background = face;
                text = GetSysColor(COLOR_BTNTEXT);
            } else if (selected) {
                background = GetSysColor(COLOR_HIGHLIGHT);
                text = GetSysColor(COLOR_HIGHLIGHTTEXT);
            } else if (const TCellHints *cellHints = hintsAt(column, row); tints && cellHints && cellHints->Tinted) {
                background = tinted(window, cellHints->Tint);
            }
            fill(dc, inner, background);
            fill(dc, {inner.right, inner.top, withLines.right, withLines.bottom}, line);
            fill(dc, {inner.left, inner.bottom, withLines.right, withLines.bottom}, line);

            const UnicodeString &shown = texts[slot(column, row)];
            if (!shown.IsEmpty()) {
                SetTextColor(dc, text);
                DrawTextW(dc, Wide(shown), int(shown.Length()), &inner,
                          DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
            }
            if (focused && column == cursorCol && row == cursorRow) {
                SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
                SetBkColor(dc, background);
                DrawFocusRect(dc, &inner);
            }
        }
    }
    SelectObject(dc, previousFont);
}

LRESULT TStringGrid::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_LBUTTONUP
        || message == WM_RBUTTONDOWN || message == WM_RBUTTONUP || message == WM_MBUTTONDOWN
        || message == WM_MBUTTONUP)
        relayToToolTip(message, wParam, lParam);
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(Handle(), &ps);
        if (!IsRectEmpty(&ps.rcPaint)) {
            const BufferedPaint buffer(dc, ps.rcPaint);
            paint(buffer.Dc(), ps.rcPaint);
        }
        EndPaint(Handle(), &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(Font());
    case WM_GETDLGCODE:
        // Arrows move the cursor; typed characters come here and change nothing.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN: {
        const bool extend = GetKeyState(VK_SHIFT) < 0;
        switch (wParam) {
        case VK_LEFT: moveCursor(cursorCol - 1, cursorRow, extend); return 0;
        case VK_RIGHT: moveCursor(cursorCol + 1, cursorRow, extend); return 0;
        case VK_UP: moveCursor(cursorCol, cursorRow - 1, extend); return 0;
        case VK_DOWN: moveCursor(cursorCol, cursorRow + 1, extend); return 0;
        case VK_HOME: moveCursor(FixedCols, cursorRow, extend); return 0;
        case VK_END: moveCursor(columns - 1, cursorRow, extend); return 0;
        case VK_PRIOR: moveCursor(cursorCol, FixedRows, extend); return 0;
        case VK_NEXT: moveCursor(cursorCol, rows - 1, extend); return 0;
        }
        break;
    }
    case WM_CHAR:
    case WM_DEADCHAR:
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        SetFocus(Handle());
        if (const auto cell = cellAt(short(LOWORD(lParam)), short(HIWORD(lParam)));
            cell && cell->first >= FixedCols && cell->second >= FixedRows) {
            moveCursor(cell->first, cell->second, (wParam & MK_SHIFT) != 0);
            selecting = true;
            SetCapture(Handle());
        }
        return 0;
    case WM_MOUSEMOVE:
        if (selecting && (wParam & MK_LBUTTON)) {
            const int x = std::max<int>(short(LOWORD(lParam)), 0);
            const int y = std::max<int>(short(HIWORD(lParam)), 0);
            moveCursor(x / (cellWidth() + lineWidth()), y / (cellHeight() + lineWidth()), true);
        }
        break;
    case WM_LBUTTONUP:
        if (selecting) {
            selecting = false;
            ReleaseCapture();
        }
        return 0;
    case WM_CAPTURECHANGED:
        selecting = false;
        return 0;
    case WM_SETFOCUS:
        // The system has announced the grid; the reader goes on to the cursor's cell.
        invalidateCell(cursorCol, cursorRow);
        notifyCell(EVENT_OBJECT_FOCUS, cursorCol, cursorRow);
        return 0;
    case WM_KILLFOCUS:
        invalidateCell(cursorCol, cursorRow);
        return 0;
    case WM_GETOBJECT:
        return accessibleObject(wParam, lParam);
    case WM_DESTROY:
        releaseAccessible();
        break;
    case WM_NOTIFY: {
        auto *info = reinterpret_cast<NMTTDISPINFOW *>(lParam);
        if (info->hdr.hwndFrom == toolTip && info->hdr.code == TTN_GETDISPINFOW && columns > 0) {
            const int column = int(info->hdr.idFrom % std::size_t(columns));
            const int row = int(info->hdr.idFrom / std::size_t(columns));
            const TCellHints *cell = hintsAt(column, row);
            toolTipText = cell ? std::wstring(Wide(cell->ToolTip), cell->ToolTip.Length()) : std::wstring();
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
    return TControl::HandleMessage(message, wParam, lParam);
}
