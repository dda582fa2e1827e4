// The seat grid: its cells, cursor and range, keys, tooltips and tints.
#include "helpers.h"

#include <algorithm>

TEST_CASE("the seat grid: 11 x 19 cells of 20 px, fixed first row and column, a cursor and a range")
{
    Kasse kasse;
    TStringGrid *grid = kasse.form->StringGrid1;
    CHECK(grid->ColCount() == 11);
    CHECK(grid->RowCount() == 19);
    CHECK(grid->DefaultColWidth() == 20);
    CHECK(grid->DefaultRowHeight() == 20);
    // Left, top, width and height. Each cell takes 20 px and a 1 px line, so column 10 starts at
    // 10 * 21 = 210 and row 18 at 18 * 21 = 378.
    CHECK(grid->CellRect(10, 18) == TRect{210, 378, 20, 20});
    RECT client;
    GetClientRect(NativeHandle(grid), &client);
    CHECK(client.right >= 11 * 21);
    CHECK(client.bottom >= 19 * 21);
    CHECK((GetWindowLongW(NativeHandle(grid), GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL)) == 0);

    for (int row = 0; row < 19; ++row)
        for (int column = 0; column < 11; ++column)
            CHECK(grid->Cells(column, row).IsEmpty());

    // The cursor starts on the first normal cell; the fixed cells are out of its reach.
    CHECK(grid->Col() == 1);
    CHECK(grid->Row() == 1);
    CHECK_FALSE(grid->Selection());
    // From cell (1, 1) both keys would lead into the fixed row or column, so the cursor has to
    // stay.
    Kasse::key(NativeHandle(grid), VK_UP);
    Kasse::key(NativeHandle(grid), VK_LEFT);
    CHECK(grid->Col() == 1);
    CHECK(grid->Row() == 1);
    Kasse::key(NativeHandle(grid), VK_DOWN);
    Kasse::key(NativeHandle(grid), VK_RIGHT);
    CHECK(grid->Col() == 2);
    CHECK(grid->Row() == 2);
    CHECK(WindowTextOf(NativeHandle(grid)) == "Reihe 2, Platz 2, frei");

    // A range with the mouse: pressed on one cell, let go on another.
    const auto at = [grid](int column, int row) {
        // Aims at the middle of a cell, clear of the lines: column 3, row 4 gives x = 63 + 10 = 73
        // and y = 84 + 10 = 94.
        const TRect cell = grid->CellRect(column, row);
        return MAKELPARAM(cell.Left + 10, cell.Top + 10);
    };
    Kasse::post(NativeHandle(grid), WM_LBUTTONDOWN, MK_LBUTTON, at(3, 4));
    Kasse::post(NativeHandle(grid), WM_MOUSEMOVE, MK_LBUTTON, at(5, 7));
    Kasse::post(NativeHandle(grid), WM_LBUTTONUP, 0, at(5, 7));
    REQUIRE(grid->Selection());
    // Left, top, right and bottom, both ends included: columns 3 to 5, rows 4 to 7.
    CHECK(*grid->Selection() == TGridRect{3, 4, 5, 7});
    CHECK(GetFocus() == NativeHandle(grid));
    // A fixed cell takes no click.
    Kasse::post(NativeHandle(grid), WM_LBUTTONDOWN, MK_LBUTTON, at(0, 9));
    Kasse::post(NativeHandle(grid), WM_LBUTTONUP, 0, at(0, 9));
    CHECK(*grid->Selection() == TGridRect{3, 4, 5, 7});

    // Shift and the arrows from the keyboard, through the system's input: the range grows from the cursor.
    SetForegroundWindow(NativeHandle(kasse.form));
    // SendInput names no window; its keys go to the focus of the foreground window, so both are
    // set first.
    SetFocus(NativeHandle(grid));
    // Home leads to the first seat of the cursor's row, here (1, 7), where the range below begins.
    Kasse::key(NativeHandle(grid), VK_HOME);
    // Pairs of key and flags, 0 meaning pressed. Shift goes down first and up last, so both arrows
    // come while it is held; posted key messages would not change the system's key state.
    const WORD keys[][2] = {{VK_SHIFT, 0}, {VK_DOWN, 0}, {VK_DOWN, KEYEVENTF_KEYUP}, {VK_RIGHT, 0},
                            {VK_RIGHT, KEYEVENTF_KEYUP}, {VK_SHIFT, KEYEVENTF_KEYUP}};
    INPUT typed[std::size(keys)]{};
    for (std::size_t i = 0; i < std::size(keys); ++i) {
        typed[i].type = INPUT_KEYBOARD;
        typed[i].ki.wVk = keys[i][0];
        typed[i].ki.dwFlags = keys[i][1];
    }
    REQUIRE(SendInput(UINT(std::size(typed)), typed, sizeof(INPUT)) == std::size(typed));
    // The input arrives through the queue after SendInput has returned, so the cursor is awaited
    // before the range is read.
    PumpUntil([grid] { return grid->Col() == 2 && grid->Row() == 8; }, "Shift+Down, Shift+Right");
    REQUIRE(grid->Selection());
    CHECK(*grid->Selection() == TGridRect{1, 7, 2, 8});
}

TEST_CASE("typing into the grid changes nothing")
{
    Kasse kasse;
    TStringGrid *grid = kasse.form->StringGrid1;
    const Kasse::Stand before = kasse.stand();
    const TRect cell = grid->CellRect(4, 3);
    // The double click lands on column 4, row 3, which is where the cursor must still be after the
    // keys.
    Kasse::post(NativeHandle(grid), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(cell.Left + 5, cell.Top + 5));
    for (const UINT key : {UINT('X'), UINT('7'), UINT(VK_F2), UINT(VK_DELETE), UINT(VK_BACK), UINT(VK_RETURN),
                           UINT(VK_SPACE)})
        Kasse::key(NativeHandle(grid), key);
    Kasse::post(NativeHandle(grid), WM_CHAR, L'X', 1);
    CHECK(kasse.stand() == before);
    CHECK(kasse.boxes.seen.empty());
    // Nor do they move the cursor or its range, as on Linux.
    CHECK(std::pair{grid->Col(), grid->Row()} == std::pair{4, 3});
    // An empty selection compares unequal, so this needs no REQUIRE before it.
    CHECK(grid->Selection() == TGridRect{4, 3, 4, 3});
}

TEST_CASE("each seat has a tooltip with its price; the zones are tinted from the window colour")
{
    Kasse kasse;
    TStringGrid *grid = kasse.form->StringGrid1;
    // The tools come with the mouse.
    Kasse::post(NativeHandle(grid), WM_MOUSEMOVE, 0, MAKELPARAM(30, 30));
    HWND tip = toolTipOf(NativeHandle(grid));
    REQUIRE(tip);
    // One tool for each seat, none for the fixed cells: 10 columns times 18 rows.
    CHECK(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0) == 180);
    CHECK(toolTipAt(grid, 5, 2) == "Reihe 2, Platz 5: 30 EUR, frei");
    CHECK(toolTipAt(grid, 1, 9) == "Reihe 9, Platz 1: 20 EUR, frei");
    CHECK(toolTipAt(grid, 0, 3) == "(kein Tooltip)");
    // sell takes row, then seat, while toolTipAt takes column, then row; so (15, 10) here is (10,
    // 15) below.
    kasse.sell(15, 10);
    CHECK(toolTipAt(grid, 10, 15) == "Reihe 15, Platz 10: 10 EUR, verkauft");
    CHECK(kasse.stornieren("15", "10").size() == 1);
    CHECK(toolTipAt(grid, 10, 15) == "Reihe 15, Platz 10: 10 EUR, frei");

    // The pixels: the system's window colour times each zone's hue, the fixed cells in button face.
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    const auto tint = [window](const TColor &hue) {
        // A white window gives the hue itself. A channel of 240 with a hue of 200 gives 240 * 200
        // / 255 = 188, the fraction dropped.
        return RGB(GetRValue(window) * hue.Red / 255, GetGValue(window) * hue.Green / 255,
                   GetBValue(window) * hue.Blue / 255);
    };
    const auto inside = [grid](int column, int row) {
        const TRect cell = grid->CellRect(column, row);
        return pixel(NativeHandle(grid), cell.Left + 2, cell.Top + 2);
    };
    CHECK(inside(4, 3) == tint(preiszonen[0].farbe));
    CHECK(inside(9, 8) == tint(preiszonen[1].farbe));
    CHECK(inside(2, 18) == tint(preiszonen[2].farbe));
    CHECK(inside(0, 5) == GetSysColor(COLOR_BTNFACE));
    CHECK(inside(6, 0) == GetSysColor(COLOR_BTNFACE));
    // The tints above would also match if the zones shared one hue; these two checks demand that
    // neighbouring zones differ.
    CHECK(inside(4, 3) != inside(9, 8));
    CHECK(inside(9, 8) != inside(2, 18));

    // A sold seat shows its X in the window's text colour.
    kasse.sell(3, 4);
    const TRect sold = grid->CellRect(4, 3);
    bool marked = false;
    // Smoothed edges mix the colours, so a single pixel of the exact text colour anywhere in the
    // cell is enough.
    for (int y = sold.Top; y < sold.Top + sold.Height; ++y)
        for (int x = sold.Left; x < sold.Left + sold.Width; ++x)
            marked = marked || pixel(NativeHandle(grid), x, y) == GetSysColor(COLOR_WINDOWTEXT);
    CHECK(marked);
}

namespace {

// The grid's pixels within area, copied from the screen in one go.
std::vector<COLORREF> pixelsOf(HWND window, const RECT &area)
{
    // Invalidating merely marks an area; this has the pending paint done before the screen is
    // copied.
    UpdateWindow(window);
    const int width = area.right - area.left, height = area.bottom - area.top;
    BITMAPINFO format{};
    // The negative height puts the top row first, and 32 bits a pixel leave no padding between
    // rows, so pixel (x, y) is at y * width + x.
    format.bmiHeader = {sizeof format.bmiHeader, width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void *bits = nullptr;
    HDC screen = GetDC(window);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateDIBSection(memory, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ before = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
    // GDI may still hold the copy in its batch; the bits are read directly, so it must be finished
    // first.
    GdiFlush();
    // A DIB keeps blue in the lowest byte where COLORREF has red. The values are for comparing
    // with each other, not with RGB().
    const auto *first = static_cast<const COLORREF *>(bits);
    // Copied out here because the bits go away with the bitmap, which must itself be deselected
    // before it is deleted.
    std::vector<COLORREF> pixels(first, first + std::size_t(width) * std::size_t(height));
    SelectObject(memory, before);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, screen);
    return pixels;
}

} // namespace

TEST_CASE("any part of the grid painted again shows what a whole paint shows")
{
    Kasse kasse;
    TStringGrid *grid = kasse.form->StringGrid1;
    const HWND window = NativeHandle(grid);
    kasse.sell(3, 4);
    kasse.sell(18, 10);
    // The focus is set before the reference is taken, so that both pictures show the grid in the
    // same state.
    SetFocus(window);
    RECT client;
    GetClientRect(window, &client);
    InvalidateRect(window, nullptr, FALSE);
    const std::vector<COLORREF> whole = pixelsOf(window, client);

    const TRect cell = grid->CellRect(4, 3), last = grid->CellRect(10, 18);
    struct Row
    {
        const char *name;
        RECT area;
    };
    // RECT wants right and bottom edges, while TRect holds width and height, hence the sums. The
    // areas cut through cells on purpose: the second runs from y = 63 + 7 = 70 to 63 + 60 = 123,
    // inside row 5.
    const Row rows[] = {
        {"a sold seat", {cell.Left, cell.Top, cell.Left + cell.Width, cell.Top + cell.Height}},
        {"from the middle of one row to the middle of another",
         {5, cell.Top + 7, client.right - 9, cell.Top + 3 * cell.Height}},
        {"the line below a row", {0, cell.Top + cell.Height, client.right, cell.Top + cell.Height + 1}},
        {"one column top to bottom", {cell.Left + 3, 0, cell.Left + 4, client.bottom}},
        {"the last row and what lies below it", {0, last.Top - 2, client.right, client.bottom}},
        {"the whole grid", client},
    };
    for (const Row &row : rows) {
        CAPTURE(std::string(row.name));
        // Something else on the screen first, where the grid paints again.
        HDC dc = GetDC(window);
        // Whatever the grid fails to paint again stays black and shows up in the comparison.
        FillRect(dc, &row.area, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        ReleaseDC(window, dc);
        InvalidateRect(window, &row.area, FALSE);
        // The whole client area is compared, not just the part painted again, so a stroke outside
        // that part is noticed too.
        const std::vector<COLORREF> now = pixelsOf(window, client);
        CHECK(std::equal(now.begin(), now.end(), whole.begin(), whole.end()));
    }
}
