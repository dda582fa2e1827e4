// The portable controls' rules, on the test backend: no window system.
#include <doctest/doctest.h>

#include "testbackend.h"
#include "vcl/grids.h"
#include "vcl/modal.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Form
{
    // A button's command runs only while there is one.
    std::optional<TApplication> application{std::in_place};
    // Declared after the application and so destroyed before it. The controls are made with this
    // window as their owner, which is why the cases hold plain pointers to them.
    TTestWindow owner;
    int clicks = 0;

    // The name doubles as the caption. Every button made here counts into the same clicks, so the
    // total shows whether anything was pressed, not which button; the handler holds this, so a
    // Form has to stay where it was built.
    TButton *button(TComponent &parent, const char *name, bool enabled = true)
    {
        auto *made = new TButton(&owner);
        made->SetName(name);
        made->CreateIn(parent, {16, 67, 113, 25}, name);
        made->OnClick = [this](TObject *) { ++clicks; };
        made->SetEnabled(enabled);
        return made;
    }
    TGroupBox *group()
    {
        auto *made = new TGroupBox(&owner);
        made->CreateIn(owner, {260, 39, 145, 153}, "Gruppe");
        return made;
    }
    TEdit *edit(TComponent &parent)
    {
        auto *made = new TEdit(&owner);
        made->CreateIn(parent, {61, 15, 44, 21});
        return made;
    }
};

} // namespace

TEST_CASE("Enter in a field presses the one button of its group")
{
    struct Row
    {
        const char *name;
        bool inGroup;
        int buttons;
        bool enabled;
        bool taken;
        int clicks;
    };
    // A disabled button still makes the field take Enter, though nothing is clicked. With two
    // buttons or none the choice is open, so the key is left to the window. In the last row the
    // field lies outside the group, and neither the group's button nor its own neighbour may be
    // pressed.
    const Row rows[] = {
        {"one button", true, 1, true, true, 1},
        {"one button, disabled", true, 1, false, true, 0},
        {"two buttons", true, 2, true, false, 0},
        {"no button", true, 0, true, false, 0},
        {"not in a group", false, 1, true, false, 0},
    };
    for (const Row &row : rows) {
        CAPTURE(std::string(row.name));
        Form form;
        TGroupBox *group = form.group();
        TComponent &parent = row.inGroup ? static_cast<TComponent &>(*group) : form.owner;
        TEdit *field = form.edit(parent);
        for (int i = 0; i < row.buttons; ++i)
            form.button(*group, "cmd", row.enabled);
        // Puts a button right beside the field on the window, to show that sharing a parent is not
        // enough: the parent has to be a group box.
        if (!row.inGroup)
            form.button(form.owner, "cmd");

        TNativeEvents &events = NativeOf(*field).Events;
        // The query and the key itself have to agree. The click count is compared after both, so
        // it would also show a query that pressed the button by itself.
        CHECK(events.NativeWantsEnter() == row.taken);
        CHECK(events.NativeEnter({TKey::Enter}) == row.taken);
        CHECK(form.clicks == row.clicks);
    }
}

// The same in a field and on a button, whatever the platform reports.
TEST_CASE("Only a plain Enter presses, in a field of a group and on a button alike; both take every Enter")
{
    struct Row
    {
        const char *name;
        TKeyPress key;
        bool presses;
    };
    // The flags after the key are Shift, Ctrl, Alt and repeated, in that order.
    const Row rows[] = {
        {"plain Enter (or the keypad's)", {TKey::Enter}, true},
        {"Shift+Enter", {TKey::Enter, true}, false},
        {"Ctrl+Enter", {TKey::Enter, false, true}, false},
        {"Alt+Enter", {TKey::Enter, false, false, true}, false},
        {"Ctrl+Shift+Enter", {TKey::Enter, true, true}, false},
        {"Enter held down, repeated", {TKey::Enter, false, false, false, true}, false},
    };
    for (const Row &row : rows) {
        CAPTURE(std::string(row.name));
        // Checks the rule alone first, then the two places that have to follow it.
        CHECK(EnterPresses(row.key) == row.presses);
        Form form;
        TGroupBox *group = form.group();
        TEdit *field = form.edit(*group);
        TButton *button = form.button(*group, "cmd");
        // True even for the keys that press nothing: the field keeps them, so Shift+Enter does not
        // travel on to the window.
        CHECK(NativeOf(*field).Events.NativeEnter(row.key));
        CHECK(form.clicks == (row.presses ? 1 : 0));
        CHECK(NativeOf(*button).Events.NativeEnter(row.key));
        // The counter runs on from the field's Enter, so a plain Enter brings it to 2 here and any
        // other leaves it at 0.
        CHECK(form.clicks == (row.presses ? 2 : 0));
    }
}

TEST_CASE("A button runs its command from a click or Enter, never while a modal box is open")
{
    Form form;
    TButton *button = form.button(form.owner, "cmd");
    // The same event interface that a platform's native part would report to, so the clicks below
    // take the full way from the native part to OnClick.
    TNativeEvents &events = NativeOf(*button).Events;

    events.NativeClick();
    CHECK(events.NativeEnter({TKey::Enter}));
    CHECK(form.clicks == 2);
    {
        // The guard counts as an open modal box until the end of this block; both inputs inside it
        // leave the counter at 2.
        const TModalBoxOpen box;
        events.NativeClick();
        events.NativeEnter({TKey::Enter});
    }
    CHECK(form.clicks == 2);

    // Without an application the click is dropped. A new one is made straight after, since the
    // subcase needs it to show the error box.
    form.application.reset();
    events.NativeClick();
    form.application.emplace();
    CHECK(form.clicks == 2);

    SUBCASE("what it throws ends in the application's error box")
    {
        // The records are global and this case has no guard that resets them, so they are cleared
        // before and after for the count of 1 to be about this click.
        testBoxes.clear();
        button->OnClick = [](TObject *) { throw Exception("Kaputt"); };
        events.NativeClick();
        REQUIRE(testBoxes.size() == 1);
        CHECK(testBoxes[0]->Kind == TBoxKind::Error);
        // The message is thrown without a full stop and shown with one.
        CHECK(testBoxes[0]->Shown == "Kaputt.");
        testBoxes.clear();
    }
}

TEST_CASE("A label fits a caption and announces each new one; an empty one keeps its size")
{
    Form form;
    auto *label = new TLabel(&form.owner);
    label->CreateIn(form.owner, {260, 458, 3, 13}, "");
    TTestNative &native = NativeOf(*label);
    // The label was made with an empty caption, so creating it asked for no fit and it keeps its 3
    // by 13 pixels.
    CHECK(native.Fits == 0);

    // Setting the same caption twice is on purpose: both calls fit and announce, so neither is
    // skipped for being unchanged, and both counters stand at 2.
    label->SetCaption("Gesamteinnahmen: 0 EUR");
    label->SetCaption("Gesamteinnahmen: 0 EUR");
    CHECK(label->Caption() == "Gesamteinnahmen: 0 EUR");
    CHECK(native.Fits == 2);
    CHECK(native.Announced.size() == 2);

    // The empty caption is announced, which brings that count to 3, but not fitted, so the fits
    // stay at 2.
    label->SetCaption("");
    CHECK(native.Fits == 2);
    CHECK(native.Announced.size() == 3);
}

// What a control was told before its native part was there, the native part
// shows from the start; after, each change goes down to it, and the control
// answers from what it holds, whatever its native part shows.
TEST_CASE("A control's caption, enabled, visible and bounds are its own, pushed down to its native part")
{
    struct Row
    {
        const char *name;
        TNativeKind kind;
        const char *caption;
    };
    const Row rows[] = {
        {"a label", TNativeKind::Label, "Reihe:"},
        {"a button", TNativeKind::Button, "Platz verkaufen"},
        {"a group box", TNativeKind::GroupBox, "Verkauf"},
        {"a field", TNativeKind::Edit, ""},
    };
    for (const Row &row : rows) {
        CAPTURE(row.name);
        Form form;
        TControl *control = nullptr;
        const TRect at{16, 67, 113, 25};
        // Holds the creation back until the state has been set. The types differ in their
        // CreateIn, as a field takes no caption, so each branch wraps its own call.
        std::function<void()> create;
        switch (row.kind) {
        case TNativeKind::Label: {
            auto *label = new TLabel(&form.owner);
            control = label;
            // The typed pointer is captured by value because it goes out of scope at the end of
            // the branch, before create is called; form, at and row outlive the call and can be
            // held by reference.
            create = [&, label] { label->CreateIn(form.owner, at, row.caption); };
            break;
        }
        case TNativeKind::Button: {
            auto *button = new TButton(&form.owner);
            control = button;
            create = [&, button] { button->CreateIn(form.owner, at, row.caption); };
            break;
        }
        case TNativeKind::GroupBox: {
            auto *group = new TGroupBox(&form.owner);
            control = group;
            create = [&, group] { group->CreateIn(form.owner, at, row.caption); };
            break;
        }
        case TNativeKind::Edit: {
            auto *edit = new TEdit(&form.owner);
            control = edit;
            // With no native part yet, the field has to answer from the text it stores; the same
            // text is expected in the native part once that is made.
            edit->SetText("Anna");
            CHECK(edit->Text() == "Anna");
            create = [&, edit] { edit->CreateIn(form.owner, at); };
            break;
        }
        }
        control->SetName("ctl");
        control->SetEnabled(false);
        control->SetVisible(false);
        // The counter runs on through all cases, so only the difference across create() says that
        // exactly one part was made.
        const int made = testNativesMade;
        CHECK(control->Native() == nullptr);

        create();
        CHECK(testNativesMade == made + 1);
        TTestNative &native = NativeOf(*control);
        // Compares addresses: the part must sit in the window's own container, not in some equal
        // one.
        CHECK(&native.Parent == form.owner.NativeContainer());
        CHECK_FALSE(native.IsEnabled);
        CHECK_FALSE(native.IsVisible);
        CHECK(native.Bounds == at);
        CHECK(native.Shown == (row.kind == TNativeKind::Edit ? "Anna" : row.caption));

        // Whatever the native part shows, the control answers from its own state.
        native.IsEnabled = native.IsVisible = true;
        native.Bounds = {};
        CHECK_FALSE(control->Enabled());
        CHECK_FALSE(control->Visible());
        CHECK(control->BoundsRect() == at);
        // A field is left out, because its text may be read back from the native part, as the end
        // of the loop shows.
        if (row.kind != TNativeKind::Edit) {
            native.Shown = "anders";
            CHECK(control->Caption() == row.caption);
        }

        control->SetEnabled(true);
        control->SetVisible(true);
        const TRect moved{20, 70, 90, 21};
        // For a label this is also a second fit, so that its caption keeps its room at the new
        // place.
        control->SetBounds(moved);
        CHECK(control->Enabled());
        CHECK(native.IsEnabled);
        CHECK(control->Visible());
        CHECK(native.IsVisible);
        CHECK(control->BoundsRect() == moved);
        CHECK(native.Bounds == moved);
        if (row.kind == TNativeKind::Label)
            CHECK(native.Fits == 2); // made with its caption, and at its new place
        if (auto *button = dynamic_cast<TButton *>(control)) {
            button->SetCaption("Platz stornieren");
            CHECK(button->Caption() == "Platz stornieren");
            CHECK(native.Shown == "Platz stornieren");
        }

        // Only what the user typed comes from the native part.
        if (auto *edit = dynamic_cast<TEdit *>(control)) {
            // Writing to Shown plays the user typing. Text() then follows the native part, whereas
            // the captions checked above do not, and SetText still goes down to it.
            native.Shown = "Bert";
            CHECK(edit->Text() == "Bert");
            edit->SetText("Carla");
            CHECK(native.Shown == "Carla");
        }
    }

    SUBCASE("a grid too")
    {
        TTestWindow owner;
        auto *grid = new TStringGrid(&owner);
        grid->SetEnabled(false);
        grid->SetVisible(false);
        grid->CreateIn(owner, {3, 16, 235, 406});
        CHECK_FALSE(NativeOf(*grid).IsEnabled);
        CHECK_FALSE(NativeOf(*grid).IsVisible);
        CHECK(NativeOf(*grid).Bounds == TRect{3, 16, 235, 406});
        grid->SetVisible(true);
        CHECK(NativeOf(*grid).IsVisible);
    }
}

// A parent without a window is refused where every control is made, before
// any platform is asked for a native part.
TEST_CASE("A control is refused a parent without a window, in the one place that makes every native part")
{
    Form form;
    // This label is fully made, so it is refused for its kind: the backend gives a container to
    // group boxes alone and null to the rest.
    auto *label = new TLabel(&form.owner);
    label->CreateIn(form.owner, {8, 8, 40, 13}, "Name:");
    // The reverse of the label: the right kind, but without CreateIn it has no native part that
    // could hold anything.
    auto *unmade = new TGroupBox(&form.owner);
    TComponent plain(nullptr);
    TForm unloaded(nullptr);

    struct Row
    {
        const char *name;
        TComponent *parent;
    };
    const Row rows[] = {
        {"a component without a window", &plain},
        {"a label, which holds no controls", label},
        {"a group box not yet made", unmade},
        {"a form whose layout is not loaded", &unloaded},
    };
    for (const Row &row : rows) {
        CAPTURE(row.name);
        // Grids come from a factory of their own, so both kinds are tried against each parent to
        // show that they share one refusal.
        for (const bool isGrid : {false, true}) {
            CAPTURE(isGrid);
            TControl *control = isGrid ? static_cast<TControl *>(new TStringGrid(&form.owner))
                                       : static_cast<TControl *>(new TButton(&form.owner));
            // The name is set because the message quotes it.
            control->SetName("cmdLos");
            const int made = testNativesMade;
            // Stays empty if nothing is thrown, and the comparison with the message then fails.
            UnicodeString refusal;
            try {
                if (auto *grid = dynamic_cast<TStringGrid *>(control))
                    grid->CreateIn(*row.parent, {0, 0, 50, 50});
                else
                    static_cast<TButton *>(control)->CreateIn(*row.parent, {0, 0, 50, 25}, "Los");
            } catch (const Exception &refused) {
                refusal = refused.Message;
            }
            CHECK(refusal == "Das Steuerelement cmdLos hat kein Fenster, in dem es liegen kann");
            // An unchanged counter shows that the refusal came before either factory was called.
            // The control is left as it was, with neither a native part nor a parent.
            CHECK(testNativesMade == made);
            CHECK(control->Native() == nullptr);
            CHECK(control->Parent() == nullptr);
            delete control;
        }
    }
}

TEST_CASE("A grid asks for a cell's hints once per text, and a throw leaves it without")
{
    TGridCells cells;
    // 11 columns by 19 rows, of which column 0 and row 0 are fixed; the normal cells are columns 1
    // to 10 and rows 1 to 18.
    cells.Resize(11, 19);
    int asked = 0;
    // Counting the calls makes the cache visible, since the hints alone would look the same if
    // they were computed anew each time.
    cells.SetHints([&asked](int column, int row, const UnicodeString &text) {
        ++asked;
        if (text == "kaputt")
            throw std::runtime_error("no hints");
        return TCellHints{IntToStr(column) + "/" + IntToStr(row) + text, {}, false, {}};
    });

    // Two fixed cells and one column past the last give null without a call to the function. A
    // normal cell gives a pointer, even if its hints are empty.
    CHECK(cells.Hints(0, 5) == nullptr);
    CHECK(cells.Hints(3, 0) == nullptr);
    CHECK(cells.Hints(11, 5) == nullptr);
    CHECK(asked == 0);

    CHECK(cells.Hints(3, 7)->ToolTip == "3/7");
    CHECK(cells.Hints(3, 7)->ToolTip == "3/7");
    CHECK(asked == 1);
    // SetText reports whether the text changed. The change makes the next lookup ask again, while
    // the repeated X keeps what is stored, so the two calls together cost one more question.
    CHECK(cells.SetText(3, 7, "X"));
    CHECK_FALSE(cells.SetText(3, 7, "X"));
    CHECK(cells.Hints(3, 7)->ToolTip == "3/7X");
    CHECK(asked == 2);

    // The throw stays inside Hints and leaves empty hints behind. These are stored too, so the
    // second lookup does not ask, and fail, again: 3 calls in all.
    cells.SetText(4, 7, "kaputt");
    CHECK(cells.Hints(4, 7)->ToolTip.IsEmpty());
    CHECK(cells.Hints(4, 7)->ToolTip.IsEmpty());
    CHECK(asked == 3);
}

TEST_CASE("The accessible table numbers the normal cells in reading order")
{
    struct Row
    {
        int columns, rows;
        int count;
        int column, row;
        long id;
    };
    // The number is (row - 1) * (columns - 1) + column. With 11 columns, cell 1/2 is 1 * 10 + 1 =
    // 11 and the last cell, 10/18, is 17 * 10 + 10 = 180, which is also the count. One column
    // holds fixed cells only, so the count is 0.
    const Row rows[] = {
        {11, 19, 180, 1, 1, 1},
        {11, 19, 180, 10, 1, 10},
        {11, 19, 180, 1, 2, 11},
        {11, 19, 180, 10, 18, 180},
        {2, 2, 1, 1, 1, 1},
        {1, 19, 0, 0, 0, 0},
    };
    for (const Row &row : rows) {
        CAPTURE(row.columns);
        CAPTURE(row.rows);
        TGridCells cells;
        cells.Resize(row.columns, row.rows);
        CHECK(cells.NormalCount() == row.count);
        // The numbers begin at 1 and end at the count; 0 and the number after the last belong to
        // no cell.
        CHECK_FALSE(cells.CellOfChild(0));
        CHECK_FALSE(cells.CellOfChild(row.count + 1));
        // Without normal cells there is no number to turn into a cell and back.
        if (row.count == 0)
            continue;
        CHECK(cells.ChildId(row.column, row.row) == row.id);
        CHECK(cells.CellOfChild(row.id) == std::pair{row.column, row.row});
    }
}

TEST_CASE("A grid's cursor keys stay on the normal cells, and Shift selects from the anchor")
{
    struct Row
    {
        const char *name;
        std::pair<int, int> from;
        std::vector<TGridKey> keys;
        bool extend;
        std::pair<int, int> cursor;
        TGridRect selection;
    };
    using K = TGridKey;
    // Selections are left, top, right, bottom, both ends included and in rising order wherever the
    // anchor lies. From 5/5 with Shift, two steps left and one up put the cursor on 3/4, and the
    // range is written 3, 4, 5, 5 with the anchor at its lower right.
    const Row rows[] = {
        {"right", {1, 1}, {K::Right}, false, {2, 1}, {2, 1, 2, 1}},
        {"left stops before the fixed column", {1, 1}, {K::Left}, false, {1, 1}, {1, 1, 1, 1}},
        {"up stops before the fixed row", {3, 1}, {K::Up, K::Up}, false, {3, 1}, {3, 1, 3, 1}},
        {"down at the last row stays", {3, 18}, {K::Down}, false, {3, 18}, {3, 18, 3, 18}},
        {"end and page down", {3, 4}, {K::End, K::PageDown}, false, {10, 18}, {10, 18, 10, 18}},
        {"home and page up", {7, 9}, {K::Home, K::PageUp}, false, {1, 1}, {1, 1, 1, 1}},
        {"shift selects a range", {2, 2}, {K::Right, K::Down, K::Down}, true, {3, 4}, {2, 2, 3, 4}},
        {"shift back over the anchor", {5, 5}, {K::Left, K::Left, K::Up}, true, {3, 4}, {3, 4, 5, 5}},
    };
    for (const Row &row : rows) {
        CAPTURE(std::string(row.name));
        TGridCells cells;
        cells.Resize(11, 19);
        TGridCursor cursor;
        // A new cursor has a position but no selection until its first successful move.
        CHECK_FALSE(cursor.Selection());
        // Moving without extending also sets the anchor from which the keys below extend.
        REQUIRE(cursor.MoveTo(cells, row.from.first, row.from.second, false));
        for (const TGridKey key : row.keys) {
            // Target only works out where the key leads, already held to the normal cells; MoveTo
            // then moves and either extends the range or starts a new one.
            const auto [column, line] = cursor.Target(cells, key);
            cursor.MoveTo(cells, column, line, row.extend);
        }
        CHECK(std::pair{cursor.Col(), cursor.Row()} == row.cursor);
        CHECK(cursor.Selection() == row.selection);
        const TGridRect &range = row.selection;
        CHECK(cursor.Selects(range.Left, range.Top));
        CHECK(cursor.Selects(range.Right, range.Bottom));
        // The four cells just outside the range, one on each side. At the edge of the grid they
        // are fixed cells or lie beyond it and still must not count as selected.
        CHECK_FALSE(cursor.Selects(range.Right + 1, range.Top));
        CHECK_FALSE(cursor.Selects(range.Left, range.Bottom + 1));
        CHECK_FALSE(cursor.Selects(range.Left - 1, range.Top));
        CHECK_FALSE(cursor.Selects(range.Right, range.Top - 1));
    }

    SUBCASE("a grid of fixed cells only has nowhere to go")
    {
        TGridCells cells;
        cells.Resize(1, 19);
        TGridCursor cursor;
        // The move is refused as a whole: it returns false, and no selection begins.
        CHECK_FALSE(cursor.MoveTo(cells, 3, 3, false));
        CHECK_FALSE(cursor.Selection());
        CHECK_FALSE(cursor.Selects(1, 1));
    }
}

namespace {

// A grid of the hall's shape on the test backend, and the input its native part reports.
struct Grid
{
    TTestWindow owner;
    TStringGrid *grid = nullptr;

    explicit Grid(int columns = 11, int rows = 19)
    {
        grid = new TStringGrid(&owner);
        // The native part is made before the counts are set, so it has already been told to
        // reshape when a case begins.
        grid->CreateIn(owner, {3, 16, 235, 406});
        grid->SetColCount(columns);
        grid->SetRowCount(rows);
    }
    TTestGrid &native() const { return NativeOf(*grid); }
    TNativeGridEvents &input() const { return native().Events; }
    // Drops what setting up a case has recorded, so that the checks see the step under test.
    // Reshapes is not reset; a case that needs it compares with an earlier count.
    void forget() const
    {
        native().Repainted.clear();
        native().Shown.clear();
        native().Heard.clear();
        native().Changed.clear();
    }
};

// One step of input. The mouse kinds and Select use the cell, the two key kinds use the key, which
// is why their rows fill the cell with zeros; Release and Blur use neither.
struct Input
{
    enum Kind { Press, ShiftPress, Drag, Release, Key, ShiftKey, Select, Blur } kind;
    int column = 0, row = 0;
    TKey key = TKey::Right;
};

// The middle of a cell of the test backend (cells 10 pixels apart), in its pixels.
std::pair<int, int> at(int column, int row)
{
    // Cells outside the grid work as well: column -1 gives x = -5, left of the grid, and cell
    // 40/40 gives 405/405, past its 110 by 190 pixels.
    return {column * 10 + 5, row * 10 + 5};
}

void send(const Grid &g, const Input &in)
{
    // Worked out for every kind, but the keys, Release, Select and Blur ignore the pixels; Select
    // passes the cell itself, as a screen reader names cells and not points.
    const auto [x, y] = at(in.column, in.row);
    switch (in.kind) {
    case Input::Press: g.input().NativeGridPress(x, y, false); break;
    case Input::ShiftPress: g.input().NativeGridPress(x, y, true); break;
    case Input::Drag: g.input().NativeGridDrag(x, y); break;
    case Input::Release: g.input().NativeGridRelease(); break;
    case Input::Key: g.input().NativeGridKey({in.key}); break;
    case Input::ShiftKey: g.input().NativeGridKey({in.key, true}); break;
    case Input::Select: g.input().NativeGridSelect(in.column, in.row); break;
    case Input::Blur: g.input().NativeGridFocus(false); break;
    }
}

bool inside(const TGridRect &area, int column, int row)
{
    // Both ends belong to the area, so a range of one cell has equal edges.
    return column >= area.Left && column <= area.Right && row >= area.Top && row <= area.Bottom;
}

} // namespace

TEST_CASE("A grid's mouse and reader move its cursor: a press on a normal cell, a drag or Shift extends")
{
    struct Row
    {
        const char *name;
        std::vector<Input> input;
        std::pair<int, int> cursor;
        std::optional<TGridRect> selection;
    };
    using I = Input;
    // A press sets anchor and cursor, a drag or a Shift press moves the cursor alone. Pressing 8/2
    // and then 6/3 with Shift therefore spans columns 6 to 8 and rows 2 to 3. A press that hits no
    // normal cell starts no drag, so the drag after it changes nothing. A drag already begun is
    // held to the nearest normal cell instead of being ignored.
    const Row rows[] = {
        {"press, drag, let go", {{I::Press, 3, 4}, {I::Drag, 5, 7}, {I::Release}}, {5, 7}, TGridRect{3, 4, 5, 7}},
        {"a fixed cell takes no press", {{I::Press, 3, 4}, {I::Release}, {I::Press, 0, 9}, {I::Drag, 6, 9}},
         {3, 4}, TGridRect{3, 4, 3, 4}},
        {"Shift and a press extend", {{I::Press, 8, 2}, {I::Release}, {I::ShiftPress, 6, 3}}, {6, 3},
         TGridRect{6, 2, 8, 3}},
        {"a drag past the last cell stops there", {{I::Press, 9, 17}, {I::Drag, 40, 40}}, {10, 18},
         TGridRect{9, 17, 10, 18}},
        {"a drag over the fixed cells stops at the first normal one", {{I::Press, 3, 3}, {I::Drag, 0, 0}}, {1, 1},
         TGridRect{1, 1, 3, 3}},
        {"a drag out beyond the left and top edge stops there too", {{I::Press, 3, 3}, {I::Drag, -2, -3}}, {1, 1},
         TGridRect{1, 1, 3, 3}},
        {"a drag out to the right stops in the last column", {{I::Press, 3, 3}, {I::Drag, 25, 4}}, {10, 4},
         TGridRect{3, 3, 10, 4}},
        {"a press beside the cells takes nothing", {{I::Press, 3, 4}, {I::Release}, {I::Press, 11, 5},
         {I::Press, 4, 19}, {I::Press, -1, 5}, {I::Drag, 6, 6}}, {3, 4}, TGridRect{3, 4, 3, 4}},
        {"moving after letting go drags nothing", {{I::Press, 3, 4}, {I::Release}, {I::Drag, 6, 6}}, {3, 4},
         TGridRect{3, 4, 3, 4}},
        {"losing the focus ends a drag", {{I::Press, 3, 4}, {I::Blur}, {I::Drag, 6, 6}}, {3, 4},
         TGridRect{3, 4, 3, 4}},
        {"the keys go on from a click", {{I::Press, 3, 4}, {I::Release}, {I::ShiftKey, 0, 0, TKey::Down}},
         {3, 5}, TGridRect{3, 4, 3, 5}},
        {"a reader moves it to a normal cell only", {{I::Select, 6, 5}, {I::Select, 0, 5}, {I::Select, 11, 5}},
         {6, 5}, TGridRect{6, 5, 6, 5}},
        {"nothing yet", {{I::Press, 0, 0}, {I::Drag, 5, 5}}, {1, 1}, std::nullopt},
    };
    for (const Row &row : rows) {
        CAPTURE(std::string(row.name));
        const Grid g;
        for (const Input &in : row.input)
            send(g, in);
        // Before anything is selected the cursor already stands on 1/1, as the last row shows, so
        // its position alone does not tell whether there is a selection.
        CHECK(std::pair{g.grid->Col(), g.grid->Row()} == row.cursor);
        CHECK(g.grid->Selection() == row.selection);
    }

    SUBCASE("a cell's line belongs to it, and the cell under a point is none beside the grid")
    {
        const Grid g;
        // Cells are 10 pixels apart but 9 wide, and the tenth is the line. Pixel 49 is the line
        // that ends column 4, and 50 begins column 5.
        CHECK(g.grid->CellAt(49, 39) == std::pair{4, 3});
        CHECK(g.grid->CellAt(50, 40) == std::pair{5, 4});
        CHECK(g.grid->CellAt(0, 0) == std::pair{0, 0});
        // Worth its own check: -1 / 10 is 0 in integer division, which would wrongly name column
        // 0.
        CHECK_FALSE(g.grid->CellAt(-1, 5));
        // 11 columns of 10 pixels end at 109 and 19 rows at 189, so 110 and 190 are the first
        // pixels outside.
        CHECK_FALSE(g.grid->CellAt(110, 5));
        CHECK_FALSE(g.grid->CellAt(5, 190));
        CHECK(g.input().NativeGridPress(49, 39, false));
        CHECK(g.grid->Dragging());
        g.input().NativeGridRelease();
        CHECK_FALSE(g.grid->Dragging());
        CHECK(std::pair{g.grid->Col(), g.grid->Row()} == std::pair{4, 3});
    }
}

// Each cell that looks different after a move (selected or not, the cursor
// on it or not) lies in a region its native part was told to paint again.
TEST_CASE("A grid's move repaints what it changes, and a reader hears the range and, while focused, the cursor")
{
    using E = TGridEvent;
    using K = TKey;
    using Heard = std::vector<TTestGrid::Event>;
    // The steps in before set the scene and their records are dropped; heard lists what the steps
    // in move alone report, in order.
    struct Row
    {
        const char *name;
        bool focused;
        std::vector<Input> before, move;
        Heard heard;
    };
    // A changed range is named by one cell of what was added or removed. Dragging from 6/5 back to
    // 4/5 takes columns 5 and 6 out of the range begun at 2/2, and the first cell of that strip is
    // 5/2. When a range is extended, the focus event comes before the selection events; when a new
    // one begins, it comes after them. Without the focus it is left out.
    const Row rows[] = {
        {"a first move, unfocused", false, {}, {{Input::Key, 0, 0, K::Right}}, {{E::SelectionAdd, 2, 1}}},
        {"a first move, focused", true, {}, {{Input::Key, 0, 0, K::Right}},
         {{E::SelectionAdd, 2, 1}, {E::Focus, 2, 1}}},
        {"a grown range after the cursor", true, {{Input::Key, 0, 0, K::Right}}, {{Input::ShiftKey, 0, 0, K::Down}},
         {{E::Focus, 2, 2}, {E::SelectionAdd, 2, 2}}},
        {"a new range before the cursor", true, {{Input::Key, 0, 0, K::Right}, {Input::ShiftKey, 0, 0, K::Down}},
         {{Input::Key, 0, 0, K::Left}}, {{E::SelectionAdd, 1, 2}, {E::SelectionRemove, 2, 1}, {E::Focus, 1, 2}}},
        {"a drag that shrinks the range", true, {{Input::Press, 2, 2}, {Input::Drag, 6, 5}}, {{Input::Drag, 4, 5}},
         {{E::Focus, 4, 5}, {E::SelectionRemove, 5, 2}}},
        {"a move after the focus left", true, {{Input::Blur}}, {{Input::Key, 0, 0, K::Right}},
         {{E::SelectionAdd, 2, 1}}},
        {"a key at the edge moves nothing", true, {{Input::Key, 0, 0, K::Up}}, {{Input::Key, 0, 0, K::Up}}, {}},
        {"a click on a fixed cell", true, {{Input::Press, 4, 4}}, {{Input::Press, 0, 4}}, {}},
    };
    for (const Row &row : rows) {
        CAPTURE(std::string(row.name));
        const Grid g;
        if (row.focused)
            g.input().NativeGridFocus(true);
        for (const Input &in : row.before)
            send(g, in);
        // A copy, since the cursor inside the grid moves on with the next inputs; after, below,
        // can be a reference because nothing moves any more.
        const TGridCursor before = g.grid->Cursor();
        g.forget();
        for (const Input &in : row.move)
            send(g, in);
        const TGridCursor &after = g.grid->Cursor();
        CHECK(g.native().Heard == row.heard);
        for (int r = 0; r < g.grid->RowCount(); ++r)
            for (int c = 0; c < g.grid->ColCount(); ++c) {
                const bool wasCursor = c == before.Col() && r == before.Row();
                // True if the cursor left this cell or came to it, not if it merely stands here: a
                // cell that had it both times has not changed.
                const bool cursorHere = wasCursor != (c == after.Col() && r == after.Row());
                // Cells that look as before are skipped, so the case demands enough repainting but
                // does not forbid more than that.
                if (before.Selects(c, r) == after.Selects(c, r) && !cursorHere)
                    continue;
                CAPTURE(c);
                CAPTURE(r);
                CHECK(std::any_of(g.native().Repainted.begin(), g.native().Repainted.end(),
                                  [c, r](const TGridRect &area) { return inside(area, c, r); }));
            }
        const Input::Kind last = row.move.back().kind;
        // ShowCursor gets true when the step extended the range. The list stays empty for moves
        // that changed nothing, such as a key at the edge.
        if (!g.native().Shown.empty())
            CHECK(g.native().Shown.back() == (last == Input::ShiftKey || last == Input::Drag));
    }
}

TEST_CASE("A grid shows each cell that changed and announces a normal cell's new text once")
{
    struct Row
    {
        const char *name;
        int column, row;
        const char *text;
        bool shown, announced;
    };
    const Row rows[] = {
        {"a normal cell", 3, 7, "X", true, true},
        {"the same text again: new hints, no news", 3, 7, "X", true, false},
        {"back to empty", 3, 7, "", true, true},
        {"a fixed cell", 0, 5, "A", true, false},
        {"outside the grid", 11, 5, "X", false, false},
    };
    // One grid for all rows, and their order counts: the second row repeats the X that the first
    // one set, and the third takes it away again.
    const Grid g;
    for (const Row &row : rows) {
        CAPTURE(std::string(row.name));
        g.forget();
        g.grid->SetCells(row.column, row.row, row.text);
        // Setting the same text again still reports the cell as changed, as its hints may differ,
        // but is not announced. A cell outside the grid does neither.
        CHECK(g.native().Changed.size() == (row.shown ? 1u : 0u));
        if (row.shown) {
            CHECK(g.native().Changed[0] == TGridRect{row.column, row.row, row.column, row.row});
            CHECK(g.grid->Cells(row.column, row.row) == row.text);
        }
        // A fixed cell is drawn anew but not announced: it has no place among the numbered cells
        // of the accessible table.
        CHECK(g.native().Heard.size() == (row.announced ? 1u : 0u));
        if (row.announced)
            CHECK(g.native().Heard[0] == TTestGrid::Event{TGridEvent::NameChange, row.column, row.row});
    }

    SUBCASE("new hints change every cell")
    {
        g.forget();
        g.grid->SetCellHints([](int, int, const UnicodeString &) { return TCellHints{}; });
        // One area for the whole grid, fixed cells included: columns 0 to 10 and rows 0 to 18.
        CHECK(g.native().Changed == std::vector<TGridRect>{{0, 0, 10, 18}});
    }
}

TEST_CASE("A grid's counts clear it and put the cursor back; its sizes are stored pixels, laid out anew")
{
    const Grid g;
    g.grid->SetCells(4, 4, "X");
    // The button is not let go, so a drag is still open when the row count changes below.
    g.input().NativeGridPress(at(4, 4).first, at(4, 4).second, false);
    // Making the grid has already counted some reshapes, so the checks look at the increase from
    // here.
    const int reshaped = g.native().Reshapes;

    g.grid->SetDefaultColWidth(20);
    // A negative size is stored as 0, and the grid is still laid out anew.
    g.grid->SetDefaultRowHeight(-3);
    CHECK(g.grid->DefaultColWidth() == 20);
    CHECK(g.grid->DefaultRowHeight() == 0);
    CHECK(g.native().Reshapes == reshaped + 2);
    // New sizes alter the layout alone; the selection and the texts stay.
    CHECK(g.grid->Selection() == TGridRect{4, 4, 4, 4});
    CHECK(g.grid->Cells(4, 4) == "X");

    // Unlike a size, a count empties the cells, sends the cursor back to 1/1 without a selection
    // and ends the open drag. The text at 4/4 is lost even though the cell still exists with 12
    // rows.
    g.grid->SetRowCount(12);
    CHECK(g.native().Reshapes == reshaped + 3);
    CHECK(g.grid->RowCount() == 12);
    CHECK(g.grid->Cells(4, 4).IsEmpty());
    CHECK(std::pair{g.grid->Col(), g.grid->Row()} == std::pair{1, 1});
    CHECK_FALSE(g.grid->Selection());
    // A drag begun before the new counts does not go on.
    g.input().NativeGridDrag(at(6, 6).first, at(6, 6).second);
    CHECK_FALSE(g.grid->Selection());
}

TEST_CASE("A grid that gets the focus shows its cursor and a reader goes on to the cursor's cell")
{
    const Grid g;
    // The cell is chosen while the grid lacks the focus, and forget then drops what that caused,
    // so that the events below come from the focus alone.
    g.input().NativeGridSelect(3, 2);
    g.forget();
    g.input().NativeGridFocus(true);
    CHECK(g.grid->Focused());
    CHECK(g.native().Repainted == std::vector<TGridRect>{{3, 2, 3, 2}});
    CHECK(g.native().Heard == std::vector<TTestGrid::Event>{{TGridEvent::Focus, 3, 2}});

    g.forget();
    // The same cell is painted again because it loses the frame, but leaving is not reported to
    // the reader.
    g.input().NativeGridFocus(false);
    CHECK_FALSE(g.grid->Focused());
    CHECK(g.native().Repainted == std::vector<TGridRect>{{3, 2, 3, 2}});
    CHECK(g.native().Heard.empty());

    SUBCASE("a grid without normal cells has no cell to hear")
    {
        // With the fixed column alone, neither the focus nor a key has a cell to name, so no event
        // may be sent.
        const Grid fixedOnly(1, 19);
        fixedOnly.input().NativeGridFocus(true);
        fixedOnly.input().NativeGridKey({TKey::Down});
        CHECK(fixedOnly.native().Heard.empty());
    }
}

TEST_CASE("A reader hears a cell by its hints' words, else by its text, and reads its tooltip as its description")
{
    struct Row
    {
        const char *name;
        int column, row;
        const char *text;
        const char *heard, *description;
    };
    // The name falls back from the hints' words to the cell's text, while the description is the
    // tooltip or nothing. A fixed cell gives neither, although it does hold the text A.
    const Row rows[] = {
        {"words from the hints", 3, 7, "X", "Zelle 3/7", "3/7: X"},
        {"hints without words", 4, 7, "X", "X", "4/7: X"},
        {"hints that throw", 5, 7, "kaputt", "kaputt", ""},
        {"a fixed cell", 0, 7, "A", "", ""},
    };
    const Grid g;
    // Gives words for column 3 alone, so that the same function covers both the spoken words and
    // the fallback to the text.
    g.grid->SetCellHints([](int column, int row, const UnicodeString &text) {
        if (text == "kaputt")
            throw std::runtime_error("no hints");
        const UnicodeString place = IntToStr(column) + "/" + IntToStr(row);
        return TCellHints{place + ": " + text, column == 3 ? "Zelle " + place : UnicodeString(), false, {}};
    });
    for (const Row &row : rows) {
        CAPTURE(std::string(row.name));
        g.grid->SetCells(row.column, row.row, row.text);
        CHECK(g.grid->CellName(row.column, row.row) == row.heard);
        CHECK(g.grid->CellDescription(row.column, row.row) == row.description);
    }

    SUBCASE("without hints, a cell is heard by its text")
    {
        const Grid plain;
        plain.grid->SetCells(2, 2, "X");
        CHECK(plain.grid->CellName(2, 2) == "X");
        CHECK(plain.grid->CellDescription(2, 2).IsEmpty());
    }
}

// The one table of the keys a grid takes, for every platform's native part.
TEST_CASE("A grid takes the cursor keys, Shift extending; Alt and every other key go on to the window")
{
    struct Row
    {
        const char *name;
        TKeyPress key;
        bool taken;
        std::pair<int, int> cursor;
        TGridRect selection;
    };
    // The flags after the key are Shift, Ctrl, Alt and repeated. Ctrl is ignored and a repeated
    // key moves again, unlike a repeated Enter, which does not press. Alt turns even a cursor key
    // down. The page keys go straight to the first or last normal row.
    const Row rows[] = {
        {"left", {TKey::Left}, true, {4, 5}, {4, 5, 4, 5}},
        {"right", {TKey::Right}, true, {6, 5}, {6, 5, 6, 5}},
        {"up", {TKey::Up}, true, {5, 4}, {5, 4, 5, 4}},
        {"down", {TKey::Down}, true, {5, 6}, {5, 6, 5, 6}},
        {"home", {TKey::Home}, true, {1, 5}, {1, 5, 1, 5}},
        {"end", {TKey::End}, true, {10, 5}, {10, 5, 10, 5}},
        {"page up", {TKey::PageUp}, true, {5, 1}, {5, 1, 5, 1}},
        {"page down", {TKey::PageDown}, true, {5, 18}, {5, 18, 5, 18}},
        {"shift+down extends", {TKey::Down, true}, true, {5, 6}, {5, 5, 5, 6}},
        {"ctrl+right moves as right", {TKey::Right, false, true}, true, {6, 5}, {6, 5, 6, 5}},
        {"a held key moves again", {TKey::Right, false, false, false, true}, true, {6, 5}, {6, 5, 6, 5}},
        {"alt+down is the window's", {TKey::Down, false, false, true}, false, {5, 5}, {5, 5, 5, 5}},
        {"enter is the window's", {TKey::Enter}, false, {5, 5}, {5, 5, 5, 5}},
        {"any other key is the window's", {TKey::Other}, false, {5, 5}, {5, 5, 5, 5}},
    };
    for (const Row &row : rows) {
        CAPTURE(std::string(row.name));
        const Grid g;
        // Every key starts from the single selected cell 5/5, so a key that is not taken has to
        // leave exactly that behind.
        g.input().NativeGridSelect(5, 5);
        // False leaves the key to the window, which may have a use for it, such as Enter.
        CHECK(g.input().NativeGridKey(row.key) == row.taken);
        CHECK(std::pair{g.grid->Col(), g.grid->Row()} == row.cursor);
        CHECK(g.grid->Selection() == row.selection);
    }
}

TEST_CASE("A grid's line is whole device pixels at any scale, its focus frame two lines")
{
    struct Row
    {
        double scale;
        int line;
    };
    // 96, 120, 144, 168, 191, 192, 240 and 288 pixels per inch; Qt's ratios alike.
    const Row rows[] = {{1.0, 1}, {1.25, 1}, {1.5, 1}, {1.75, 1}, {191.0 / 96, 1}, {2.0, 2}, {2.5, 2}, {3.0, 3},
                        {0.5, 1}};
    for (const Row &row : rows) {
        CAPTURE(row.scale);
        // The scale is cut down to a whole number and held to at least 1: 191 / 96 is about 1.99
        // and gives 1, 2.5 gives 2, and 0.5 would give 0 but is raised to 1.
        CHECK(TStringGrid::LineWidthAt(row.scale) == row.line);
        CHECK(TStringGrid::FocusFrameWidthAt(row.scale) == 2 * row.line);
    }
}

namespace {

// A grid of the hall with three zones of the program's hues.
struct ZoneGrid : Grid
{
    static constexpr TColor hues[3] = {{0xe0, 0x47, 0x3c}, {0xf2, 0xb7, 0x05}, {0x3c, 0x9a, 0x5f}};
    ZoneGrid()
    {
        // Integer division makes three zones of six rows: 1 to 6, 7 to 12 and 13 to 18. Row 0 is
        // fixed and is not asked for hints, so the index stays within 0 to 2.
        grid->SetCellHints([](int, int row, const UnicodeString &) {
            // The true goes with the hue that follows it; hints without a hue pass false and an
            // empty colour.
            return TCellHints{UnicodeString(), UnicodeString(), true, hues[(row - 1) / 6]};
        });
    }
};

const TGridColours defaultScheme{};
// The colours come in pairs of ground and text: window, face of the fixed cells, highlight. The
// flag at the end says whether the system was asked for high contrast.
const TGridColours darkScheme{{0x1e, 0x1e, 0x1e}, {0xee, 0xee, 0xee}, {0x35, 0x35, 0x35}, {0xee, 0xee, 0xee},
                              {0x3a, 0x3a, 0x5a}, {0xff, 0xff, 0xff}, false};
// Windows' "High Contrast Black" and "High Contrast White".
const TGridColours contrastBlack{{0, 0, 0}, {255, 255, 255}, {0, 0, 0}, {255, 255, 255}, {0x1a, 0xeb, 0xff},
                                 {0, 0, 0}, true};
// The flag is false here although the palette is that of a high-contrast theme, which shows that
// the flag and not the colours switches the tints off.
const TGridColours contrastWhite{{255, 255, 255}, {0, 0, 0}, {255, 255, 255}, {0, 0, 0}, {0x37, 0x00, 0x6e},
                                 {255, 255, 255}, false};
// A scheme whose own text is weak: grey on grey.
const TGridColours weakScheme{{0x80, 0x80, 0x80}, {0x40, 0x40, 0x40}, {0x90, 0x90, 0x90}, {0x88, 0x88, 0x88},
                              {0x70, 0x70, 0x70}, {0x60, 0x60, 0x60}, false};

} // namespace

TEST_CASE("A zone's tint is its hue blended into the scheme's window colour, the same on every platform")
{
    struct Row
    {
        const char *name;
        TGridColours scheme;
        TColor zones[3];
    };
    // Each channel is 0.15 of the hue plus 0.85 of the window colour, rounded. For red 0xe0 = 224
    // over white that is 33.6 + 216.75 = 250.35, so 250; over the dark window's 30 it is 33.6 +
    // 25.5 = 59.1, so 59.
    const Row rows[] = {
        {"the default scheme: 15 % of the hue over white",
         defaultScheme,
         {{250, 227, 226}, {253, 244, 218}, {226, 240, 231}}},
        {"dark: dim shades of its window colour", darkScheme, {{59, 36, 35}, {62, 53, 26}, {35, 49, 40}}},
        {"high contrast asked of the system: none", contrastBlack, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
        {"a high-contrast palette alone is blended too", contrastWhite,
         {{250, 227, 226}, {253, 244, 218}, {226, 240, 231}}},
    };
    for (const Row &row : rows) {
        CAPTURE(std::string(row.name));
        ZoneGrid g;
        g.input().NativeGridColours(row.scheme);
        for (int zone = 0; zone < 3; ++zone) {
            CAPTURE(zone);
            // Covers all six rows of the zone, for instance 7 to 12 for zone 1, so a boundary that
            // is off by one row would show.
            for (int seatRow = 1 + 6 * zone; seatRow <= 6 + 6 * zone; ++seatRow)
                CHECK(g.grid->CellLook(4, seatRow).Fill == row.zones[zone]);
            CHECK(g.grid->CellLook(4, 1 + 6 * zone).Text == row.scheme.WindowText);
        }
    }

    SUBCASE("a new scheme is blended anew")
    {
        ZoneGrid g;
        // No colours have been reported yet, so the grid starts from the default scheme. Coming
        // back to it at the end has to give the same tint, which holds only if the blend starts
        // from the hue and not from the tint before.
        CHECK(g.grid->CellLook(2, 2).Fill == TColor{250, 227, 226});
        g.input().NativeGridColours(darkScheme);
        CHECK(g.grid->CellLook(2, 2).Fill == TColor{59, 36, 35});
        g.input().NativeGridColours(defaultScheme);
        CHECK(g.grid->CellLook(2, 2).Fill == TColor{250, 227, 226});
    }
}

TEST_CASE("Fixed cells have the scheme's face colours, the range its highlight; every text is centred")
{
    ZoneGrid g;
    g.input().NativeGridColours(darkScheme);
    // The corner, a cell of the fixed column and one of the fixed row; the zones' hues must not
    // reach any of them.
    for (const std::pair<int, int> &cell : {std::pair{0, 0}, std::pair{0, 7}, std::pair{4, 0}}) {
        CAPTURE(cell.first);
        CAPTURE(cell.second);
        CHECK(g.grid->CellLook(cell.first, cell.second) == TCellLook{darkScheme.Face, darkScheme.FaceText, true});
    }
    CHECK(g.grid->CellLook(3, 3).Centred);
    send(g, {Input::Press, 3, 3});
    send(g, {Input::Drag, 4, 8});
    send(g, {Input::Release});
    // The two ends of the range and a cell between them. Rows 3 and 8 lie in different zones, so
    // the highlight has to replace both tints.
    for (const auto &[column, row] : {std::pair{3, 3}, std::pair{4, 8}, std::pair{3, 7}})
        CHECK(g.grid->CellLook(column, row) == TCellLook{darkScheme.Highlight, darkScheme.HighlightText, true});
    // The cell right beside the range keeps its own fill.
    CHECK(g.grid->CellLook(5, 3).Fill != darkScheme.Highlight);
}

// Whatever the scheme: a mark stands 4.5:1 on its cell and the cursor's frame 3:1.
TEST_CASE("In every scheme a cell's text stays readable and the focus frame stands out")
{
    struct Row
    {
        const char *name;
        TGridColours scheme;
    };
    const Row rows[] = {{"default", defaultScheme},
                        {"dark", darkScheme},
                        {"high contrast black", contrastBlack},
                        {"high contrast white", contrastWhite},
                        {"a scheme of weak text", weakScheme}};
    for (const Row &row : rows) {
        CAPTURE(std::string(row.name));
        ZoneGrid g;
        g.input().NativeGridColours(row.scheme);
        // Starts at 0 in both directions, so the fixed cells are held to the same contrast as the
        // seats.
        for (int seatRow = 0; seatRow < 19; ++seatRow) {
            for (int column = 0; column < 11; ++column) {
                const TCellLook look = g.grid->CellLook(column, seatRow);
                // In the weak scheme the window's own pair, 0x40 on 0x80, has only about 2.6:1 by
                // the WCAG formula, so the look cannot simply pass the scheme's text colour on and
                // has to choose a stronger one.
                CHECK(ContrastRatio(look.Text, look.Fill) >= TextContrast);
            }
        }
        // Where the cursor starts, unselected, and moved onto seats of each zone.
        CHECK(ContrastRatio(g.grid->FocusFrameColour(), g.grid->CellLook(1, 1).Fill) >= FocusContrast);
        // Rows 3, 9 and 18 lie in the three zones. Selecting a seat makes it a range of one cell,
        // so the frame is measured here against the highlight, while the check before this loop
        // measures it against an unselected tint.
        for (const std::pair<int, int> &seat : {std::pair{2, 3}, std::pair{9, 9}, std::pair{10, 18}}) {
            CAPTURE(seat.second);
            g.input().NativeGridSelect(seat.first, seat.second);
            CHECK(ContrastRatio(g.grid->FocusFrameColour(), g.grid->CellLook(seat.first, seat.second).Fill)
                  >= FocusContrast);
        }
    }
}
