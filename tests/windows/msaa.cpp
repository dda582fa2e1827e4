// The window as a screen reader sees it through MSAA (oleacc).
#include "helpers.h"

#include <oleacc.h>

#include <algorithm>
#include <climits>

namespace {

// What a screen reader learns of the grid, through oleacc as a reader asks.
struct Reader
{
    // Asks the window for its client-area object, the request a reader makes through oleacc. A
    // success hands over one reference, which the destructor gives back. Either REQUIRE ends the
    // test case at once, so the methods below can use the pointer without testing it.
    explicit Reader(HWND window)
    {
        REQUIRE(AccessibleObjectFromWindow(window, DWORD(OBJID_CLIENT), IID_IAccessible,
                                           reinterpret_cast<void **>(&object)) == S_OK);
        REQUIRE(object);
    }
    ~Reader()
    {
        if (object)
            object->Release();
    }
    // Two copies would release the one reference twice, so copying is ruled out.
    Reader(const Reader &) = delete;
    Reader &operator=(const Reader &) = delete;

    // Wraps an id as the VARIANT that IAccessible methods expect. CHILDID_SELF is 0 and means the
    // table itself; seats start at 1. A VT_I4 variant owns no memory, so callers need not clear
    // it.
    static VARIANT child(LONG id)
    {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_I4;
        v.lVal = id;
        return v;
    }
    // MSAA also allows a role as a string. Anything but a number becomes -1, which equals no
    // ROLE_SYSTEM constant.
    LONG role(LONG id) const
    {
        VARIANT result;
        VariantInit(&result);
        CHECK(object->get_accRole(child(id), &result) == S_OK);
        return result.vt == VT_I4 ? result.lVal : -1;
    }
    LONG state(LONG id) const
    {
        VARIANT result;
        VariantInit(&result);
        CHECK(object->get_accState(child(id), &result) == S_OK);
        // The state is a set of bits, so callers test it with & rather than ==. A result that is
        // no number reads as no bit set.
        return result.vt == VT_I4 ? result.lVal : 0;
    }
    // Takes over the BSTR and frees it. A null string reads as "(nichts)", so a cell without a
    // text differs from one whose text is empty. SysFreeString accepts null.
    static UnicodeString text(HRESULT result, BSTR value)
    {
        CHECK(SUCCEEDED(result));
        const UnicodeString read = value ? fromWide(value) : UnicodeString("(nichts)");
        SysFreeString(value);
        return read;
    }
    UnicodeString name(LONG id) const
    {
        BSTR value = nullptr;
        // The call stands in a statement of its own: written inside the argument list of text(),
        // value might be read before the call has filled it, since C++ leaves the order of
        // arguments open.
        const HRESULT result = object->get_accName(child(id), &value);
        return text(result, value);
    }
    UnicodeString description(LONG id) const
    {
        BSTR value = nullptr;
        const HRESULT result = object->get_accDescription(child(id), &value);
        return text(result, value);
    }
    // The child the navigation ends at; 0 for none.
    LONG navigate(LONG id, LONG direction) const
    {
        VARIANT end;
        VariantInit(&end);
        const HRESULT result = object->accNavigate(direction, child(id), &end);
        // An edge is no error: S_FALSE also passes here, and the variant then stays VT_EMPTY,
        // which becomes 0.
        CHECK(SUCCEEDED(result));
        return end.vt == VT_I4 ? end.lVal : 0;
    }
    // The child at a point of the screen: CHILDID_SELF for the table, -1 for outside.
    LONG hit(POINT at) const
    {
        VARIANT found;
        VariantInit(&found);
        CHECK(SUCCEEDED(object->accHitTest(at.x, at.y, &found)));
        return found.vt == VT_I4 ? found.lVal : -1;
    }
    RECT location(LONG id) const
    {
        LONG left = 0, top = 0, width = 0, height = 0;
        CHECK(object->accLocation(&left, &top, &width, &height, child(id)) == S_OK);
        // accLocation gives a corner and a size. They become a RECT with exclusive right and
        // bottom edges: left 100 and width 40 give right 140, so right - left is the width again.
        return {left, top, left + width, top + height};
    }

    // The one reference this reader owns. The tests also call it directly where they need the
    // exact HRESULT; whoever keeps it longer than the reader must call AddRef.
    IAccessible *object = nullptr;
};

// A seat's child id: rows of ten, from 1.
LONG seat(int reihe, int platz)
{
    // Both numbers count from 1. seat(7, 3) is 6 * 10 + 3 = 63, seat(7, 10) is 70 and seat(8, 1)
    // is 71, so ids run on from one row to the next up to seat(18, 10) = 180.
    return (reihe - 1) * 10 + platz;
}

// The events the grid raises, and what a reader asking at once hears then.
struct HeardEvent
{
    DWORD event;
    LONG object;
    LONG child;
    // The name as it was when the callback ran, not when the test looks at it.
    UnicodeString name;
};
// Filled by listen and emptied by the tests. It needs no lock: an out-of-context hook calls back
// on the thread that set it, while that thread processes messages.
std::vector<HeardEvent> heard;
// The hooks cover the whole process; this picks the one window whose events count. Set it before
// the hook is installed.
HWND listenedTo = nullptr;

void CALLBACK listen(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD, DWORD)
{
    if (window != listenedTo)
        return;
    // The text stays if no object can be had for the event or its name cannot be read. A name that
    // is read but null becomes an empty string instead, so the cases can be told apart.
    HeardEvent e{event, object, child, "(kein Objekt)"};
    IAccessible *accessible = nullptr;
    VARIANT which;
    VariantInit(&which);
    // The event carries only ids. This call turns them into an object and the child to ask it for,
    // and the two belong together: the name must be asked with which, not with the event's own
    // child number.
    if (AccessibleObjectFromEvent(window, DWORD(object), DWORD(child), &accessible, &which) == S_OK && accessible) {
        BSTR name = nullptr;
        if (SUCCEEDED(accessible->get_accName(which, &name)))
            e.name = name ? fromWide(name) : UnicodeString();
        SysFreeString(name);
        accessible->Release();
    }
    heard.push_back(e);
}

// The events heard for the grid's cells (the window's own events left out).
std::vector<HeardEvent> cellEvents()
{
    std::vector<HeardEvent> cells;
    for (const HeardEvent &e : heard)
        if (e.object == LONG(OBJID_CLIENT) && e.child != CHILDID_SELF)
            cells.push_back(e);
    // Empties the whole list, with the events left out above. Each call therefore returns only
    // what was heard since the last one.
    heard.clear();
    return cells;
}

} // namespace

TEST_CASE("screen reader: the grid is a table with a named cell per seat")
{
    Kasse kasse;
    TStringGrid *grid = kasse.form->StringGrid1;
    Reader reader(NativeHandle(grid));
    CHECK(reader.role(CHILDID_SELF) == ROLE_SYSTEM_TABLE);
    LONG count = 0;
    CHECK(reader.object->get_accChildCount(&count) == S_OK);
    // 18 rows of 10 places. The grid's header cells are not counted.
    CHECK(count == 180);

    // Each seat by its row and place, the zone's price in its description.
    const struct
    {
        int reihe, platz;
        const char *name;
        const char *description;
    } seats[] = {
        {1, 1, "Reihe 1, Platz 1, frei", "Reihe 1, Platz 1: 30 EUR, frei"},
        {7, 3, "Reihe 7, Platz 3, frei", "Reihe 7, Platz 3: 20 EUR, frei"},
        {18, 10, "Reihe 18, Platz 10, frei", "Reihe 18, Platz 10: 10 EUR, frei"},
    };
    for (const auto &s : seats) {
        CAPTURE(s.name);
        CHECK(reader.role(seat(s.reihe, s.platz)) == ROLE_SYSTEM_CELL);
        CHECK(reader.name(seat(s.reihe, s.platz)) == s.name);
        CHECK(reader.description(seat(s.reihe, s.platz)) == s.description);
        CHECK((reader.state(seat(s.reihe, s.platz)) & STATE_SYSTEM_READONLY) != 0);
        // Starts as a non-null value on purpose: only a method that writes null itself passes the
        // check below. S_FALSE means that a seat is a plain element without an object of its own.
        IDispatch *object = reinterpret_cast<IDispatch *>(1);
        CHECK(reader.object->get_accChild(Reader::child(seat(s.reihe, s.platz)), &object) == S_FALSE);
        CHECK(object == nullptr);
    }
    // No header row or column among them: each of the 180 is the seat it names.
    for (int reihe = 1; reihe <= 18; ++reihe)
        for (int platz = 1; platz <= 10; ++platz)
            CHECK(reader.name(seat(reihe, platz)) == "Reihe " + IntToStr(reihe) + ", Platz " + IntToStr(platz) + ", frei");
    // Ids outside the table are refused.
    BSTR none = nullptr;
    // The last seat is seat(18, 10) = 180, so 181 is the first id past the end.
    CHECK(reader.object->get_accName(Reader::child(181), &none) == E_INVALIDARG);
    CHECK(reader.object->get_accName(Reader::child(-5), &none) == E_INVALIDARG);
    CHECK(none == nullptr);

    // A sale and a cancellation change the cell's name.
    kasse.sell(7, 3);
    // The reader is still the one made before the sale, so its object must answer from the grid's
    // present state and not from a copy taken at the start.
    CHECK(reader.name(seat(7, 3)) == "Reihe 7, Platz 3, verkauft");
    CHECK(reader.description(seat(7, 3)) == "Reihe 7, Platz 3: 20 EUR, verkauft");
    CHECK(reader.name(seat(7, 4)) == "Reihe 7, Platz 4, frei");
    CHECK(kasse.stornieren("7", "3").size() == 1);
    CHECK(reader.name(seat(7, 3)) == "Reihe 7, Platz 3, frei");

    // Navigation through the table, and nothing beyond its edges.
    CHECK(reader.navigate(CHILDID_SELF, NAVDIR_FIRSTCHILD) == seat(1, 1));
    CHECK(reader.navigate(CHILDID_SELF, NAVDIR_LASTCHILD) == seat(18, 10));
    CHECK(reader.navigate(seat(7, 3), NAVDIR_RIGHT) == seat(7, 4));
    CHECK(reader.navigate(seat(7, 3), NAVDIR_LEFT) == seat(7, 2));
    CHECK(reader.navigate(seat(7, 3), NAVDIR_UP) == seat(6, 3));
    CHECK(reader.navigate(seat(7, 3), NAVDIR_DOWN) == seat(8, 3));
    // Next and previous run through the ids across the row's end: 70 to 71 and back.
    CHECK(reader.navigate(seat(7, 10), NAVDIR_NEXT) == seat(8, 1));
    CHECK(reader.navigate(seat(8, 1), NAVDIR_PREVIOUS) == seat(7, 10));
    // Left stays in its row: from seat(7, 1) = 61 it finds nothing, although id 60 exists.
    CHECK(reader.navigate(seat(7, 1), NAVDIR_LEFT) == 0);
    CHECK(reader.navigate(seat(1, 5), NAVDIR_UP) == 0);
    CHECK(reader.navigate(seat(18, 10), NAVDIR_NEXT) == 0);

    // Where a cell is on the screen, and which cell is at a point.
    const TRect cell = grid->CellRect(3, 7);
    POINT corner{cell.Left, cell.Top};
    // CellRect is relative to the grid's client area, while MSAA speaks in screen coordinates.
    ClientToScreen(NativeHandle(grid), &corner);
    const RECT location = reader.location(seat(7, 3));
    CHECK(location.left == corner.x);
    CHECK(location.top == corner.y);
    CHECK(location.right - location.left == cell.Width);
    CHECK(location.bottom - location.top == cell.Height);
    CHECK(reader.hit({corner.x + cell.Width / 2, corner.y + cell.Height / 2}) == seat(7, 3));
    // Five pixels inside the row header of row 5. A header is no child of the table, so the hit is
    // reported as the table itself.
    POINT header{grid->CellRect(0, 5).Left + 5, grid->CellRect(0, 5).Top + 5};
    ClientToScreen(NativeHandle(grid), &header);
    CHECK(reader.hit(header) == CHILDID_SELF);
    RECT frame;
    GetWindowRect(NativeHandle(kasse.form), &frame);
    CHECK(reader.hit({frame.right + 50, frame.bottom + 50}) == -1);
}

TEST_CASE("screen reader: the focus follows the cursor's cell, a sale announces the cell's new name")
{
    Kasse kasse;
    TStringGrid *grid = kasse.form->StringGrid1;
    Reader reader(NativeHandle(grid));
    heard.clear();
    listenedTo = NativeHandle(grid);
    // The range takes in the event kinds numbered between focus and name change too, such as
    // selection and state change. The exact counts below therefore also rule out such extra events
    // for a cell. Out of context, the callback needs no DLL and runs only while messages are
    // processed.
    const HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_NAMECHANGE, nullptr, listen,
                                               GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    REQUIRE(hook);
    SetForegroundWindow(NativeHandle(kasse.form));
    // The focus starts on a field, because SetFocus on a window that already has it raises no
    // event. What this step itself raises is then processed and thrown away.
    SetFocus(NativeHandle(kasse.form->Edit1));
    Application->ProcessMessages();
    heard.clear();

    // Focused: the cursor's cell is announced, then each cell the arrows move to.
    SetFocus(NativeHandle(grid));
    PumpUntil([] { return !heard.empty(); }, "the focus events of the grid");
    std::vector<HeardEvent> events = cellEvents();
    REQUIRE(!events.empty());
    // Only the last event is checked, as taking the focus may raise more than one.
    CHECK(events.back().event == DWORD(EVENT_OBJECT_FOCUS));
    CHECK(events.back().child == seat(1, 1));
    CHECK(events.back().name == "Reihe 1, Platz 1, frei");

    Kasse::key(NativeHandle(grid), VK_DOWN);
    Kasse::key(NativeHandle(grid), VK_RIGHT);
    Application->ProcessMessages();
    events = cellEvents();
    // One event for each arrow key and no other: from seat 1 down to 11, then right to 12.
    REQUIRE(events.size() == 2);
    CHECK(events[0].event == DWORD(EVENT_OBJECT_FOCUS));
    CHECK(events[0].child == seat(2, 1));
    CHECK(events[0].name == "Reihe 2, Platz 1, frei");
    CHECK(events[1].event == DWORD(EVENT_OBJECT_FOCUS));
    CHECK(events[1].child == seat(2, 2));
    CHECK(events[1].name == "Reihe 2, Platz 2, frei");
    VARIANT focus;
    VariantInit(&focus);
    // What the reader gets by asking must agree with the last event it heard.
    CHECK(reader.object->get_accFocus(&focus) == S_OK);
    CHECK(focus.vt == VT_I4);
    CHECK(focus.lVal == seat(2, 2));
    CHECK((reader.state(seat(2, 2)) & STATE_SYSTEM_FOCUSED) != 0);
    CHECK((reader.state(seat(2, 3)) & STATE_SYSTEM_FOCUSED) == 0);

    // A sale: the sold seat's name changes, and only that seat's.
    kasse.sell(12, 8);
    Application->ProcessMessages();
    events = cellEvents();
    // Exactly one event: the cursor's cell, still seat(2, 2), must not be announced again by a
    // sale elsewhere.
    REQUIRE(events.size() == 1);
    CHECK(events[0].event == DWORD(EVENT_OBJECT_NAMECHANGE));
    CHECK(events[0].child == seat(12, 8));
    CHECK(events[0].name == "Reihe 12, Platz 8, verkauft");
    // Selling it again changes nothing, and says nothing.
    CHECK(kasse.verkaufen("12", "8", "Bernd") == one(texte::bereitsVerkauft));
    Application->ProcessMessages();
    // Messages are processed before this check; otherwise an event still waiting would leave the
    // list empty and the check would prove nothing.
    CHECK(cellEvents().empty());

    // A reader may move the cursor itself.
    CHECK(reader.object->accSelect(SELFLAG_TAKEFOCUS, Reader::child(seat(5, 6))) == S_OK);
    // The id goes back to column and row: seat(5, 6) = 46 is row 5, column 6.
    CHECK(grid->Col() == 6);
    CHECK(grid->Row() == 5);
    Application->ProcessMessages();
    events = cellEvents();
    REQUIRE(!events.empty());
    CHECK(events.back().child == seat(5, 6));

    UnhookWinEvent(hook);
    listenedTo = nullptr;
}

// Paint, reader and grid go by one state, which the grid's focus events set.
TEST_CASE("the grid, its focus frame and a reader agree whether the grid has the focus")
{
    struct Row
    {
        const char *name;
        bool focused;
    };
    const Row rows[] = {{"on the grid", true}, {"on a field", false}, {"another window active", false}};
    for (const Row &row : rows) {
        CAPTURE(std::string(row.name));
        // A new form for each row, so no focus state carries over from the row before.
        Kasse kasse;
        TStringGrid *grid = kasse.form->StringGrid1;
        const HWND window = NativeHandle(grid);
        SetForegroundWindow(NativeHandle(kasse.form));
        // Every row begins with the focus on the grid. The two rows that expect false thus test
        // that it is lost, not merely that it was never there.
        SetFocus(window);
        Application->ProcessMessages();
        HWND other = nullptr;
        if (std::string(row.name) == "on a field")
            SetFocus(NativeHandle(kasse.form->Edit1));
        if (std::string(row.name) == "another window active") {
            // A top-level window without a parent, so activating it takes the activation from the
            // form, not just the focus from one of its controls.
            other = CreateWindowExW(0, L"STATIC", L"anderes Fenster", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200,
                                    100, nullptr, nullptr, nullptr, nullptr);
            REQUIRE(other);
            SetForegroundWindow(other);
            SetFocus(other);
        }
        Application->ProcessMessages();

        CHECK(grid->Focused() == row.focused);
        Reader reader(window);
        const LONG cursor = seat(grid->Row(), grid->Col());
        CHECK(((reader.state(cursor) & STATE_SYSTEM_FOCUSED) != 0) == row.focused);
        VARIANT focus;
        VariantInit(&focus);
        // Without the focus the answer is S_FALSE, which is still a success code, so the exact
        // value is compared.
        CHECK(reader.object->get_accFocus(&focus) == (row.focused ? S_OK : S_FALSE));
        if (row.focused)
            CHECK(focus.lVal == cursor);
        InvalidateRect(window, nullptr, FALSE);
        const TRect cell = grid->CellRect(grid->Col(), grid->Row());
        // Five pixels in from the left edge lies the cell's ground. The pixel on the edge itself,
        // at the same height, differs from it only when the focus frame is drawn.
        const COLORREF ground = pixel(window, cell.Left + 5, cell.Top + cell.Height / 2);
        CHECK((pixel(window, cell.Left, cell.Top + cell.Height / 2) != ground) == row.focused);
        if (other)
            DestroyWindow(other);
    }
}

TEST_CASE("screen reader: the takings label announces its text each time it is shown")
{
    Kasse kasse;
    HWND label = NativeHandle(kasse.form->lblGesamteinnahmen);
    heard.clear();
    listenedTo = label;
    const HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_NAMECHANGE, nullptr, listen,
                                               GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    REQUIRE(hook);
    // The rows build on one another and must keep their order: sold is what is added before the
    // label is shown, so the third row adds nothing and still expects the 30 EUR of the second.
    const struct
    {
        const char *name;
        int sold;
        const char *spoken;
    } rows[] = {
        {"nothing sold", 0, "Gesamteinnahmen: 0 EUR"},
        {"a seat of zone 1 sold", 1, "Gesamteinnahmen: 30 EUR"},
        {"shown again unchanged", 0, "Gesamteinnahmen: 30 EUR"},
    };
    // Runs on across the rows, so no place is sold twice.
    int platz = 0;
    for (const auto &row : rows) {
        CAPTURE(std::string(row.name));
        for (int i = 0; i < row.sold; ++i)
            kasse.sell(1, ++platz);
        Application->ProcessMessages();
        // Drops whatever the sales raised, so that only the showing is heard.
        heard.clear();
        CHECK(kasse.gesamteinnahmenAnzeigen() == row.spoken);
        PumpUntil([] { return !heard.empty(); }, "the label's name change");
        REQUIRE(heard.size() == 1);
        // The label speaks for itself as CHILDID_SELF. cellEvents() would leave such events out,
        // so the list is read directly.
        CHECK(heard[0].object == LONG(OBJID_CLIENT));
        CHECK(heard[0].child == CHILDID_SELF);
        CHECK(heard[0].name == row.spoken);
    }
    UnhookWinEvent(hook);
    listenedTo = nullptr;
}

TEST_CASE("screen reader: an object held after its window is gone answers that it is disconnected")
{
    IAccessible *held = nullptr;
    {
        Kasse kasse;
        // Readers come and go while the window lives; none may leave a reference behind.
        for (int asked = 0; asked < 3; ++asked)
            Reader(NativeHandle(kasse.form->StringGrid1));
        Reader reader(NativeHandle(kasse.form->StringGrid1));
        held = reader.object;
        // The reader releases its own reference at the end of the block, so the test needs one
        // more. Locals go in reverse order: first the reader, then the form with its window, and
        // only this reference is left.
        held->AddRef();
    }
    LONG count = -1;
    CHECK(FAILED(held->get_accChildCount(&count)));
    BSTR name = nullptr;
    CHECK(FAILED(held->get_accName(Reader::child(1), &name)));
    CHECK(name == nullptr);
    // The grid let go of it with its window: this was the last reference.
    CHECK(held->Release() == 0);
}

// Every method that takes a child, with the ids a client may send: inside the
// table each answers, outside each refuses, none crashes or waits.
TEST_CASE("screen reader: every method answers an id outside the table with a refusal")
{
    Kasse kasse;
    Reader reader(NativeHandle(kasse.form->StringGrid1));
    struct Row
    {
        LONG id;
        bool inside;
    };
    // Both sides of each limit, and the extreme values, where arithmetic on the id before a range
    // check would overflow. 0 is not among them, because it is CHILDID_SELF and means the table.
    const Row rows[] = {{LONG_MIN, false}, {-2, false}, {-1, false}, {1, true}, {2, true},   {179, true},
                        {180, true},       {181, false}, {182, false}, {100000000, false}, {LONG_MAX, false}};
    for (const Row &row : rows) {
        CAPTURE(row.id);
        const VARIANT child = Reader::child(row.id);
        // Inside, any success code will do, also S_FALSE for "nothing to tell". Outside, only
        // E_INVALIDARG counts, not just any failure.
        const auto answered = [&row](HRESULT result) {
            return row.inside ? SUCCEEDED(result) : result == E_INVALIDARG;
        };
        BSTR text = nullptr;
        CHECK(answered(reader.object->get_accName(child, &text)));
        SysFreeString(text);
        text = nullptr;
        CHECK(answered(reader.object->get_accValue(child, &text)));
        CHECK(answered(reader.object->get_accDescription(child, &text)));
        SysFreeString(text);
        text = nullptr;
        CHECK(answered(reader.object->get_accHelp(child, &text)));
        CHECK(answered(reader.object->get_accKeyboardShortcut(child, &text)));
        CHECK(answered(reader.object->get_accDefaultAction(child, &text)));
        // The default action of a seat succeeds without a text, which fits accDoDefaultAction
        // below: there is nothing to do.
        CHECK(text == nullptr);
        VARIANT result;
        VariantInit(&result);
        CHECK(answered(reader.object->get_accRole(child, &result)));
        CHECK(answered(reader.object->get_accState(child, &result)));
        IDispatch *object = nullptr;
        // The second pair of parentheses makes the conditional one value. Without it doctest's
        // operators would bind to the condition alone.
        CHECK((row.inside ? reader.object->get_accChild(child, &object) == S_FALSE
                          : reader.object->get_accChild(child, &object) == E_INVALIDARG));
        CHECK(object == nullptr);
        LONG left = 0, top = 0, width = 0, height = 0;
        CHECK(answered(reader.object->accLocation(&left, &top, &width, &height, child)));
        // First and last child are missing here, since they are asked of the table and not of a
        // seat. From seat 1, up leads nowhere, and that still counts as an answer.
        for (const LONG direction : {NAVDIR_UP, NAVDIR_DOWN, NAVDIR_LEFT, NAVDIR_RIGHT, NAVDIR_NEXT, NAVDIR_PREVIOUS}) {
            VARIANT end;
            VariantInit(&end);
            CHECK(answered(reader.object->accNavigate(direction, child, &end)));
        }
        CHECK((row.inside ? reader.object->accDoDefaultAction(child) == DISP_E_MEMBERNOTFOUND
                          : reader.object->accDoDefaultAction(child) == E_INVALIDARG));
        // Sent only with ids outside the table, so the cursor check at the end speaks of the
        // refusals alone.
        if (!row.inside)
            CHECK(reader.object->accSelect(SELFLAG_TAKESELECTION, child) == E_INVALIDARG);
    }
    // The refusals changed nothing: the cursor's seat is still the first.
    CHECK(kasse.form->StringGrid1->Col() == 1);
    CHECK(kasse.form->StringGrid1->Row() == 1);
}
