// Real input: mouse clicks through the system's input queue, the labels' order, the grid's keys.
#include "helpers.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <iterator>

namespace {

// A real left click at a point of the screen, through the system's input queue.
void mouseClick(POINT at)
{
    INPUT clicks[3]{};
    for (INPUT &click : clicks)
        click.type = INPUT_MOUSE;
    // Absolute moves count from 0 to 65535 across the primary screen, whatever its size. On a
    // screen 1920 pixels wide, x = 960 becomes 960 * 65535 / 1919 = 32784.
    clicks[0].mi.dx = at.x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
    clicks[0].mi.dy = at.y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
    clicks[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    // Press and release carry no position: they act where the cursor is, so the move has to come
    // first in the array.
    clicks[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    clicks[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    // SendInput returns how many events it inserted; fewer than three would leave the click
    // incomplete.
    REQUIRE(SendInput(3, clicks, sizeof(INPUT)) == 3);
}

POINT centreOf(HWND window)
{
    RECT frame;
    GetWindowRect(window, &frame);
    // GetWindowRect gives screen coordinates, which is what mouseClick expects.
    return {(frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2};
}

} // namespace

TEST_CASE("real mouse clicks reach buttons in and outside the groups and the grid's cells")
{
    Kasse kasse;
    TForm1 *form = kasse.form;
    // The system hands a click to whichever window lies topmost under the cursor, so the form must
    // not be covered by another one.
    SetWindowPos(NativeHandle(form), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(NativeHandle(form));
    Application->ProcessMessages();

    mouseClick(centreOf(NativeHandle(form->cmdGesamteinnahmenAnzeigen)));
    // The click arrives through the input queue some time after SendInput has returned, so the
    // test pumps until its effect shows.
    PumpUntil([&] { return !form->lblGesamteinnahmen->Caption().IsEmpty(); }, "the click on the window's button");
    CHECK(form->lblGesamteinnahmen->Caption() == "Gesamteinnahmen: 0 EUR");

    // Through the group box, which lets the mouse pass to the controls it holds.
    Kasse::enter(form->Edit1, "2");
    Kasse::enter(form->Edit2, "9");
    mouseClick(centreOf(NativeHandle(form->cmdPlatzVerkaufen)));
    // Waits for both the box and the X, so the checks do not depend on which comes first. Cells
    // takes the column first: seat 9 in row 2, which costs 30.
    PumpUntil([&] { return !kasse.boxes.seen.empty() && form->StringGrid1->Cells(9, 2) == "X"; },
              "the click on the sale button");
    CHECK(kasse.boxes.takeTexts() == one(texte::verkauft30));

    // A point 10 pixels into the cell of seat 6, row 11. CellRect counts from the grid's client
    // area, hence the conversion to screen coordinates before the click.
    POINT cell{form->StringGrid1->CellRect(6, 11).Left + 10, form->StringGrid1->CellRect(6, 11).Top + 10};
    ClientToScreen(NativeHandle(form->StringGrid1), &cell);
    mouseClick(cell);
    PumpUntil([&] { return form->StringGrid1->Row() == 11; }, "the click on a seat");
    CHECK(form->StringGrid1->Col() == 6);
    CHECK(GetFocus() == NativeHandle(form->StringGrid1));
    SetWindowPos(NativeHandle(form), HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// Tab's walk is the window table's (tests/boxoffice/window.cpp); the labels'
// place in the window order is Windows' own.
TEST_CASE("each label comes just before the field it names")
{
    Kasse kasse;
    TForm1 *form = kasse.form;
    const std::pair<TLabel *, TEdit *> buddies[] = {
        {form->Label1, form->Edit1}, {form->Label2, form->Edit2}, {form->Label5, form->txtName},
        {form->Label3, form->Edit3}, {form->Label4, form->Edit4}, {form->Label6, form->Edit6},
        {form->Label7, form->Edit7},
    };
    for (const auto &[label, field] : buddies) {
        CAPTURE(label->Name());
        CHECK(GetWindow(NativeHandle(label), GW_HWNDNEXT) == NativeHandle(field));
    }
}

// Alt with a cursor key is the window's, as on Linux; Ctrl changes nothing, Shift extends.
TEST_CASE("the grid leaves Alt and the cursor keys to the window")
{
    Kasse kasse;
    TStringGrid *grid = kasse.form->StringGrid1;
    const HWND window = NativeHandle(grid);
    SetFocus(window);
    Kasse::post(window, WM_SYSKEYDOWN, VK_DOWN, LPARAM(1) << 29 | 1);
    Kasse::post(window, WM_SYSKEYDOWN, VK_RIGHT, LPARAM(1) << 29 | 1);
    CHECK(std::pair{grid->Col(), grid->Row()} == std::pair{1, 1});
    BYTE saved[256], state[256];
    REQUIRE(GetKeyboardState(saved));
    std::copy(std::begin(saved), std::end(saved), std::begin(state));
    state[VK_CONTROL] |= 0x80;
    SetKeyboardState(state);
    Kasse::key(window, VK_DOWN);
    state[VK_CONTROL] = saved[VK_CONTROL];
    state[VK_SHIFT] |= 0x80;
    SetKeyboardState(state);
    Kasse::key(window, VK_RIGHT);
    SetKeyboardState(saved);
    CHECK(std::pair{grid->Col(), grid->Row()} == std::pair{2, 2});
    REQUIRE(grid->Selection());
    CHECK(*grid->Selection() == TGridRect{1, 2, 2, 2});
}
