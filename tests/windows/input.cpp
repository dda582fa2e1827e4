// Real input: mouse clicks through the system's input queue, Tab and Enter.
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
    clicks[0].mi.dx = at.x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
    clicks[0].mi.dy = at.y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
    clicks[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    clicks[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    clicks[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    REQUIRE(SendInput(3, clicks, sizeof(INPUT)) == 3);
}

POINT centreOf(HWND window)
{
    RECT frame;
    GetWindowRect(window, &frame);
    return {(frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2};
}

} // namespace

TEST_CASE("real mouse clicks reach buttons in and outside the groups and the grid's cells")
{
    Kasse kasse;
    TForm1 *form = kasse.form;
    SetWindowPos(NativeHandle(form), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(NativeHandle(form));
    Application->ProcessMessages();

    mouseClick(centreOf(NativeHandle(form->cmdGesamteinnahmenAnzeigen)));
    PumpUntil([&] { return !form->lblGesamteinnahmen->Caption().IsEmpty(); }, "the click on the window's button");
    CHECK(form->lblGesamteinnahmen->Caption() == "Gesamteinnahmen: 0 EUR");

    // Through the group box, which lets the mouse pass to the controls it holds.
    Kasse::enter(form->Edit1, "2");
    Kasse::enter(form->Edit2, "9");
    mouseClick(centreOf(NativeHandle(form->cmdPlatzVerkaufen)));
    PumpUntil([&] { return !kasse.boxes.seen.empty() && form->StringGrid1->Cells(9, 2) == "X"; },
              "the click on the sale button");
    CHECK(kasse.boxes.takeTexts() == one(texte::verkauft30));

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
    for (std::size_t i = 1; i <= order.size(); ++i) {
        CAPTURE(i);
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
    const Row rows[] = {
        {"Edit1", texte::verkauft20},        {"Edit2", texte::verkauft20},
        {"txtName", texte::verkauft20},      {"Edit6", texte::nochNichtVerkauft},
        {"Edit7", texte::nochNichtVerkauft}, {"Edit3", texte::nochNichtVerkauft},
        {"Edit4", texte::nochNichtVerkauft}, {"cmdBesitzerAnzeigen", texte::nochNichtVerkauft},
        {"cmdPlatzVerkaufen", texte::verkauft20},
    };
    for (const Row &row : rows) {
        CAPTURE(std::string(row.field));
        Kasse kasse;
        for (TEdit *edit : {kasse.form->Edit1, kasse.form->Edit3, kasse.form->Edit6})
            Kasse::enter(edit, "8");
        for (TEdit *edit : {kasse.form->Edit2, kasse.form->Edit4, kasse.form->Edit7})
            Kasse::enter(edit, "2");
        SetForegroundWindow(NativeHandle(kasse.form));
        Kasse::key(NativeHandle(kasse.form->FindComponent(row.field)), VK_RETURN);
        CHECK(kasse.boxes.takeTexts() == one(row.meldung));
        Application->ProcessMessages();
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

namespace {

// Enter pressed and let go in a control while the given modifiers are held,
// as the system sends it: the thread's key state holds them, and with Alt it
// is a system key; held down, it comes again with the key already down.
void enterWith(HWND focus, std::initializer_list<int> held, bool repeated)
{
    SetFocus(focus);
    BYTE saved[256], state[256];
    REQUIRE(GetKeyboardState(saved));
    std::copy(std::begin(saved), std::end(saved), std::begin(state));
    bool alt = false;
    for (const int key : held) {
        state[key] |= 0x80;
        alt = alt || key == VK_MENU;
    }
    SetKeyboardState(state);
    const LPARAM flags = 1 | (alt ? LPARAM(1) << 29 : 0) | (repeated ? LPARAM(1) << 30 : 0);
    PostMessageW(focus, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, VK_RETURN, flags);
    Kasse::post(focus, alt ? WM_SYSKEYUP : WM_KEYUP, VK_RETURN, flags | LPARAM(0xC0000000));
    SetKeyboardState(saved);
}

} // namespace

// As on Linux (tst_desktop): only a plain Enter presses, in a field and on a
// focused button alike; with a modifier, or repeated while held, it sells nothing.
TEST_CASE("Enter with Shift, Ctrl or Alt, or held down, presses nothing in a field or on a button")
{
    struct Row
    {
        const char *name;
        std::initializer_list<int> held;
        bool repeated;
    };
    const Row rows[] = {
        {"Shift+Enter", {VK_SHIFT}, false},
        {"Ctrl+Enter", {VK_CONTROL}, false},
        {"Alt+Enter", {VK_MENU}, false},
        {"Ctrl+Shift+Enter", {VK_CONTROL, VK_SHIFT}, false},
        {"Enter held down", {}, true},
    };
    for (const char *control : {"Edit1", "txtName", "cmdPlatzVerkaufen"}) {
        for (const Row &row : rows) {
            CAPTURE(std::string(control));
            CAPTURE(std::string(row.name));
            Kasse kasse;
            Kasse::enter(kasse.form->Edit1, "8");
            Kasse::enter(kasse.form->Edit2, "2");
            Kasse::enter(kasse.form->txtName, "Anna");
            SetForegroundWindow(NativeHandle(kasse.form));
            const HWND target = NativeHandle(kasse.form->FindComponent(control));
            enterWith(target, row.held, row.repeated);
            Application->ProcessMessages();
            CHECK(kasse.boxes.takeTexts().empty());
            CHECK(kasse.form->StringGrid1->Cells(2, 8).IsEmpty());
            CHECK(GetFocus() == target);
        }
    }
    SUBCASE("and a plain Enter after them still presses")
    {
        Kasse kasse;
        Kasse::enter(kasse.form->Edit1, "8");
        Kasse::enter(kasse.form->Edit2, "2");
        SetForegroundWindow(NativeHandle(kasse.form));
        enterWith(NativeHandle(kasse.form->Edit2), {VK_CONTROL}, false);
        enterWith(NativeHandle(kasse.form->Edit2), {}, false);
        CHECK(kasse.boxes.takeTexts() == one(texte::verkauft20));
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
