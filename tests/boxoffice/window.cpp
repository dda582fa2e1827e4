// The main window itself, the same cases on every platform: its stored
// layout, the way Tab walks it, what Enter and Space press, and the seat
// grid's cursor under the keys and the mouse.
#include "boxoffice/fixture.h"
#include "boxoffice/layout.h"
#include "boxoffice/text.h"
#include "texte.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

using namespace boxoffice;

namespace {

// Checks the main window apart from the box office's rules: the controls it is made of, the path
// of the focus, and how keys and mouse act on buttons and grid. The expected layout and Tab order
// come from the shared tables, the expected messages from the program's own texts. Key tests open
// a window with the fields of each group filled, send one key to a control and read from the boxes
// which command ran. Grid tests send keys or mouse steps and compare the cursor with the selected
// range. Taking the boxes empties the fixture's list, so a second take shows whether anything came
// late.
std::vector<UnicodeString> textsOf(const std::vector<Box> &boxes)
{
    std::vector<UnicodeString> texts;
    for (const Box &box : boxes)
        texts.push_back(box.text);
    return texts;
}

// Row 8, seat 2 in the fields of all three groups, and a buyer.
std::unique_ptr<Fixture> everyGroupFilled()
{
    std::unique_ptr<Fixture> fenster = OpenBoxOffice();
    for (const char *field : {"Edit1", "Edit3", "Edit6"})
        fenster->enter(field, "8");
    for (const char *field : {"Edit2", "Edit4", "Edit7"})
        fenster->enter(field, "2");
    // With this, a sale succeeds at row 8's price of 20. The seat is still free, so cancelling it
    // or asking for its owner gives the "not yet sold" message. The box thus tells a sale from the
    // other two commands.
    fenster->enter("txtName", "Anna");
    return fenster;
}

// Labels a failed check with its key. Any value but the two Enter keys is called Space.
const char *nameOf(Taste taste)
{
    return taste == Taste::Enter ? "Enter" : taste == Taste::ZifferblockEnter ? "keypad Enter" : "Space";
}

} // namespace

TEST_CASE("the window is its stored layout: each control's class, parent, place and caption")
{
    std::unique_ptr<Fixture> fenster = OpenBoxOffice();
    CHECK(fenster->windowCaption() == texte::titel);
    CHECK(fenster->clientSize() == std::pair{413, 485});

    std::vector<std::string> expected, made = fenster->nativeControls();
    for (const LayoutRow &row : storedLayout)
        expected.push_back(row.name);
    // Both lists are sorted because the order in which a window makes its controls doesn't matter.
    // Comparing them whole also finds a control that is missing, extra or made twice.
    std::sort(expected.begin(), expected.end());
    std::sort(made.begin(), made.end());
    CHECK(made == expected);

    for (const LayoutRow &row : storedLayout) {
        CAPTURE(std::string(row.name));
        const Steuerelement control = fenster->control(row.name);
        CHECK(control.klasse == row.klasse);
        CHECK(control.eltern == row.eltern);
        // The grid's text is for screen readers: it has no caption.
        if (control.klasse != "TStringGrid")
            CHECK(control.caption == row.caption);
        // The second test looks at the caption's first character. lblGesamteinnahmen starts with
        // an empty caption and so goes to the other branch, where its stored 3 by 13 must match
        // exactly.
        if (control.klasse == "TLabel" && *row.caption) {
            // A label sizes itself to its caption, from its stored place.
            CHECK(control.bounds.Left == row.bounds.Left);
            CHECK(control.bounds.Top == row.bounds.Top);
            CHECK(control.bounds.Width == control.textWidth);
            CHECK(control.bounds.Height == control.textHeight);
            // Fonts differ between platforms, so the width may be off by up to 4 pixels: "Reihe:",
            // stored as 31, passes from 27 to 35.
            CHECK_MESSAGE(std::abs(control.bounds.Width - row.bounds.Width) <= 4, "the font is far from Tahoma's widths");
        } else {
            // An empty label keeps its stored size, as every other control does.
            CHECK(control.bounds == row.bounds);
        }
    }
}

TEST_CASE("Tab walks the stored tab order from the grid, where the focus starts, round to it again")
{
    std::unique_ptr<Fixture> fenster = OpenBoxOffice();
    fenster->bringToFront();
    CHECK(fenster->focused() == "StringGrid1");
    const std::size_t count = std::size(tabOrder);
    // Runs one step past the last entry: with 13 stops, the 13th Tab gives 13 % 13 = 0 and must be
    // back on the grid.
    for (std::size_t i = 1; i <= count; ++i) {
        CAPTURE(i);
        fenster->tab();
        CHECK(fenster->focused() == tabOrder[i % count]);
    }
}

// A field presses its group's button; a focused button presses itself.
TEST_CASE("Enter in a field presses its group's button; Enter, the keypad's Enter or Space on a button presses it")
{
    struct Row
    {
        const char *control;
        std::vector<Taste> keys;
        const char *meldung; // null: no box, the takings shown
    };
    // Fields are tested with the two Enter keys alone, because Space in a field is a character to
    // type.
    const std::vector<Taste> enters = {Taste::Enter, Taste::ZifferblockEnter};
    const std::vector<Taste> every = {Taste::Enter, Taste::ZifferblockEnter, Taste::Leertaste};
    const Row rows[] = {
        {"Edit1", enters, texte::verkauft20},
        {"Edit2", enters, texte::verkauft20},
        {"txtName", enters, texte::verkauft20},
        {"Edit6", enters, texte::nochNichtVerkauft},
        {"Edit7", enters, texte::nochNichtVerkauft},
        {"Edit3", enters, texte::nochNichtVerkauft},
        {"Edit4", enters, texte::nochNichtVerkauft},
        {"cmdPlatzVerkaufen", every, texte::verkauft20},
        {"cmdPlatzStornieren", every, texte::nochNichtVerkauft},
        {"cmdBesitzerAnzeigen", every, texte::nochNichtVerkauft},
        {"cmdNeueVorstellung", every, texte::frage},
        {"cmdGesamteinnahmenAnzeigen", every, nullptr},
    };
    for (const Row &row : rows) {
        for (const Taste taste : row.keys) {
            CAPTURE(std::string(row.control));
            CAPTURE(std::string(nameOf(taste)));
            // A new window for each key: the first sale takes row 8, seat 2, and a second one in
            // the same window would be refused with another message.
            std::unique_ptr<Fixture> fenster = everyGroupFilled();
            if (std::string(row.control) == "cmdNeueVorstellung")
                fenster->answer([](const Box &) { return Knopf::Nein; });
            fenster->key(row.control, taste);
            if (row.meldung) {
                // Compares the whole list, so a key that pressed its button twice fails here as
                // well.
                CHECK(textsOf(fenster->takeBoxes()) == std::vector<UnicodeString>{row.meldung});
            } else {
                // The takings button opens no box. Its effect is the label, which starts out empty
                // and must now show 0, as nothing has been sold.
                CHECK(fenster->takeBoxes().empty());
                CHECK(fenster->takingsLabel() == UnicodeString(texte::einnahmenVor) + "0" + texte::einnahmenNach);
            }
            // Once: nothing comes after it.
            CHECK(fenster->takeBoxes().empty());
        }
    }
}

// With a modifier, or repeated while held, Enter is another command in many
// programs, and a held key would press again once its box closed.
TEST_CASE("Enter with Shift, Ctrl or Alt, or held down, presses nothing in a field or on a button")
{
    struct Row
    {
        const char *name;
        // Shift, Ctrl and Alt in this order, as the entries below show.
        Umschalter umschalter;
        bool repeated;
    };
    const Row rows[] = {
        {"Shift", {true, false, false}, false},
        {"Ctrl", {false, true, false}, false},
        {"Alt", {false, false, true}, false},
        {"Ctrl+Shift", {true, true, false}, false},
        {"held down", {}, true},
    };
    for (const char *control : {"Edit1", "txtName", "cmdPlatzVerkaufen"}) {
        for (const Row &row : rows) {
            for (const Taste taste : {Taste::Enter, Taste::ZifferblockEnter}) {
                CAPTURE(std::string(control));
                CAPTURE(std::string(row.name));
                CAPTURE(std::string(nameOf(taste)));
                // Opened anew for each combination, so that a key which wrongly pressed something
                // can't affect the next one.
                std::unique_ptr<Fixture> fenster = everyGroupFilled();
                fenster->key(control, taste, row.umschalter, row.repeated);
                CHECK(fenster->takeBoxes().empty());
                // Column 2, row 8 is the seat in the fields. An empty cell shows that no sale went
                // through, even one whose box was missed.
                CHECK(fenster->cell(2, 8).IsEmpty());
                CHECK(fenster->focused() == control);
            }
        }
    }
    SUBCASE("and a plain Enter after one still presses")
    {
        std::unique_ptr<Fixture> fenster = everyGroupFilled();
        // Both keys go to the same window: the ignored Ctrl+Enter must neither block the plain
        // Enter nor be made up for later, so exactly one sale box is expected.
        fenster->key("Edit2", Taste::Enter, {false, true, false});
        fenster->key("Edit2", Taste::Enter);
        CHECK(textsOf(fenster->takeBoxes()) == std::vector<UnicodeString>{texte::verkauft20});
    }
}

namespace {

// One key press in a sequence. The defaults let an entry without modifiers name just its key.
struct Druck
{
    Gittertaste taste;
    bool shift = false;
    bool ctrl = false;
};

} // namespace

// The cursor stays on the normal cells; Shift grows the range from where it was.
TEST_CASE("the grid's keys move its cursor and range, within the normal cells")
{
    struct Row
    {
        const char *name;
        std::vector<Druck> keys;
        std::pair<int, int> cursor;
        // Left, top, right and bottom cell, both ends included. It is empty until the first key,
        // which is not the same as a range of one cell.
        std::optional<TGridRect> range;
    };
    using G = Gittertaste;
    // For "shift back over the anchor", Ende goes to column 10 and Runter to row 2, which is the
    // anchor 10, 2. With Shift, Links and Hoch then move the cursor to 9, 1. The range is written
    // with the smaller numbers first, so it reads 9, 1 to 10, 2 although it grew the other way.
    const Row rows[] = {
        {"none: on the first normal cell, no range", {}, {1, 1}, std::nullopt},
        {"up and left stop before the fixed cells", {{G::Hoch}, {G::Links}}, {1, 1}, TGridRect{1, 1, 1, 1}},
        {"down and right", {{G::Runter}, {G::Rechts}}, {2, 2}, TGridRect{2, 2, 2, 2}},
        {"end and page down", {{G::Ende}, {G::BildRunter}}, {10, 18}, TGridRect{10, 18, 10, 18}},
        {"page up stops on the first normal row", {{G::Rechts}, {G::BildRunter}, {G::BildHoch}}, {2, 1}, TGridRect{2, 1, 2, 1}},
        {"home stops on the first normal column", {{G::Ende}, {G::Runter}, {G::Pos1}}, {1, 2}, TGridRect{1, 2, 1, 2}},
        {"shift grows a range from the anchor", {{G::Runter}, {G::Runter, true}, {G::Rechts, true}, {G::Rechts, true}}, {3, 3}, TGridRect{1, 2, 3, 3}},
        {"shift back over the anchor", {{G::Ende}, {G::Runter}, {G::Links, true}, {G::Hoch, true}}, {9, 1}, TGridRect{9, 1, 10, 2}},
        {"shift page up from the last row", {{G::BildRunter}, {G::BildHoch, true}}, {1, 1}, TGridRect{1, 1, 1, 18}},
        {"ctrl+a selects no more", {{G::Runter}, {G::A, false, true}}, {1, 2}, TGridRect{1, 2, 1, 2}},
        {"space keeps the range", {{G::Rechts}, {G::Runter, true}, {G::Leertaste}}, {2, 2}, TGridRect{2, 1, 2, 2}},
    };
    for (const Row &row : rows) {
        CAPTURE(std::string(row.name));
        std::unique_ptr<Fixture> fenster = OpenBoxOffice();
        for (const Druck &druck : row.keys)
            fenster->gridKey(druck.taste, {druck.shift, druck.ctrl, false});
        CHECK(fenster->gridCursor() == row.cursor);
        CHECK(fenster->gridRange() == row.range);
    }
}

// Pressed on one cell, let go on another; a fixed cell takes no click; Shift extends.
TEST_CASE("the mouse selects a range of cells, stopped at the grid's edges")
{
    std::unique_ptr<Fixture> fenster = OpenBoxOffice();
    // The pressed cell is the anchor and the cursor follows the mouse, so the drag selects columns
    // 3 to 5 and rows 4 to 7.
    fenster->gridMouse(Maus::Druecken, 3, 4);
    fenster->gridMouse(Maus::Ziehen, 5, 7);
    fenster->gridMouse(Maus::Loslassen, 5, 7);
    CHECK(fenster->gridRange() == TGridRect{3, 4, 5, 7});
    CHECK(fenster->gridCursor() == std::pair{5, 7});
    CHECK(fenster->focused() == "StringGrid1");

    // Column 0 is fixed. The press there must leave the earlier range and cursor as they were, not
    // move them to the nearest normal cell.
    fenster->gridMouse(Maus::Druecken, 0, 9);
    fenster->gridMouse(Maus::Loslassen, 0, 9);
    CHECK(fenster->gridRange() == TGridRect{3, 4, 5, 7});
    CHECK(fenster->gridCursor() == std::pair{5, 7});

    fenster->gridMouse(Maus::Druecken, 8, 2);
    fenster->gridMouse(Maus::Loslassen, 8, 2);
    // The plain click set the anchor to 8, 2. Shift-clicking 6, 3 spans columns 6 to 8 and rows 2
    // to 3, with the cursor on the clicked cell and not at the range's first corner.
    fenster->gridMouse(Maus::Druecken, 6, 3, true);
    fenster->gridMouse(Maus::Loslassen, 6, 3, true);
    CHECK(fenster->gridRange() == TGridRect{6, 2, 8, 3});
    CHECK(fenster->gridCursor() == std::pair{6, 3});

    // Dragged out of the grid, the cursor stops at its edges: above and left
    // of it, then below and right; let go, it stays.
    fenster->gridMouse(Maus::Druecken, 3, 4);
    // Stops at 1, 1 and not at 0, 0, since the fixed cells can't be selected. The anchor stays at
    // 3, 4, so the range now reaches up and left from it.
    fenster->gridMouse(Maus::Ziehen, -1, -1);
    CHECK(fenster->gridRange() == TGridRect{1, 1, 3, 4});
    CHECK(fenster->gridCursor() == std::pair{1, 1});
    // These counts are one past the last column and row, so the cursor stops at 10, 18. The range
    // turns round the anchor and no longer contains 1, 1.
    fenster->gridMouse(Maus::Ziehen, fenster->colCount(), fenster->rowCount());
    CHECK(fenster->gridRange() == TGridRect{3, 4, 10, 18});
    fenster->gridMouse(Maus::Loslassen, fenster->colCount(), fenster->rowCount());
    // A move after the button was let go: it must not go on extending the range.
    fenster->gridMouse(Maus::Ziehen, 5, 5);
    CHECK(fenster->gridRange() == TGridRect{3, 4, 10, 18});
    CHECK(fenster->gridCursor() == std::pair{10, 18});
}

TEST_CASE("typing into the grid changes nothing, nor moves its cursor")
{
    std::unique_ptr<Fixture> fenster = OpenBoxOffice();
    const UnicodeString takingsBefore = fenster->takingsLabel();
    // Puts the cursor on column 4, row 3. A double-click, F2, Enter or a typed character is what
    // would open a cell for editing in an editable grid.
    fenster->gridMouse(Maus::Doppelklick, 4, 3);
    using G = Gittertaste;
    for (const G taste : {G::X, G::Sieben, G::F2, G::X, G::Enter, G::Entf, G::Ruecktaste, G::Leertaste})
        fenster->gridKey(taste);
    // With Shift this is a capital X, the very mark of a sold seat, so an edit that got through
    // would look like a sale.
    fenster->gridKey(G::X, {true, false, false});
    CHECK(fenster->takeBoxes().empty());
    for (int row = 0; row < fenster->rowCount(); ++row)
        for (int column = 0; column < fenster->colCount(); ++column)
            CHECK(fenster->cell(column, row).IsEmpty());
    for (int reihe = 1; reihe <= 18; ++reihe)
        for (int platz = 1; platz <= 10; ++platz)
            CHECK(fenster->owner(reihe, platz).empty());
    CHECK(fenster->takings() == 0);
    CHECK(fenster->takingsLabel() == takingsBefore);
    // The cursor is still where the double-click put it, so neither Enter nor the deleting keys
    // moved it, and the range is still that one cell.
    CHECK(fenster->gridCursor() == std::pair{4, 3});
    CHECK(fenster->gridRange() == TGridRect{4, 3, 4, 3});
}
