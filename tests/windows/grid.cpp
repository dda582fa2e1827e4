// The seat grid: its cells, cursor and range, keys, tooltips and tints.
#include "helpers.h"

#include <algorithm>
#include <cstdlib>

// Runs the live seat grid of a freshly built window and checks what a user would meet: cell
// geometry, cursor and range after keys, tooltip texts, and the colours on the screen. Cells are
// addressed column first, while selling and cancelling take row first, so sell(3, 4) shows up in
// cell (4, 3). The painting tests share pixelsOf, which finishes pending painting and copies the
// client area into a row-by-row array. The scheme tests change the system's colours through a
// Scheme object, which must outlive the window checks made under it, and leave the measuring to
// marksAndFrameStandOut.
TEST_CASE("the seat grid: 11 x 19 cells of 20 px, fixed first row and column, a cursor and a range")
{
    Kasse kasse;
    TStringGrid *grid = kasse.form->StringGrid1;
    CHECK(grid->ColCount() == 11);
    CHECK(grid->RowCount() == 19);
    CHECK(grid->DefaultColWidth() == 20);
    CHECK(grid->DefaultRowHeight() == 20);
    // Each cell is followed by a line of 1 px, so the pitch is 21: column 10 starts at 10 * 21 =
    // 210 and row 18 at 18 * 21 = 378.
    CHECK(grid->CellRect(10, 18) == TRect{210, 378, 20, 20});
    RECT client;
    GetClientRect(NativeHandle(grid), &client);
    // All cells with their lines need 231 by 399 px; with that much room nothing has to scroll,
    // hence no scroll bar styles below.
    CHECK(client.right >= 11 * 21);
    CHECK(client.bottom >= 19 * 21);
    CHECK((GetWindowLongW(NativeHandle(grid), GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL)) == 0);

    for (int row = 0; row < 19; ++row)
        for (int column = 0; column < 11; ++column)
            CHECK(grid->Cells(column, row).IsEmpty());

    // The cursor under the keys and the mouse is the window table's
    // (tests/boxoffice/window.cpp); here what a reader hears of it.
    Kasse::key(NativeHandle(grid), VK_DOWN);
    Kasse::key(NativeHandle(grid), VK_RIGHT);
    // The cursor starts at column 1, row 1, the first seat, so one step down and one right end at
    // row 2, seat 2.
    CHECK(WindowTextOf(NativeHandle(grid)) == "Reihe 2, Platz 2, frei");

    // Shift and the arrows from the keyboard, through the system's input: the range grows from the cursor.
    SetForegroundWindow(NativeHandle(kasse.form));
    // SendInput names no window: its keys go to the focused control of the foreground window, so
    // both calls must come before it.
    SetFocus(NativeHandle(grid));
    // Home takes the cursor back to column 1 and stays in row 2, which makes (1, 2) the corner the
    // range grows from.
    Kasse::key(NativeHandle(grid), VK_HOME);
    // Shift goes down first and up last, so both arrows arrive while it is held.
    const WORD keys[][2] = {{VK_SHIFT, 0}, {VK_DOWN, 0}, {VK_DOWN, KEYEVENTF_KEYUP}, {VK_RIGHT, 0},
                            {VK_RIGHT, KEYEVENTF_KEYUP}, {VK_SHIFT, KEYEVENTF_KEYUP}};
    INPUT typed[std::size(keys)]{};
    for (std::size_t i = 0; i < std::size(keys); ++i) {
        typed[i].type = INPUT_KEYBOARD;
        typed[i].ki.wVk = keys[i][0];
        typed[i].ki.dwFlags = keys[i][1];
    }
    REQUIRE(SendInput(UINT(std::size(typed)), typed, sizeof(INPUT)) == std::size(typed));
    // The typed keys arrive through the queue some time after SendInput returns, so the test pumps
    // messages until the cursor has moved.
    PumpUntil([grid] { return grid->Col() == 2 && grid->Row() == 3; }, "Shift+Down, Shift+Right");
    REQUIRE(grid->Selection());
    // Left, top, right, bottom: from the anchor (1, 2) to the cursor at (2, 3).
    CHECK(*grid->Selection() == TGridRect{1, 2, 2, 3});
}

TEST_CASE("each seat has a tooltip with its price; the zones are tinted as on every platform")
{
    Kasse kasse;
    TStringGrid *grid = kasse.form->StringGrid1;
    // The tools come with the mouse.
    Kasse::post(NativeHandle(grid), WM_MOUSEMOVE, 0, MAKELPARAM(30, 30));
    HWND tip = toolTipOf(NativeHandle(grid));
    REQUIRE(tip);
    // One tool for each seat: 10 columns by 18 rows, without the fixed row and column.
    CHECK(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0) == 180);
    CHECK(toolTipAt(grid, 5, 2) == "Reihe 2, Platz 5: 30 EUR, frei");
    CHECK(toolTipAt(grid, 1, 9) == "Reihe 9, Platz 1: 20 EUR, frei");
    CHECK(toolTipAt(grid, 0, 3) == "(kein Tooltip)");
    kasse.sell(15, 10);
    CHECK(toolTipAt(grid, 10, 15) == "Reihe 15, Platz 10: 10 EUR, verkauft");
    // Cancelling must show exactly one box; the tooltip then has to go back to free, so its text
    // follows the sale both ways.
    CHECK(kasse.stornieren("15", "10").size() == 1);
    CHECK(toolTipAt(grid, 10, 15) == "Reihe 15, Platz 10: 10 EUR, frei");

    // The pixels: in the default scheme the colours of the Linux program
    // (tst_desktop), 15 % of each zone's hue over the white window colour;
    // the fixed cells in button face.
    REQUIRE(GetSysColor(COLOR_WINDOW) == RGB(255, 255, 255));
    // Samples two pixels in from the cell's corner, clear of the grid lines: cell (4, 3) starts at
    // (84, 63), so it reads (86, 65).
    const auto inside = [grid](int column, int row) {
        const TRect cell = grid->CellRect(column, row);
        return pixel(NativeHandle(grid), cell.Left + 2, cell.Top + 2);
    };
    CHECK(inside(4, 3) == RGB(250, 227, 226));
    CHECK(inside(9, 8) == RGB(253, 244, 218));
    CHECK(inside(2, 18) == RGB(226, 240, 231));
    CHECK(inside(0, 5) == GetSysColor(COLOR_BTNFACE));
    CHECK(inside(6, 0) == GetSysColor(COLOR_BTNFACE));
    CHECK(inside(4, 3) != inside(9, 8));
    CHECK(inside(9, 8) != inside(2, 18));

    // A sold seat shows its X in the window's text colour.
    kasse.sell(3, 4);
    const TRect sold = grid->CellRect(4, 3);
    // One pixel in exactly the text colour is enough, since smoothed edges of the letter may have
    // other shades.
    bool marked = false;
    for (int y = sold.Top; y < sold.Top + sold.Height; ++y)
        for (int x = sold.Left; x < sold.Left + sold.Width; ++x)
            marked = marked || pixel(NativeHandle(grid), x, y) == GetSysColor(COLOR_WINDOWTEXT);
    CHECK(marked);
}

namespace {

// The grid's pixels within area, copied from the screen in one go.
std::vector<COLORREF> pixelsOf(HWND window, const RECT &area)
{
    // Carries out a pending paint at once; without it the copy could show the state before the
    // caller's InvalidateRect.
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
    // GDI may batch its drawing; the bits may be read directly only after the flush.
    GdiFlush();
    const auto *first = static_cast<const COLORREF *>(bits);
    // The bits belong to the bitmap and go with it, so they are copied before the cleanup.
    std::vector<COLORREF> pixels(first, first + std::size_t(width) * std::size_t(height));
    // A bitmap still selected into a device context can't be deleted, so the earlier one goes back
    // in first.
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
    // The focus is set before the reference picture, so that the cursor looks the same in it and
    // in the later ones.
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
    // The areas cut through cells and lines on purpose. With the sold cell at (84, 63), the second
    // runs from y 70 to 123, the third is the single pixel row y 83, and the fourth the single
    // pixel column x 87. Right and bottom edges are exclusive, as in any RECT.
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
        // Drawn straight onto the window, outside its own painting, so whatever the grid fails to
        // paint again in this area stays black.
        FillRect(dc, &row.area, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        ReleaseDC(window, dc);
        InvalidateRect(window, &row.area, FALSE);
        // The whole client area is compared, not just the area painted again, so a paint that
        // spoils its surroundings is noticed too.
        const std::vector<COLORREF> now = pixelsOf(window, client);
        CHECK(std::equal(now.begin(), now.end(), whole.begin(), whole.end()));
    }
}

namespace {

double contrastOf(COLORREF a, COLORREF b)
{
    return ContrastRatio({GetRValue(a), GetGValue(a), GetBValue(a)}, {GetRValue(b), GetGValue(b), GetBValue(b)});
}

// A colour scheme set as a user sets it: the system's colours and whether
// high contrast is asked for; the scheme before comes back at the end.
class Scheme
{
public:
    // The order is binding: every array of colours given to Scheme, and the saved one, pairs with
    // these elements by position.
    static constexpr int elements[] = {COLOR_WINDOW,    COLOR_WINDOWTEXT, COLOR_BTNFACE,    COLOR_BTNTEXT,
                                       COLOR_HIGHLIGHT, COLOR_HIGHLIGHTTEXT, COLOR_BTNSHADOW};

    // The present colours and contrast setting are read before anything is changed, because the
    // destructor has nothing else to restore from.
    Scheme(const COLORREF (&colours)[std::size(elements)], bool highContrast)
    {
        for (std::size_t i = 0; i < std::size(elements); ++i)
            before[i] = GetSysColor(elements[i]);
        // Windows checks the size field, so it must be filled in before the call.
        contrastBefore.cbSize = sizeof contrastBefore;
        SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof contrastBefore, &contrastBefore, 0);
        set(colours, highContrast);
    }
    ~Scheme()
    {
        set(before, contrastBefore.dwFlags & HCF_HIGHCONTRASTON);
    }
    // A copy would put the old colours back a second time, perhaps while another scheme is in use.
    Scheme(const Scheme &) = delete;
    Scheme &operator=(const Scheme &) = delete;

    // Whether the system now says high contrast is on.
    static bool HighContrast()
    {
        HIGHCONTRASTW now{};
        now.cbSize = sizeof now;
        // A failed query counts as high contrast off.
        return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof now, &now, 0) && (now.dwFlags & HCF_HIGHCONTRASTON);
    }

private:
    // Used both to apply a scheme and to restore the one before. Of the contrast setting only the
    // on or off flag is written.
    static void set(const COLORREF (&colours)[std::size(elements)], bool highContrast)
    {
        REQUIRE(SetSysColors(int(std::size(elements)), elements, colours));
        HIGHCONTRASTW contrast{};
        contrast.cbSize = sizeof contrast;
        contrast.dwFlags = highContrast ? HCF_HIGHCONTRASTON : 0;
        SystemParametersInfoW(SPI_SETHIGHCONTRAST, sizeof contrast, &contrast, SPIF_SENDCHANGE);
        // Lets the program handle the messages about the change before the caller goes on.
        Application->ProcessMessages();
    }

    COLORREF before[std::size(elements)];
    HIGHCONTRASTW contrastBefore{};
};

// Read from the grid's pixels in the scheme in use: a sold seat's mark stands
// 4.5:1 on its cell, the cursor's frame 3:1 along each side, where the cursor
// starts (a free seat) and moved onto a selected one, and the tints stay close
// to the window colour (none where the system says high contrast is on).
void marksAndFrameStandOut()
{
    Kasse kasse;
    TStringGrid *grid = kasse.form->StringGrid1;
    const HWND window = NativeHandle(grid);
    const COLORREF windowColour = GetSysColor(COLOR_WINDOW);
    // Asked of the system rather than taken from the scheme's row, since the system may not have
    // accepted the flag.
    const bool highContrast = Scheme::HighContrast();
    // Seat 5 in rows 3, 9 and 15, one in each price zone, and in a column the cursor never enters
    // here.
    kasse.sell(3, 5);
    kasse.sell(9, 5);
    kasse.sell(15, 5);
    SetForegroundWindow(NativeHandle(kasse.form));
    SetFocus(window);
    for (const bool moved : {false, true}) {
        CAPTURE(moved);
        if (moved) {
            for (const UINT key : {VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_DOWN, VK_DOWN})
                Kasse::key(window, key);
            // Three steps right and two down from (1, 1). The checks below would measure the wrong
            // cell if the cursor stood elsewhere.
            REQUIRE(std::pair{grid->Col(), grid->Row()} == std::pair{4, 3});
        }
        RECT client;
        GetClientRect(window, &client);
        InvalidateRect(window, nullptr, FALSE);
        const std::vector<COLORREF> pixels = pixelsOf(window, client);
        // The client area starts at 0, so its right edge is also the width of a pixel row.
        const auto at = [&](int x, int y) { return pixels[std::size_t(y) * std::size_t(client.right) + std::size_t(x)]; };

        for (const int reihe : {3, 9, 15}) {
            CAPTURE(reihe);
            const TRect sold = grid->CellRect(5, reihe), free = grid->CellRect(6, reihe);
            const COLORREF ground = at(sold.Left + 2, sold.Top + 2);
            // The free neighbour in the same zone must have the same ground, which also shows that
            // the sample did not hit the X.
            CHECK(at(free.Left + 2, free.Top + 2) == ground);
            CHECK(contrastOf(ground, windowColour) < 1.4);
            if (highContrast)
                CHECK(ground == windowColour);
            // Starts at 1, the ratio of two equal colours, and keeps the strongest pixel, because
            // smoothed strokes contain weaker shades as well.
            double mark = 1;
            for (int y = sold.Top; y < sold.Top + sold.Height; ++y)
                for (int x = sold.Left; x < sold.Left + sold.Width; ++x)
                    mark = std::max(mark, contrastOf(at(x, y), ground));
            CHECK(mark >= 4.5);
        }

        const TRect cell = grid->CellRect(grid->Col(), grid->Row());
        // Taken in the upper part of the cell, below the frame: for the cell at (84, 63), 20 px
        // each way, this is (94, 72).
        const COLORREF ground = at(cell.Left + cell.Width / 2, cell.Top + 4 + cell.Height / 4);
        // Measures one side of the frame: (dx, dy) steps along it and (inx, iny) goes inwards. For
        // each of three depths it takes the weakest contrast along the line, then keeps the best
        // depth. With weakest values of 1.0, 4.2 and 1.0 the side passes with 4.2; a single gap in
        // that line would pull it down to the gap's own contrast.
        const auto side = [&](const char *where, int x, int y, int dx, int dy, int inx, int iny, int length) {
            double best = 0;
            for (int depth = 0; depth < 3; ++depth) {
                double weakest = 1e9;
                // Two pixels at each end are left out, so the corners don't count: 16 of 20 are
                // measured.
                for (int i = 2; i < length - 2; ++i)
                    weakest = std::min(weakest, contrastOf(at(x + dx * i + inx * depth, y + dy * i + iny * depth), ground));
                best = std::max(best, weakest);
            }
            CAPTURE(std::string(where));
            CHECK(best >= 3.0);
        };
        // The last pixels inside the cell, hence the minus one; from there the bottom and right
        // sides go inwards with negative steps.
        const int right = cell.Left + cell.Width - 1, bottom = cell.Top + cell.Height - 1;
        side("top", cell.Left, cell.Top, 1, 0, 0, 1, cell.Width);
        side("bottom", cell.Left, bottom, 1, 0, 0, -1, cell.Width);
        side("left", cell.Left, cell.Top, 0, 1, 1, 0, cell.Height);
        side("right", right, cell.Top, 0, 1, -1, 0, cell.Height);
    }
}

} // namespace

// The schemes set while the program runs, as a user changes them.
TEST_CASE("in the default, a dark and a high-contrast scheme the marks and the focus frame stand out")
{
    struct Row
    {
        const char *name;
        // In the order of Scheme::elements.
        COLORREF colours[std::size(Scheme::elements)];
        bool highContrast;
    };
    // The default row reads the system's colours here, before the loop has set any scheme.
    const Row rows[] = {
        {"the default scheme",
         {GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_BTNFACE),
          GetSysColor(COLOR_BTNTEXT), GetSysColor(COLOR_HIGHLIGHT), GetSysColor(COLOR_HIGHLIGHTTEXT),
          GetSysColor(COLOR_BTNSHADOW)},
         false},
        {"dark",
         {RGB(0x1e, 0x1e, 0x1e), RGB(0xee, 0xee, 0xee), RGB(0x35, 0x35, 0x35), RGB(0xee, 0xee, 0xee),
          RGB(0x3a, 0x3a, 0x5a), RGB(0xff, 0xff, 0xff), RGB(0x5a, 0x5a, 0x5a)},
         false},
        // Windows' own "High Contrast Black" and "High Contrast White".
        {"high contrast, black",
         {RGB(0, 0, 0), RGB(255, 255, 255), RGB(0, 0, 0), RGB(255, 255, 255), RGB(0x1a, 0xeb, 0xff), RGB(0, 0, 0),
          RGB(255, 255, 255)},
         true},
        {"high contrast, white",
         {RGB(255, 255, 255), RGB(0, 0, 0), RGB(255, 255, 255), RGB(0, 0, 0), RGB(0x37, 0x00, 0x6e),
          RGB(255, 255, 255), RGB(0, 0, 0)},
         true},
    };
    for (const Row &row : rows) {
        CAPTURE(std::string(row.name));
        // Lives for one turn of the loop, so the earlier colours are back before the next scheme
        // saves and sets its own.
        const Scheme scheme(row.colours, row.highContrast);
        // Wine keeps no high-contrast flag (SPI_SETHIGHCONTRAST changes nothing
        // there): its high-contrast scheme is the system's colours alone.
        if (Scheme::HighContrast() != row.highContrast)
            MESSAGE("the system did not take the high-contrast flag");
        marksAndFrameStandOut();
    }
    // By now every Scheme is destroyed, so the flag must be off again; this also expects it to
    // have been off at the start.
    CHECK_FALSE(Scheme::HighContrast());
}

// The scheme the Wine was made with (KASSE_SCHEME, its registry's Control
// Panel\Colors, tests/windows/CMakeLists.txt), as the program finds it at its start.
TEST_CASE("in the scheme the system starts with the marks and the focus frame stand out")
{
    wchar_t name[32] = L"";
    GetEnvironmentVariableW(L"KASSE_SCHEME", name, 32);
    CAPTURE(fromWide(name));
    // For this scheme the colours are confirmed first, so that the check below can't pass on the
    // default ones by mistake.
    if (std::wstring(name) == L"high-contrast-black") {
        REQUIRE(GetSysColor(COLOR_WINDOW) == RGB(0, 0, 0));
        REQUIRE(GetSysColor(COLOR_WINDOWTEXT) == RGB(255, 255, 255));
        REQUIRE(GetSysColor(COLOR_HIGHLIGHT) == RGB(0x1a, 0xeb, 0xff));
    }
    marksAndFrameStandOut();
}

// Finds the box around the pixels that differ from the cell's ground and compares its middle with
// the cell's, once in the fixed column and once on a seat. The cursor stays at (1, 1), so its
// frame is in neither cell.
TEST_CASE("a fixed cell's text is centred as a normal cell's")
{
    Kasse kasse;
    TStringGrid *grid = kasse.form->StringGrid1;
    const HWND window = NativeHandle(grid);
    grid->SetCells(0, 5, "X");
    grid->SetCells(4, 3, "X");
    RECT client;
    GetClientRect(window, &client);
    const std::vector<COLORREF> pixels = pixelsOf(window, client);
    const auto at = [&](int x, int y) { return pixels[std::size_t(y) * std::size_t(client.right) + std::size_t(x)]; };
    for (const std::pair<int, int> &place : {std::pair{0, 5}, std::pair{4, 3}}) {
        CAPTURE(place.first);
        CAPTURE(place.second);
        const TRect cell = grid->CellRect(place.first, place.second);
        const COLORREF ground = at(cell.Left + 1, cell.Top + 1);
        // The bounds start inside out, so the first differing pixel sets all four; if none is
        // found, left stays greater than right and the REQUIRE below stops the test.
        int left = cell.Left + cell.Width, right = cell.Left, top = cell.Top + cell.Height, bottom = cell.Top;
        for (int y = cell.Top; y < cell.Top + cell.Height; ++y)
            for (int x = cell.Left; x < cell.Left + cell.Width; ++x)
                if (at(x, y) != ground) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        REQUIRE(left <= right);
        // Both sums are twice a middle, which avoids halves. For the cell at x 84 the target is 2
        // * 84 + 19 = 187, which an X from 91 to 96 meets exactly; a difference of 2 is one pixel
        // off centre.
        CHECK(std::abs((left + right) - (2 * cell.Left + cell.Width - 1)) <= 2);
        // Vertically the text may be up to one and a half pixels off.
        CHECK(std::abs((top + bottom) - (2 * cell.Top + cell.Height - 1)) <= 3);
    }
}
