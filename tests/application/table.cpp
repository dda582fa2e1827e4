// The application object through the real boxes, the same cases on every
// platform: the error box, the handlers' guard, the start-up's guard and the
// question box.
#include "application/fixture.h"
#include "application/werfen.h"
#include "boxoffice/text.h"
#include "texte.h"
#include "UnitKulissenhof.h"
#include "vcl/dialogs.h"

#include <doctest/doctest.h>

using namespace application;

namespace {

// The reference points into the caller's vector, so callers keep what takeBoxes() returns in a
// named local (seen) for as long as they use the box; a temporary passed here would be gone after
// the statement.
const Box &onlyBox(const std::vector<Box> &boxes)
{
    // REQUIRE ends the case at any other count, so front() is never reached on an empty vector.
    REQUIRE(boxes.size() == 1);
    return boxes.front();
}

} // namespace

// The rule itself is the core's (its table); here the box that shows it.
TEST_CASE("the error box adds a full stop and shows the error icon")
{
    // Each row pairs the exception's message with the text expected in the box: "Fehler" gains a
    // full stop, "Fehler!" keeps its own mark and an empty message stays empty.
    const std::pair<const char *, const char *> rows[] = {
        {"Fehler", "Fehler."}, {"Fehler!", "Fehler!"}, {"", ""}, {"Größe ändern", "Größe ändern."}};
    for (const auto &row : rows) {
        CAPTURE(std::string(row.first));
        std::unique_ptr<Fixture> boxes = WatchBoxes();
        const Exception exception(row.first);
        Application->ShowException(&exception);
        const std::vector<Box> seen = boxes->takeBoxes();
        const Box &box = onlyBox(seen);
        CHECK(box.text == row.second);
        CHECK(box.title == Application->Title());
        CHECK(box.symbol == Symbol::Fehler);
        CHECK(box.buttons == std::vector<UnicodeString>{"OK"});
    }
}

TEST_CASE("an exception in a handler shows the error box and the program goes on")
{
    // The first of each pair goes into the form's art and picks what cmdWerfenClick throws; the
    // second is the box's text. "abc" comes from the handler's StrToInt call.
    const std::pair<const char *, const char *> rows[] = {
        {"Exception", "Kaputt."},
        {"EConvertError", "'abc' ist kein gültiger Integerwert."},
        {"std::exception", "Interner Fehler: kaputt."},
        {"std::bad_alloc", "Nicht genügend Arbeitsspeicher."},
        {"int", "Ein unerwarteter interner Fehler ist aufgetreten."},
    };
    for (const auto &row : rows) {
        CAPTURE(std::string(row.first));
        TWerfenForm *form = nullptr;
        Application->CreateForm(&form);
        form->Show();
        std::unique_ptr<Fixture> boxes = WatchBoxes();
        form->art = row.first;
        // No answer is queued, so the fixture closes the box with OK; click() returns only after
        // the handler has run, and the box can then be read.
        boxes->click(form->cmdWerfen);
        const std::vector<Box> seen = boxes->takeBoxes();
        const Box &box = onlyBox(seen);
        CHECK(box.text == row.second);
        CHECK(box.symbol == Symbol::Fehler);
        CHECK(box.buttons == std::vector<UnicodeString>{"OK"});
        // The handler stores its sender before it throws, so the value is there although the call
        // never finished normally.
        CHECK(form->sender == form->cmdWerfen);

        // The window is still there and takes the next click.
        CHECK(form->Visible());
        CHECK(boxes->shown(form));
        // An empty art matches none of the handler's branches, so the second click returns without
        // a throw.
        form->art.clear();
        boxes->click(form->cmdWerfen);
        // The count rises before the throw: one from the click that threw, one from this one.
        CHECK(form->aufrufe == 2);
        // The first box was already taken above, so an empty list means that the second click
        // opened none.
        CHECK(boxes->takeBoxes().empty());
        delete form;
    }
}

// WinMain's steps run inside the application's guard: what escapes them
// reaches the error box in words, whatever was thrown.
TEST_CASE("a throw in the start-up's guard shows the error box in words")
{
    const std::pair<const char *, const char *> rows[] = {
        {"Exception", "Kaputt."},
        {"std::exception", "Interner Fehler: kaputt."},
        {"std::bad_alloc", "Nicht genügend Arbeitsspeicher."},
        {"int", "Ein unerwarteter interner Fehler ist aufgetreten."},
    };
    for (const auto &row : rows) {
        CAPTURE(std::string(row.first));
        std::unique_ptr<Fixture> boxes = WatchBoxes();
        // A std::string, so that the comparisons in the lambda compare characters and not
        // pointers.
        const std::string kind = row.first;
        Application->Guard([&kind] {
            if (kind == "Exception")
                throw Exception("Kaputt");
            if (kind == "std::exception")
                throw std::runtime_error("kaputt");
            if (kind == "std::bad_alloc")
                throw std::bad_alloc();
            throw 42;
        });
        const std::vector<Box> seen = boxes->takeBoxes();
        const Box &box = onlyBox(seen);
        CHECK(box.text == row.second);
        CHECK(box.symbol == Symbol::Fehler);
        CHECK(box.buttons == std::vector<UnicodeString>{"OK"});
    }
}

TEST_CASE("the question box returns what was answered, with German buttons")
{
    const std::pair<Knopf, int> rows[] = {{Knopf::Ja, IDYES}, {Knopf::Nein, IDNO}};
    for (const auto &row : rows) {
        CAPTURE(row.second);
        std::unique_ptr<Fixture> boxes = WatchBoxes();
        const Knopf knopf = row.first;
        // Queued before the call below, which does not return until its box is closed. Were the
        // answer not used, the box would close with Nein and the IDNO row would still match; the
        // fixture's destructor catches that.
        boxes->answer([knopf](const Box &) { return knopf; });
        CHECK(MessageBoxA(nullptr, "Wirklich löschen?", "Frage", MB_YESNO) == row.second);
        const std::vector<Box> seen = boxes->takeBoxes();
        const Box &box = onlyBox(seen);
        CHECK(box.title == "Frage");
        CHECK(box.text == "Wirklich löschen?");
        CHECK(box.symbol == Symbol::Keins);
        CHECK(box.buttons == std::vector<UnicodeString>{"&Ja", "&Nein"});
    }
}

TEST_CASE("closing the window ends WinMain with 0 in every state, the open question included")
{
    using Offen = Fixture::Offen;
    const std::pair<Offen, const char *> states[] = {
        {Offen::Nichts, "nothing open"}, {Offen::Frage, "question open"}, {Offen::Preisbox, "price box open"}};
    // This fixture lives only for this statement; the list is returned by value and outlasts it.
    const std::vector<std::string> ways = WatchBoxes()->closeWays();
    // With an empty list the loops below would run no case at all and the test would pass.
    REQUIRE(!ways.empty());
    for (std::size_t way = 0; way < ways.size(); ++way) {
        for (const auto &state : states) {
            const Offen offen = state.first;
            // A box modal to the window leaves it disabled: the system takes
            // neither its close box nor its keys, only a close request.
            if (offen == Offen::Preisbox && way != 0)
                continue;
            CAPTURE(ways[way]);
            CAPTURE(std::string(state.second));
            // Set anew for every run, since the checks below count from 50 and a price box run
            // leaves 80.
            gesamteinnahmen = 50;
            std::unique_ptr<Fixture> boxes = WatchBoxes();
            const Fixture::Ende ende = boxes->runAndClose(offen, way);
            CHECK(ende.code == 0);
            // Ende starts with -1 in each field, which the upper limit alone would let through.
            CHECK(ende.milliseconds >= 0);
            CHECK(ende.milliseconds < 1000);
            CHECK(ende.shownAfter == 0);
            CHECK_FALSE(Form1->Visible());
            const std::vector<Box> seen = boxes->takeBoxes();
            if (offen == Offen::Nichts)
                CHECK(seen.empty());
            else
                REQUIRE(seen.size() == 1);
            if (offen == Offen::Frage) {
                // Closed unanswered, which is not "Ja": nothing was reset.
                CHECK(seen.front().title == texte::frageTitel);
                CHECK(gesamteinnahmen == 50);
            }
            // The sale stands although the close ended its box: 50 before, plus 30, gives 80.
            if (offen == Offen::Preisbox) {
                CHECK(seen.front().text == texte::verkauft30);
                CHECK(gesamteinnahmen == 80);
            }
            // Form1 still exists after WinMain has returned, which the checks above rely on; it is
            // deleted and cleared here so that the next run starts without the old window.
            delete Form1;
            Form1 = nullptr;
        }
    }
}
