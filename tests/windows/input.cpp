// Real input: mouse clicks through the system's input queue, Tab and Enter.
#include "helpers.h"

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

TEST_CASE("Tab walks the stored tab order; each label comes just before the field it names")
{
    Kasse kasse;
    TForm1 *form = kasse.form;
    SetForegroundWindow(NativeHandle(form));
    Application->ProcessMessages();
    CHECK(GetFocus() == NativeHandle(form->StringGrid1));

    const std::vector<TComponent *> order = {form->StringGrid1, form->cmdPlatzVerkaufen, form->Edit1, form->Edit2,
                                             form->txtName, form->cmdNeueVorstellung, form->cmdGesamteinnahmenAnzeigen,
                                             form->cmdBesitzerAnzeigen, form->Edit3, form->Edit4,
                                             form->cmdPlatzStornieren, form->Edit6, form->Edit7};
    // Starts at 1 because the grid, entry 0, already has the focus. The last step, 13 % 13 = 0,
    // checks that Tab wraps from Edit7 back to the grid.
    for (std::size_t i = 1; i <= order.size(); ++i) {
        CAPTURE(i);
        // The key goes to whatever has the focus now, so each step builds on the one before.
        Kasse::key(GetFocus(), VK_TAB);
        CHECK(GetFocus() == NativeHandle(order[i % order.size()]));
    }

    const std::pair<TLabel *, TEdit *> buddies[] = {
        {form->Label1, form->Edit1}, {form->Label2, form->Edit2}, {form->Label5, form->txtName},
        {form->Label3, form->Edit3}, {form->Label4, form->Edit4}, {form->Label6, form->Edit6},
        {form->Label7, form->Edit7},
    };
    for (const auto &[label, field] : buddies) {
        CAPTURE(label->Name());
        // GW_HWNDNEXT is the next sibling in the Z order. Screen readers name an edit field after
        // the static text just before it, so this order matters beyond the picture.
        CHECK(GetWindow(NativeHandle(label), GW_HWNDNEXT) == NativeHandle(field));
    }
}

TEST_CASE("Enter in a field presses its group's button, Enter on a button presses that button")
{
    struct Row
    {
        const char *field;
        const char *meldung;
    };
    // The expected box tells a sale from the other commands: only the sale answers with a price,
    // 20 for row 8, while the others find the seat not yet sold.
    const Row rows[] = {
        {"Edit1", texte::verkauft20},        {"Edit2", texte::verkauft20},
        {"txtName", texte::verkauft20},      {"Edit6", texte::nochNichtVerkauft},
        {"Edit7", texte::nochNichtVerkauft}, {"Edit3", texte::nochNichtVerkauft},
        {"Edit4", texte::nochNichtVerkauft}, {"cmdBesitzerAnzeigen", texte::nochNichtVerkauft},
        {"cmdPlatzVerkaufen", texte::verkauft20},
    };
    for (const Row &row : rows) {
        CAPTURE(std::string(row.field));
        // A new window for each row, because a seat sold in one pass would change the answers in
        // the next.
        Kasse kasse;
        // All three groups get row 8, seat 2, so a wrongly chosen button would also find numbers
        // to work on and show its own box.
        for (TEdit *edit : {kasse.form->Edit1, kasse.form->Edit3, kasse.form->Edit6})
            Kasse::enter(edit, "8");
        for (TEdit *edit : {kasse.form->Edit2, kasse.form->Edit4, kasse.form->Edit7})
            Kasse::enter(edit, "2");
        SetForegroundWindow(NativeHandle(kasse.form));
        Kasse::key(NativeHandle(kasse.form->FindComponent(row.field)), VK_RETURN);
        CHECK(kasse.boxes.takeTexts() == one(row.meldung));
        Application->ProcessMessages();
        // After one more round of messages there must be no further box: one Enter may press the
        // button only once.
        CHECK(kasse.boxes.takeTexts().empty());
    }
    SUBCASE("Enter on a button outside the groups")
    {
        Kasse kasse;
        Kasse::key(NativeHandle(kasse.form->cmdGesamteinnahmenAnzeigen), VK_RETURN);
        CHECK(kasse.form->lblGesamteinnahmen->Caption() == "Gesamteinnahmen: 0 EUR");
        CHECK(kasse.boxes.takeTexts().empty());
    }
}
