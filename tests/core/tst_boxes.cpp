// The message boxes' rules, on the test backend: no window system.
#include <doctest/doctest.h>

#include "testbackend.h"
#include "vcl/modal.h"

#include <string>

namespace {

// A fresh backend for each case.
struct Boxes
{
    // Resetting on entry as well as on exit clears what a case without this guard left in the
    // globals, and on exit drops hooks that hold references to the case's locals.
    Boxes() { reset(); }
    ~Boxes() { reset(); }
    static void reset()
    {
        testBoxes.clear();
        testBoxOpen = nullptr;
        testBoxFitsUpTo = 1000000;
    }
};

// Its address alone matters: it serves as the window handle that a recorded box is compared with.
int owner = 0;

// Asks a question with an owner pointer that agrees with the ownership. With no hook to set
// another answer it returns the record's default of 1.
int ask(TBoxOwner ownership, const char *text, const char *caption = "Frage")
{
    return ShowBox(TBoxKind::Question, ownership, ownership == TBoxOwner::None ? nullptr : &owner, caption, text);
}

} // namespace

TEST_CASE("a box is shown as asked and holds up the commands unless it has no owner")
{
    struct Row
    {
        TBoxKind kind;
        TBoxOwner ownership;
        bool modal;
    };
    for (const Row &row : {Row{TBoxKind::Info, TBoxOwner::Program, true},
                           Row{TBoxKind::Error, TBoxOwner::Program, true},
                           Row{TBoxKind::Question, TBoxOwner::Window, true},
                           Row{TBoxKind::Question, TBoxOwner::None, false}}) {
        CAPTURE(int(row.ownership));
        const Boxes boxes;
        testBoxOpen = [](TTestBox &box) { box.Answer = 7; };
        // The pointer is passed even in the row without an owner and has to arrive unchanged, so
        // it is the ownership value alone that decides whether the box counts as modal.
        CHECK(ShowBox(row.kind, row.ownership, &owner, "Kasse", "Der Platz wurde bereits verkauft.") == 7);
        REQUIRE(testBoxes.size() == 1);
        const TTestBox &box = *testBoxes[0];
        CHECK(box.Kind == row.kind);
        CHECK(box.Ownership == row.ownership);
        CHECK(box.Owner == &owner);
        CHECK(box.Caption == "Kasse");
        CHECK(box.Shown == "Der Platz wurde bereits verkauft.");
        CHECK(box.Details.IsEmpty());
        CHECK(box.ModalWhileOpen == row.modal);
        // The box's own loop is counted even when it does not hold up the commands, which keeps
        // NestedLoops apart from ModalBoxOpen.
        CHECK(box.LoopsWhileOpen == 1);
        CHECK_FALSE(ModalBoxOpen());
        CHECK(NestedLoops() == 0);
    }
}

namespace {

class TLeer : public TForm
{
public:
    using TForm::TForm;
};

// TLeer adds no members and its layout holds just the root widget, so the function given last has
// nothing to do.
const TFormClass<TLeer> leer("TLEER", R"(<ui version="4.0"><class>TLeer</class><widget class="QWidget" name="Leer"/></ui>)",
                             [](void *) {});

} // namespace

TEST_CASE("the program's boxes belong to the main form and bear the application's title")
{
    struct Row
    {
        void (*show)(const UnicodeString &);
        TBoxKind kind;
    };
    TApplication application;
    TLeer *form = nullptr;
    application.CreateForm(&form);
    for (const Row &row : {Row{ShowMessage, TBoxKind::Info}, Row{ShowErrorBox, TBoxKind::Error}}) {
        const Boxes boxes;
        row.show("Der Platz wurde bereits verkauft.");
        REQUIRE(testBoxes.size() == 1);
        CHECK(testBoxes[0]->Kind == row.kind);
        CHECK(testBoxes[0]->Ownership == TBoxOwner::Program);
        // The test form returns its own address from Window(), so equality here identifies this
        // very form as the owner.
        CHECK(testBoxes[0]->Owner == form->Native()->Window());
        CHECK(testBoxes[0]->Caption == "Kasse");
        CHECK(testBoxes[0]->ModalWhileOpen);
    }
}

TEST_CASE("a box without an owner is asked once at a time")
{
    struct Row
    {
        const char *name;
        TBoxOwner again;
        const char *text;
        const char *caption;
        bool anew;
    };
    for (const Row &row : {
             Row{"the same question", TBoxOwner::None, "Alles zurücksetzen?", "Frage", false},
             Row{"another text", TBoxOwner::None, "Etwas anderes?", "Frage", true},
             Row{"another caption", TBoxOwner::None, "Alles zurücksetzen?", "Achtung", true},
             Row{"the same text with an owner", TBoxOwner::Window, "Alles zurücksetzen?", "Frage", true},
         }) {
        CAPTURE(row.name);
        const Boxes boxes;
        // Stays -1 if the hook never runs, which matches neither expected answer.
        int answer = -1;
        // The hook asks again while the first question is still open. It clears testBoxOpen first,
        // so that a second box runs without a hook and returns its default 1; clearing is possible
        // here because Run calls a copy. If the repeated question is recognised, no box is made,
        // the open one comes to the front and the inner call gives 0. The outer call returns 6
        // either way.
        testBoxOpen = [&](TTestBox &box) {
            testBoxOpen = nullptr;
            box.Answer = 6;
            answer = ask(row.again, row.text, row.caption);
        };
        CHECK(ask(TBoxOwner::None, "Alles zurücksetzen?") == 6);
        REQUIRE(testBoxes.size() == (row.anew ? 2u : 1u));
        CHECK(testBoxes[0]->Fronted == (row.anew ? 0 : 1));
        CHECK(answer == (row.anew ? 1 : 0));
    }

    // doctest enters one of these two subcases per run, so the rows above are run once for each.
    SUBCASE("an information box with the same text does not stand in for the question")
    {
        const Boxes boxes;
        testBoxOpen = [](TTestBox &) {
            testBoxOpen = nullptr;
            ask(TBoxOwner::None, "Alles zurücksetzen?");
        };
        ShowBox(TBoxKind::Info, TBoxOwner::Program, nullptr, "Frage", "Alles zurücksetzen?");
        CHECK(testBoxes.size() == 2);
    }
    SUBCASE("once closed, the question is asked anew")
    {
        const Boxes boxes;
        // Without a hook Run returns at once, so this question is closed before the next line asks
        // it again.
        ask(TBoxOwner::None, "Alles zurücksetzen?");
        CHECK(ask(TBoxOwner::None, "Alles zurücksetzen?") == 1);
        CHECK(testBoxes.size() == 2);
        CHECK(testBoxes[0]->Fronted == 0);
    }
}

TEST_CASE("a text the box cannot show whole is shortened and kept whole in its details")
{
    struct Row
    {
        const char *name;
        std::u16string text;
        std::size_t fitsUpTo;
    };
    // The first text has 500 + 1 + 500 = 1001 characters against a limit of 300. The second is far
    // below its limit, so there it is the control character that forces a changed text and the
    // full one in the details.
    for (const Row &row : {
             Row{"too wide for the screen", std::u16string(500, u'a') + u" " + std::u16string(500, u'b'), 300},
             Row{"a control character", u"Dieser Platz geh\u00f6rt A\u0007B", 1000000},
         }) {
        CAPTURE(row.name);
        const Boxes boxes;
        testBoxFitsUpTo = row.fitsUpTo;
        const UnicodeString text(row.text);
        ShowBox(TBoxKind::Info, TBoxOwner::Program, nullptr, "Kasse", text);
        REQUIRE(testBoxes.size() == 1);
        const TTestBox &box = *testBoxes[0];
        CHECK(box.Shown != text);
        CHECK(box.Shown.Length() <= row.fitsUpTo);
        CHECK(box.Details == text);
    }
}

TEST_CASE("ending the open boxes ends every one, innermost too")
{
    const Boxes boxes;
    int inner = -1;
    // The outer box's hook swaps in the inner box's hook before opening it. EndOpenBoxes then runs
    // two loops deep and marks both records as ended, so each Run returns 0 in place of its
    // default 1.
    testBoxOpen = [&](TTestBox &) {
        testBoxOpen = [](TTestBox &) { EndOpenBoxes(); };
        inner = ShowBox(TBoxKind::Error, TBoxOwner::Program, nullptr, "Kasse", "Fehler");
    };
    CHECK(ask(TBoxOwner::None, "Alles zurücksetzen?") == 0);
    CHECK(inner == 0);
    REQUIRE(testBoxes.size() == 2);
    CHECK(testBoxes[0]->Ended);
    CHECK(testBoxes[1]->Ended);
    CHECK_FALSE(ModalBoxOpen());
}

// Box geometry, the same on every platform: the client area holds a text of
// so many square pixels (its height at a width is that over the width).
TEST_CASE("a box is fitted to the work area: as laid out, moved within it, or as narrow as still fits")
{
    struct Row
    {
        const char *name;
        TRect work, frame;
        int textArea;
        TRect fitted;
    };
    // With 16 by 48 pixels for the frame, 316 by 248 leaves a client area of 300 by 200, just
    // enough for the first three texts, so these boxes keep their size and only move. The foot
    // gives 600 - 248 = 352 as the top, the second screen 800 + 1024 - 316 = 1508 as the left
    // edge. In the narrowed row the centre is 200 + 158 = 358, hence a left edge of 358 - 280 =
    // 78.
    const Row rows[] = {
        {"fits as laid out", {0, 0, 800, 600}, {100, 100, 316, 248}, 300 * 200, {100, 100, 316, 248}},
        {"off the foot: moved up", {0, 0, 800, 600}, {100, 500, 316, 248}, 300 * 200, {100, 352, 316, 248}},
        {"off a second screen's corner: moved in", {800, 24, 1024, 744}, {1700, 0, 316, 248}, 300 * 200,
         {1508, 24, 316, 248}},
        // 300,000 square pixels fit 552 high from 544 wide; the centre stays, within the work area.
        {"too tall: as narrow as still fits", {0, 0, 800, 600}, {200, 50, 316, 1048}, 300000, {78, 0, 560, 600}},
        {"too tall at any width: the whole work area", {0, 0, 800, 600}, {200, 50, 316, 1048}, 3000000,
         {0, 0, 800, 600}},
    };
    for (const Row &row : rows) {
        CAPTURE(std::string(row.name));
        TBoxMeasure box;
        box.Work = row.work;
        box.Frame = row.frame;
        box.FrameWidth = 16;
        box.FrameHeight = 48;
        // Rounds up, since a started pixel row needs its full height. 300000 at width 544 gives
        // 552, which with the frame's 48 fills the 600 exactly; at 543 it gives 553, one too many.
        box.ClientHeightAt = [&row](int width) { return (row.textArea + width - 1) / width; };
        const TRect fitted = FitBoxToWorkArea(box);
        CHECK(fitted.Left == row.fitted.Left);
        CHECK(fitted.Top == row.fitted.Top);
        CHECK(fitted.Width == row.fitted.Width);
        CHECK(fitted.Height == row.fitted.Height);
    }
}

// Whether a text fits, the same on every platform: a text of so many square
// pixels whose longest unbreakable piece is so wide, in a box whose frame
// takes 48 px each way and which needs 160 px beside its text.
TEST_CASE("a box's text fits when no line is wider than the room beside the icon and the widened box is no taller than the work area")
{
    struct Row
    {
        const char *name;
        TRect work;
        int textArea, longestPiece;
        std::optional<std::pair<int, int>> unbroken;
        bool fits, laidOut;
    };
    // A work area of 800 by 600 leaves 800 - 160 = 640 for a line and a client area of 752 by 552.
    // An unbroken text that keeps to both limits is accepted from its measured size alone. One
    // 5000 wide has to be broken: 640 * 400 over 752 is 341 high and fits. In the last row the
    // work area is lower than the frame, which settles the answer before any layout.
    const Row rows[] = {
        {"short, on one line: not laid out", {0, 0, 800, 600}, 0, 0, std::pair{300, 100}, true, false},
        {"one line wider than the room: broken, and fits", {0, 0, 800, 600}, 640 * 400, 100, std::pair{5000, 20},
         true, true},
        {"broken, exactly as tall as the room", {0, 0, 800, 600}, 752 * 552, 100, std::nullopt, true, true},
        {"broken, a pixel taller", {0, 0, 800, 600}, 752 * 552 + 1, 100, std::nullopt, false, true},
        {"a piece exactly as wide as the room", {0, 0, 800, 600}, 1000, 640, std::nullopt, true, true},
        {"a piece a pixel wider", {0, 0, 800, 600}, 1000, 641, std::nullopt, false, true},
        {"unbroken, too tall: broken cannot help", {0, 0, 800, 600}, 752 * 600, 100, std::pair{300, 600}, false,
         true},
        {"a work area smaller than the frame", {0, 0, 150, 40}, 1, 1, std::pair{1, 1}, false, false},
    };
    for (const Row &row : rows) {
        CAPTURE(std::string(row.name));
        // Set by either callback, so the case also checks that the text is laid out only where its
        // unbroken size and the work area do not already decide.
        bool laidOut = false;
        TBoxTextMeasure box;
        box.Work = row.work;
        box.FrameWidth = 48;
        box.FrameHeight = 48;
        box.Beside = 160;
        box.Unbroken = row.unbroken;
        box.WidestLineAt = [&](int) {
            laidOut = true;
            return row.longestPiece;
        };
        box.ClientHeightAt = [&](int width) {
            laidOut = true;
            return (row.textArea + width - 1) / width;
        };
        CHECK(BoxTextFits(box) == row.fits);
        CHECK(laidOut == row.laidOut);
    }
}
