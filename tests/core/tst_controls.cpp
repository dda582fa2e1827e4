// The portable controls' rules, on the test backend: no window system.
#include <doctest/doctest.h>

#include "testbackend.h"
#include "vcl/grids.h"
#include "vcl/modal.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace {

struct Form
{
    TComponent owner{nullptr};
    int clicks = 0;

    TButton *button(TComponent &parent, const char *name, bool enabled = true)
    {
        auto *made = new TButton(&owner);
        made->SetName(name);
        made->CreateIn(parent, {16, 67, 113, 25}, name);
        made->OnClick = [this](TObject *) { ++clicks; };
        NativeOf(*made).IsEnabled = enabled;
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
        if (!row.inGroup)
            form.button(form.owner, "cmd");

        TNativeEvents &events = NativeOf(*field).Events;
        CHECK(events.NativeWantsEnter() == row.taken);
        CHECK(events.NativeEnter() == row.taken);
        CHECK(form.clicks == row.clicks);
    }
}

TEST_CASE("A button runs its command from a click or Enter, never while a modal box is open")
{
    Form form;
    TButton *button = form.button(form.owner, "cmd");
    TNativeEvents &events = NativeOf(*button).Events;

    events.NativeClick();
    CHECK(events.NativeEnter());
    CHECK(form.clicks == 2);
    {
        const TModalBoxOpen box;
        events.NativeClick();
        events.NativeEnter();
    }
    CHECK(form.clicks == 2);

    testApplicationRuns = false;
    events.NativeClick();
    testApplicationRuns = true;
    CHECK(form.clicks == 2);

    SUBCASE("what it throws ends in the application's error box")
    {
        testErrorBoxes.clear();
        button->OnClick = [](TObject *) { throw Exception("Kaputt"); };
        events.NativeClick();
        CHECK(testErrorBoxes == std::vector<UnicodeString>{"Kaputt"});
    }
}

TEST_CASE("A label fits a caption and announces each new one; an empty one keeps its size")
{
    Form form;
    auto *label = new TLabel(&form.owner);
    label->CreateIn(form.owner, {260, 458, 3, 13}, "");
    TTestNative &native = NativeOf(*label);
    CHECK(native.Fits == 0);

    label->SetCaption("Gesamteinnahmen: 0 EUR");
    label->SetCaption("Gesamteinnahmen: 0 EUR");
    CHECK(label->Caption() == "Gesamteinnahmen: 0 EUR");
    CHECK(native.Fits == 2);
    CHECK(native.Announced.size() == 2);

    label->SetCaption("");
    CHECK(native.Fits == 2);
    CHECK(native.Announced.size() == 3);
}

TEST_CASE("A grid asks for a cell's hints once per text, and a throw leaves it without")
{
    TGridCells cells;
    cells.Resize(11, 19);
    int asked = 0;
    cells.SetHints([&asked](int column, int row, const UnicodeString &text) {
        ++asked;
        if (text == "kaputt")
            throw std::runtime_error("no hints");
        return TCellHints{IntToStr(column) + "/" + IntToStr(row) + text, {}, false, {}};
    });

    CHECK(cells.Hints(0, 5) == nullptr);
    CHECK(cells.Hints(3, 0) == nullptr);
    CHECK(cells.Hints(11, 5) == nullptr);
    CHECK(asked == 0);

    CHECK(cells.Hints(3, 7)->ToolTip == "3/7");
    CHECK(cells.Hints(3, 7)->ToolTip == "3/7");
    CHECK(asked == 1);
    CHECK(cells.SetText(3, 7, "X"));
    CHECK_FALSE(cells.SetText(3, 7, "X"));
    CHECK(cells.Hints(3, 7)->ToolTip == "3/7X");
    CHECK(asked == 2);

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
        CHECK_FALSE(cells.CellOfChild(0));
        CHECK_FALSE(cells.CellOfChild(row.count + 1));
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
        CHECK_FALSE(cursor.Selection());
        REQUIRE(cursor.MoveTo(cells, row.from.first, row.from.second, false));
        for (const TGridKey key : row.keys) {
            const auto [column, line] = cursor.Target(cells, key);
            cursor.MoveTo(cells, column, line, row.extend);
        }
        CHECK(std::pair{cursor.Col(), cursor.Row()} == row.cursor);
        CHECK(cursor.Selection() == row.selection);
        const TGridRect &range = row.selection;
        CHECK(cursor.Selects(range.Left, range.Top));
        CHECK(cursor.Selects(range.Right, range.Bottom));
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
        CHECK_FALSE(cursor.MoveTo(cells, 3, 3, false));
        CHECK_FALSE(cursor.Selection());
        CHECK_FALSE(cursor.Selects(1, 1));
    }
}
