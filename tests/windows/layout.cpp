// The window as its stored layout and the system's DPI make it, and as it
// stays when resized.
#include "boxoffice/layout.h"
#include "helpers.h"
#include "vcl/win32/forms.h"

#include <algorithm>

using boxoffice::LayoutRow;
using boxoffice::storedLayout;

// Its classes, parents, places and captions are the window table's
// (tests/boxoffice/window.cpp); here what only Windows has.
TEST_CASE("the window's frame, icon and font; no caption is cut off")
{
    Kasse kasse;
    TForm1 *form = kasse.form;
    CHECK(form->Caption() == texte::titel);
    CHECK(ClassNameOf(NativeHandle(form)) == L"TForm1");
    const LONG style = GetWindowLongW(NativeHandle(form), GWL_STYLE);
    CHECK((style & WS_THICKFRAME) != 0);
    CHECK((style & WS_MINIMIZEBOX) != 0);
    CHECK((style & WS_MAXIMIZEBOX) != 0);
    CHECK((style & WS_SYSMENU) != 0);
    // The program's icon MAINICON in both sizes, from its resources.
    const auto icon = reinterpret_cast<HICON>(GetClassLongPtrW(NativeHandle(form), GCLP_HICON));
    const auto smallIcon = reinterpret_cast<HICON>(GetClassLongPtrW(NativeHandle(form), GCLP_HICONSM));
    CHECK(icon == LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                             GetSystemMetrics(SM_CYICON), LR_SHARED));
    CHECK(smallIcon == LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                  GetSystemMetrics(SM_CYSMICON), LR_SHARED));
    CHECK(icon);
    CHECK(smallIcon);
    CHECK(Application->MainForm() == form);

    for (const LayoutRow &row : storedLayout) {
        CAPTURE(std::string(row.name));
        TComponent *control = form->FindComponent(row.name);
        REQUIRE(control);
        HWND window = NativeHandle(control);
        REQUIRE(window);

        // The stored font, Tahoma 8, and the rig really has that face.
        LOGFONTW font{};
        GetObjectW(fontOf(window), sizeof font, &font);
        CHECK(fromWide(font.lfFaceName) == "Tahoma");
        CHECK(font.lfHeight == -11);
        HDC dc = GetDC(window);
        const HGDIOBJ previous = SelectObject(dc, fontOf(window));
        wchar_t face[LF_FACESIZE] = L"";
        GetTextFaceW(dc, LF_FACESIZE, face);
        SelectObject(dc, previous);
        ReleaseDC(window, dc);
        CHECK(fromWide(face) == "Tahoma");

        // No caption is cut off in the font in use.
        const TRect bounds = BoundsOf(window);
        const SIZE extent = textExtent(window, fontOf(window), WindowTextOf(window));
        if (dynamic_cast<TButton *>(control))
            CHECK(extent.cx <= bounds.Width - 2 * (GetSystemMetrics(SM_CXEDGE) + ButtonCaptionMargin));
        if (dynamic_cast<TGroupBox *>(control))
            CHECK(extent.cx <= bounds.Width - 16);
    }
}

namespace {

// A length of the stored layout at dpi, as Windows rounds it.
int at(int length, int dpi)
{
    // MulDiv rounds to the nearest whole number where plain integer division would cut off: 413 at
    // 144 is 619.5 and becomes 620, not 619.
    return MulDiv(length, dpi, 96);
}

// The pixels per inch the rig was set up with (KASSE_DPI), 96 unless told.
int rigDpi()
{
    wchar_t value[16] = L"";
    const DWORD length = GetEnvironmentVariableW(L"KASSE_DPI", value, 16);
    // The length is 0 if the variable is not set, and at least 16 if the value does not fit the
    // buffer; both fall back to 96.
    return length > 0 && length < 16 ? _wtoi(value) : 96;
}

bool closeTo(int actual, int expected)
{
    // One pixel of play, because edges and lengths may be rounded separately. At 144, left 3 and
    // width 235 become 5 and 353 and end at 358, while the right edge 238 scaled as a whole gives
    // 357.
    return std::abs(actual - expected) <= 1;
}

// The whole window at dpi: client area, every control's place, the font, the
// cells, and no caption cut off in the font each control shows it in.
void checkScaled(TForm1 *form, int dpi)
{
    CAPTURE(dpi);
    RECT client;
    GetClientRect(NativeHandle(form), &client);
    CHECK(closeTo(client.right, at(413, dpi)));
    CHECK(closeTo(client.bottom, at(485, dpi)));

    for (const LayoutRow &row : storedLayout) {
        CAPTURE(std::string(row.name));
        TComponent *control = form->FindComponent(row.name);
        REQUIRE(control);
        HWND window = NativeHandle(control);
        REQUIRE(window);
        LOGFONTW font{};
        GetObjectW(fontOf(window), sizeof font, &font);
        CHECK(fromWide(font.lfFaceName) == "Tahoma");
        // The height stays negative when scaled: at 120 it is -13.75, rounded to -14. Fonts are
        // compared exactly, without the pixel of play.
        CHECK(font.lfHeight == at(-11, dpi));

        const TRect bounds = BoundsOf(window);
        CHECK(closeTo(bounds.Left, at(row.bounds.Left, dpi)));
        CHECK(closeTo(bounds.Top, at(row.bounds.Top, dpi)));
        const UnicodeString caption = WindowTextOf(window);
        const SIZE extent = textExtent(window, fontOf(window), caption);
        // An empty label has no text to measure, so it falls into the other branch and must have
        // its stored 3 by 13 scaled, like any other control.
        if (dynamic_cast<TLabel *>(control) && !caption.IsEmpty()) {
            // A label is as large as its caption, which is near the stored size scaled.
            CHECK(bounds.Width == extent.cx);
            CHECK(bounds.Height == extent.cy);
            // The play grows with the scale: 4 pixels at 96 become 6 at 144.
            CHECK(std::abs(bounds.Width - at(row.bounds.Width, dpi)) <= at(4, dpi));
        } else {
            CHECK(closeTo(bounds.Width, at(row.bounds.Width, dpi)));
            CHECK(closeTo(bounds.Height, at(row.bounds.Height, dpi)));
        }
        if (dynamic_cast<TButton *>(control)) {
            // Asks for the edge at the tested DPI. GetSystemMetrics would not follow the window
            // when it is only told of a new DPI by message.
            const int edge = GetSystemMetricsForDpi(SM_CXEDGE, UINT(dpi));
            CHECK(extent.cx <= bounds.Width - 2 * (edge + at(ButtonCaptionMargin, dpi)));
            CHECK(extent.cy <= bounds.Height - 2 * edge);
        }
        if (dynamic_cast<TGroupBox *>(control))
            CHECK(extent.cx <= bounds.Width - at(16, dpi));
    }

    // Cells of 20 px scaled, lines of whole pixels, all within the grid.
    TStringGrid *grid = form->StringGrid1;
    const TRect first = grid->CellRect(1, 1);
    // Seat 10 in row 18, the last cell. Index 0 is left out in both directions, as seats and rows
    // count from 1.
    const TRect last = grid->CellRect(10, 18);
    CHECK(first.Width == at(20, dpi));
    CHECK(first.Height == at(20, dpi));
    CHECK(last.Width == at(20, dpi));
    // The gap between the right edge of the first cell and the left edge of its neighbour is the
    // width of the grid line.
    const int line = grid->CellRect(2, 1).Left - (first.Left + first.Width);
    // Whole-number division keeps the line at 1 pixel for 96, 120 and 144 and makes it 2 at 192;
    // max() keeps it from vanishing below 96.
    CHECK(line == std::max(1, dpi / 96));
    RECT gridClient;
    GetClientRect(NativeHandle(grid), &gridClient);
    // The line after the last cell has to fit as well, otherwise the grid would cut it off or need
    // to scroll.
    CHECK(last.Left + last.Width + line <= gridClient.right);
    CHECK(last.Top + last.Height + line <= gridClient.bottom);
}

// What Windows sends when the window comes onto a monitor of that DPI: the
// frame it suggests keeps the window's place and scales its client area.
// The message alone leaves the system's frame at the window's own DPI.
void moveToDpi(TForm1 *form, int dpi)
{
    RECT frame;
    GetWindowRect(NativeHandle(form), &frame);
    RECT suggested{0, 0, at(413, dpi), at(485, dpi)};
    AdjustWindowRectExForDpi(&suggested, DWORD(GetWindowLongW(NativeHandle(form), GWL_STYLE)), FALSE,
                             DWORD(GetWindowLongW(NativeHandle(form), GWL_EXSTYLE)), GetDpiForWindow(NativeHandle(form)));
    // Adding the frame moves the left and top edges below zero. Shifting the whole rectangle to
    // the window's present corner keeps its size and leaves the window where it is.
    OffsetRect(&suggested, frame.left - suggested.left, frame.top - suggested.top);
    // Both halves of wParam carry the DPI, for x and y. The message is sent, not posted, so the
    // local rectangle still exists while the form reads it.
    SendMessageW(NativeHandle(form), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    Application->ProcessMessages();
}

} // namespace

TEST_CASE("DPI: the window is made at the system's DPI, its stored layout scaled")
{
    Kasse kasse;
    const int dpi = rigDpi();
    HDC screen = GetDC(nullptr);
    // Windows tells a process that is not DPI aware 96 whatever the real setting, so on a scaled
    // system this also shows that the program is aware.
    CHECK(GetDeviceCaps(screen, LOGPIXELSX) == dpi);
    ReleaseDC(nullptr, screen);
    CHECK(GetDpiForWindow(NativeHandle(kasse.form)) == UINT(dpi));
    CHECK(WindowOf(kasse.form)->CurrentPPI() == unsigned(dpi));
    checkScaled(kasse.form, dpi);
    if (dpi == 144) {
        // The figures themselves, not only the rule.
        RECT client;
        GetClientRect(NativeHandle(kasse.form), &client);
        // 413 * 1.5 = 619.5 and 485 * 1.5 = 727.5, both rounded up.
        CHECK(closeTo(client.right, 620));
        CHECK(closeTo(client.bottom, 728));
        CHECK(kasse.form->StringGrid1->CellRect(1, 1).Width == 30);
    }
}

TEST_CASE("DPI: a move to a monitor of another DPI rescales everything, and the seats still work")
{
    Kasse kasse;
    TForm1 *form = kasse.form;
    TStringGrid *grid = form->StringGrid1;
    // Sold before the first move, so the X, the tooltip and the takings have to survive every
    // rescaling.
    kasse.sell(3, 4);
    // Goes up, back down to 96 and ends at the rig's own DPI. Each pass compares with the stored
    // layout, not with the previous size, so rounding errors that add up from move to move would
    // show.
    for (const int dpi : {120, 144, 192, 96, rigDpi()}) {
        moveToDpi(form, dpi);
        CHECK(WindowOf(form)->CurrentPPI() == unsigned(dpi));
        checkScaled(form, dpi);

        // The mouse finds the cell drawn under it, and its tooltip.
        const TRect cell = grid->CellRect(6, 11);
        // Mouse messages carry client coordinates, the same that CellRect gives, so nothing is
        // converted here.
        const LPARAM centre = MAKELPARAM(cell.Left + cell.Width / 2, cell.Top + cell.Height / 2);
        Kasse::post(NativeHandle(grid), WM_LBUTTONDOWN, MK_LBUTTON, centre);
        Kasse::post(NativeHandle(grid), WM_LBUTTONUP, 0, centre);
        CHECK(grid->Col() == 6);
        CHECK(grid->Row() == 11);
        Kasse::post(NativeHandle(grid), WM_MOUSEMOVE, 0, centre);
        // toolTipAt takes the column first, while the text names the row first: column 4, row 3 is
        // "Reihe 3, Platz 4".
        CHECK(toolTipAt(grid, 4, 3) == "Reihe 3, Platz 4: 30 EUR, verkauft");
        CHECK(toolTipAt(grid, 10, 18) == "Reihe 18, Platz 10: 10 EUR, frei");

        // A sold seat shows its X inside its scaled cell.
        const TRect sold = grid->CellRect(4, 3);
        // The exact pixels of the X depend on font and scale, so one pixel in the text colour
        // anywhere in the cell is enough.
        bool marked = false;
        for (int y = sold.Top; y < sold.Top + sold.Height; ++y)
            for (int x = sold.Left; x < sold.Left + sold.Width; ++x)
                marked = marked || pixel(NativeHandle(grid), x, y) == GetSysColor(COLOR_WINDOWTEXT);
        CHECK(marked);
    }
    CHECK(kasse.gesamteinnahmenAnzeigen() == "Gesamteinnahmen: 30 EUR");
    TLabel *label = form->lblGesamteinnahmen;
    HWND labelWindow = NativeHandle(label);
    // Compared exactly: the label must have measured its new caption in the font of the last DPI,
    // not in an earlier one.
    CHECK(BoundsOf(labelWindow).Width == textExtent(labelWindow, fontOf(labelWindow), label->Caption()).cx);
}

TEST_CASE("resizing the window leaves every control at its place; everything starts empty")
{
    Kasse kasse;
    TForm1 *form = kasse.form;
    std::vector<std::pair<TComponent *, TRect>> before;
    for (TComponent *component : form->Components())
        if (HWND window = NativeHandle(component))
            before.emplace_back(component, BoundsOf(window));
    // One size larger than the layout and one too small to show it all, so controls that were
    // anchored or aligned to the window's edges would move or stretch.
    for (const SIZE size : {SIZE{800, 700}, SIZE{200, 150}, SIZE{421, 512}}) {
        SetWindowPos(NativeHandle(form), nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
        Application->ProcessMessages();
        for (const auto &[control, bounds] : before) {
            CAPTURE(control->Name());
            CHECK(BoundsOf(NativeHandle(control)) == bounds);
        }
    }
    for (TComponent *component : form->Components()) {
        if (auto *edit = dynamic_cast<TEdit *>(component)) {
            CHECK(edit->Text().IsEmpty());
            // 0x7FFFFFFE is the highest limit a single-line edit control takes. With the default,
            // about 32,000 characters, long input would be cut short.
            CHECK(SendMessageW(NativeHandle(edit), EM_GETLIMITTEXT, 0, 0) >= 0x7FFFFFFE);
        }
    }
    CHECK(form->lblGesamteinnahmen->Caption().IsEmpty());
}

TEST_CASE("the takings label starts at x 260 and grows to show its whole text")
{
    Kasse kasse;
    kasse.sell(1, 1);
    CHECK(kasse.gesamteinnahmenAnzeigen() == "Gesamteinnahmen: 30 EUR");
    TLabel *label = kasse.form->lblGesamteinnahmen;
    const TRect bounds = BoundsOf(NativeHandle(label));
    CHECK(bounds.Left == 260);
    CHECK(bounds.Top == 458);
    CHECK(bounds.Width >= textExtent(NativeHandle(label), fontOf(NativeHandle(label)), label->Caption()).cx);
    // The client area is 413 wide, so a label starting at 260 has 153 pixels before its text would
    // be cut off.
    CHECK(bounds.Left + bounds.Width <= 413);
}
