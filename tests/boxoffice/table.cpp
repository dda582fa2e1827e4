// The box office's behaviour through its real window, the same cases on every
// platform: each platform's fixture drives its own window and boxes.
#include "boxoffice/fixture.h"
#include "boxoffice/text.h"
#include "texte.h"

#include <algorithm>

using namespace boxoffice;

namespace {

// Drives the box office window as a cashier would and checks the boxes, the seat grid, the owners
// and the takings after each command. Small helpers give the expected price and message for a row,
// such as 30 for row 6, 20 for row 7 and 10 for row 13. A Kassierer owns one window and turns a
// command into calls on its fixture: fill the fields, click, then collect the boxes. Its Stand is
// a snapshot taken before a refused command and compared afterwards. Collecting empties the
// fixture's list, so each result holds just the boxes since the last one.
int zonePreis(int reihe)
{
    return reihe <= 6 ? 30 : reihe <= 12 ? 20 : 10;
}

// Fills the rejected text into the program's message and adds the full stop that the message
// constant lacks: "abc" gives "'abc' ist kein gültiger Integerwert."
UnicodeString keinInteger(const UnicodeString &text)
{
    return format(texte::keinInteger, text) + ".";
}

// Takes the price, not the row, so callers go through zonePreis first. Any price other than 30 or
// 20 gets the text for 10.
UnicodeString verkauftFuer(int preis)
{
    return preis == 30 ? texte::verkauft30 : preis == 20 ? texte::verkauft20 : texte::verkauft10;
}

UnicodeString storniertFuer(int preis)
{
    return preis == 30 ? texte::storniert30 : preis == 20 ? texte::storniert20 : texte::storniert10;
}

// Makes a list of one text, so a comparison with a command's result also fails when no box came or
// a second one followed.
std::vector<UnicodeString> one(const UnicodeString &text)
{
    return {text};
}

std::vector<UnicodeString> textsOf(const std::vector<Box> &boxes)
{
    std::vector<UnicodeString> texts;
    for (const Box &box : boxes)
        texts.push_back(box.text);
    return texts;
}

// The cashier at a fresh window: each command fills its fields, clicks its
// button and returns the texts of the boxes it showed.
struct Kassierer
{
    // Opened with the object and closed with it, so a test that makes a new Kassierer starts with
    // no seat sold and no takings.
    std::unique_ptr<Fixture> fenster = OpenBoxOffice();

    // Takes the boxes out of the fixture: a second call returns an empty list unless another box
    // has come in between.
    std::vector<UnicodeString> gezeigt() { return textsOf(fenster->takeBoxes()); }

    // The name field is written even when no name is given, so a name left over from an earlier
    // sale can't slip into this one.
    std::vector<UnicodeString> verkaufen(const UnicodeString &reihe, const UnicodeString &platz,
                                         const UnicodeString &name = UnicodeString())
    {
        fenster->enter("Edit1", reihe);
        fenster->enter("Edit2", platz);
        fenster->enter("txtName", name);
        fenster->click("cmdPlatzVerkaufen");
        return gezeigt();
    }
    std::vector<UnicodeString> stornieren(const UnicodeString &reihe, const UnicodeString &platz)
    {
        fenster->enter("Edit6", reihe);
        fenster->enter("Edit7", platz);
        fenster->click("cmdPlatzStornieren");
        return gezeigt();
    }
    std::vector<UnicodeString> besitzerAnzeigen(const UnicodeString &reihe, const UnicodeString &platz)
    {
        fenster->enter("Edit3", reihe);
        fenster->enter("Edit4", platz);
        fenster->click("cmdBesitzerAnzeigen");
        return gezeigt();
    }
    // The answer must be set before the click, because the question is asked while the click is
    // still running. The button is captured by value, so the function doesn't lean on this call's
    // parameter.
    std::vector<UnicodeString> neueVorstellung(Knopf knopf)
    {
        fenster->answer([knopf](const Box &) { return knopf; });
        fenster->click("cmdNeueVorstellung");
        return gezeigt();
    }
    // Returns the label's text, not the boxes: this command shows its result in the window. A box
    // that did come would stay in the fixture for the next gezeigt().
    UnicodeString gesamteinnahmenAnzeigen()
    {
        fenster->click("cmdGesamteinnahmenAnzeigen");
        return fenster->takingsLabel();
    }
    // Sells one seat and checks that its price box came.
    void sell(int reihe, int platz, const UnicodeString &name = "Anna")
    {
        const std::vector<UnicodeString> shown = verkaufen(IntToStr(reihe), IntToStr(platz), name);
        // Required, not just checked: front() on an empty list is undefined, so the test has to
        // stop here if no box came.
        REQUIRE(shown.size() == 1);
        // Compares the opening sentence alone, since the rest of the message depends on the zone's
        // price.
        CHECK(shown.front().Units().starts_with(u"Karte eingebucht."));
    }

    // What the window and the unit hold, for comparing before and after.
    struct Stand
    {
        // Row after row, the fixed row 0 and column 0 included: the cell at column 3, row 2 has
        // index 2 * colCount() + 3.
        std::vector<UnicodeString> zellen;
        // The stored names as bytes, ten to a row: row 1, seat 1 is at index 0 and row 18, seat 10
        // at 17 * 10 + 9 = 179. A cancelled seat still has its name here.
        std::vector<std::string> namen;
        // Kept apart from the label's text, because the two may differ: a sale changes the amount
        // at once, the label waits for its button.
        int einnahmen = 0;
        UnicodeString einnahmenText;
        // Compares all four members, so a command that should change nothing is caught whichever
        // of them it touched.
        friend bool operator==(const Stand &, const Stand &) = default;
    };
    Stand stand()
    {
        Stand s;
        // Mind the argument order: cell() takes the column, which is the seat, before the row,
        // while owner() below takes the row before the seat.
        for (int row = 0; row < fenster->rowCount(); ++row)
            for (int column = 0; column < fenster->colCount(); ++column)
                s.zellen.push_back(fenster->cell(column, row));
        for (int reihe = 1; reihe <= 18; ++reihe)
            for (int platz = 1; platz <= 10; ++platz)
                s.namen.push_back(fenster->owner(reihe, platz));
        s.einnahmen = fenster->takings();
        s.einnahmenText = fenster->takingsLabel();
        return s;
    }
    // Counts the marks in the grid. The stored names can't serve for this, because a cancellation
    // leaves the name behind and a buyer may have an empty one.
    long verkauft()
    {
        const std::vector<UnicodeString> zellen = stand().zellen;
        return std::count(zellen.begin(), zellen.end(), UnicodeString("X"));
    }
};

} // namespace

TEST_CASE("a sale charges its zone's price and a cancellation refunds it")
{
    // The first and last row of each zone, where a limit that is off by one would charge the
    // neighbour's price.
    const std::pair<int, const char *> rows[] = {
        {1, "row 1 is zone 1"},   {6, "row 6 is zone 1"},   {7, "row 7 is zone 2"},
        {12, "row 12 is zone 2"}, {13, "row 13 is zone 3"}, {18, "row 18 is zone 3"},
    };
    for (const auto &row : rows) {
        CAPTURE(std::string(row.second));
        const int reihe = row.first;
        const int preis = zonePreis(reihe);
        // A new window for each row, so the takings are exactly this one sale's price and return
        // to 0 with the refund.
        Kassierer kasse;
        CHECK(kasse.verkaufen(IntToStr(reihe), "4", "Anna") == one(verkauftFuer(preis)));
        CHECK(kasse.fenster->takings() == preis);
        CHECK(kasse.fenster->cell(4, reihe) == "X");

        CHECK(kasse.stornieren(IntToStr(reihe), "4") == one(storniertFuer(preis)));
        CHECK(kasse.fenster->takings() == 0);
        CHECK(kasse.fenster->cell(4, reihe) == "");
    }
}

TEST_CASE("a sale shows one information box modal to the window, then charges and marks the seat")
{
    Kassierer kasse;
    // Neither "?" nor the -1 below is a value the window could give here, so the checks after the
    // click also fail if the answer function never ran.
    UnicodeString cellWhileOpen = "?";
    int takingsWhileOpen = -1;
    // Runs inside click(), while the price box is open. It may capture the locals by reference
    // because they outlive that click.
    kasse.fenster->answer([&](const Box &) {
        // Charged and marked only once the price message is closed.
        cellWhileOpen = kasse.fenster->cell(3, 2);
        takingsWhileOpen = kasse.fenster->takings();
        return Knopf::Ok;
    });
    kasse.fenster->enter("Edit1", "2");
    kasse.fenster->enter("Edit2", "3");
    kasse.fenster->enter("txtName", "Anna");
    kasse.fenster->click("cmdPlatzVerkaufen");

    const std::vector<Box> boxes = kasse.fenster->takeBoxes();
    REQUIRE(boxes.size() == 1);
    const Box &box = boxes.front();
    CHECK(box.text == texte::verkauft30);
    CHECK(box.title == kasse.fenster->applicationTitle());
    CHECK(box.symbol == Symbol::Keins);
    CHECK(box.buttons == std::vector<UnicodeString>{"OK"});
    CHECK(box.blocksWindow);
    CHECK(box.ownedByWindow);

    CHECK(kasse.fenster->windowTakesInput());
    CHECK(cellWhileOpen == "");
    CHECK(takingsWhileOpen == 0);
    CHECK(kasse.verkauft() == 1);
    CHECK(kasse.fenster->cell(3, 2) == "X");
    CHECK(kasse.fenster->owner(2, 3) == "Anna");
    CHECK(kasse.fenster->takings() == 30);
}

TEST_CASE("a sold seat and a free seat are refused and nothing changes")
{
    SUBCASE("selling a sold seat")
    {
        Kassierer kasse;
        kasse.sell(5, 5, "Anna");
        // Taken after Anna's sale. The comparison then covers her name as well as the cell and the
        // takings, so Bernd can't have replaced her unnoticed.
        const Kassierer::Stand before = kasse.stand();
        CHECK(kasse.verkaufen("5", "5", "Bernd") == one(texte::bereitsVerkauft));
        CHECK(kasse.stand() == before);
        CHECK(kasse.besitzerAnzeigen("5", "5") == one(UnicodeString(texte::gehoert) + "Anna"));
    }
    // The first flag picks the command, cancel or owner query. The second sells the seat and
    // cancels it beforehand, which leaves it free but with a name still stored.
    struct Row
    {
        const char *name;
        bool stornieren;
        bool vorherVerkauft;
    };
    const Row rows[] = {
        {"cancel a free seat", true, false},
        {"cancel a cancelled seat", true, true},
        {"owner of a free seat", false, false},
        {"owner of a cancelled seat", false, true},
    };
    for (const Row &row : rows) {
        CAPTURE(std::string(row.name));
        Kassierer kasse;
        if (row.vorherVerkauft) {
            // Sold to "Anna" by default. Her name survives the cancellation, so the owner query
            // below shows that the refusal goes by the seat's state and not by an empty name.
            kasse.sell(9, 2);
            CHECK(kasse.stornieren("9", "2").size() == 1);
        }
        // Taken after the preparation, so that the sale and its cancellation don't count as
        // changes.
        const Kassierer::Stand before = kasse.stand();
        const auto texts = row.stornieren ? kasse.stornieren("9", "2") : kasse.besitzerAnzeigen("9", "2");
        CHECK(texts == one(texte::nochNichtVerkauft));
        CHECK(kasse.stand() == before);
    }
}

TEST_CASE("rows and seats that do not exist are refused by every command")
{
    struct Row
    {
        const char *name;
        const char *reihe;
        const char *platz;
        const char *meldung;
    };
    // The neighbours of the valid ranges 1 to 18 and 1 to 10, the ends of a 32-bit int, and
    // hexadecimal spellings: "$13" is 1 * 16 + 3 = 19, one past the last row. In the last entry
    // both numbers are out of range and the row's message must win.
    const Row rows[] = {
        {"row 0", "0", "1", texte::falscheReihe},
        {"row -1", "-1", "1", texte::falscheReihe},
        {"row 19", "19", "1", texte::falscheReihe},
        {"row 2147483647", "2147483647", "1", texte::falscheReihe},
        {"row -2147483648", "-2147483648", "1", texte::falscheReihe},
        {"row $13 is 19", "$13", "1", texte::falscheReihe},
        {"row $FFFFFFFF is -1", "$FFFFFFFF", "1", texte::falscheReihe},
        {"seat 0", "1", "0", texte::falscherPlatz},
        {"seat -1", "18", "-1", texte::falscherPlatz},
        {"seat 11", "1", "11", texte::falscherPlatz},
        {"seat 2147483647", "1", "2147483647", texte::falscherPlatz},
        {"seat 0xB is 11", "1", "0xB", texte::falscherPlatz},
        {"row tested first", "19", "11", texte::falscheReihe},
    };
    Kassierer kasse;
    // One seat is sold first, so that the snapshot holds a mark, a name and 30 in takings which a
    // wrongly accepted command could disturb.
    kasse.sell(1, 1);
    // One snapshot and one window serve the whole table, because each refused command must leave
    // the state as it was.
    const Kassierer::Stand before = kasse.stand();
    for (const Row &row : rows) {
        CAPTURE(std::string(row.name));
        CHECK(kasse.verkaufen(row.reihe, row.platz, "Eve") == one(row.meldung));
        CHECK(kasse.stornieren(row.reihe, row.platz) == one(row.meldung));
        CHECK(kasse.besitzerAnzeigen(row.reihe, row.platz) == one(row.meldung));
        CHECK(kasse.stand() == before);
    }
}

TEST_CASE("a text that is no integer shows the error box and changes nothing")
{
    struct Row
    {
        const char *name;
        const char *reihe;
        const char *platz;
        const char *gezeigt;
    };
    // The last column is the text the message must quote. The row is converted before the seat:
    // "x" with "y" quotes "x", while "3" with "drei" gets past the row and quotes "drei".
    // 99999999999 is all digits but exceeds 2147483647, so it counts as no integer.
    const Row rows[] = {
        {"all empty", "", "", ""},
        {"row letters", "abc", "3", "abc"},
        {"row bad, seat bad too", "x", "y", "x"},
        {"row good, seat letters", "3", "drei", "drei"},
        {"row good, seat empty", "3", "", ""},
        {"trailing space", "3 ", "3", "3 "},
        {"overflow", "99999999999", "3", "99999999999"},
        {"umlauts", "drei½", "3", "drei½"},
    };
    Kassierer kasse;
    // Seat 3 in row 3 is the one that "3 " with "3" would reach if the space were dropped: a
    // cancellation would then succeed and show up in the snapshot.
    kasse.sell(3, 3);
    const Kassierer::Stand before = kasse.stand();
    for (const Row &row : rows) {
        CAPTURE(std::string(row.name));
        // The braces run the three commands from left to right before the first check, and each
        // has already taken its own boxes, so their results don't mix.
        for (const auto &texts : {kasse.verkaufen(row.reihe, row.platz, "Eve"), kasse.stornieren(row.reihe, row.platz),
                                  kasse.besitzerAnzeigen(row.reihe, row.platz)})
            CHECK(texts == one(keinInteger(row.gezeigt)));
        CHECK(kasse.stand() == before);
        CHECK(kasse.fenster->windowVisible());
    }
    // The error box: error icon, the application's title, OK, modal to the window.
    kasse.fenster->enter("Edit1", "abc");
    // The seat and name fields still hold the last entry's texts. They don't matter, because
    // converting the row fails first.
    kasse.fenster->click("cmdPlatzVerkaufen");
    const std::vector<Box> boxes = kasse.fenster->takeBoxes();
    REQUIRE(boxes.size() == 1);
    // Written out in full, so that the program's text itself is checked and not just its agreement
    // with keinInteger, which is built from the same constant.
    CHECK(boxes.front().text == "'abc' ist kein gültiger Integerwert.");
    CHECK(boxes.front().symbol == Symbol::Fehler);
    CHECK(boxes.front().title == kasse.fenster->applicationTitle());
    CHECK(boxes.front().buttons == std::vector<UnicodeString>{"OK"});
    CHECK(boxes.front().blocksWindow);
    CHECK(boxes.front().ownedByWindow);
}

TEST_CASE("the takings follow sales and cancellations, shown only when asked for")
{
    Kassierer kasse;
    CHECK(kasse.gesamteinnahmenAnzeigen() == "Gesamteinnahmen: 0 EUR");
    // One seat from each zone: 30 + 20 + 10 = 60. The label goes on showing 0 until its button is
    // clicked.
    kasse.sell(1, 1);
    kasse.sell(7, 1);
    kasse.sell(13, 1);
    CHECK(kasse.fenster->takingsLabel() == "Gesamteinnahmen: 0 EUR");
    CHECK(kasse.gesamteinnahmenAnzeigen() == "Gesamteinnahmen: 60 EUR");
    CHECK(kasse.gesamteinnahmenAnzeigen() == "Gesamteinnahmen: 60 EUR");
    // Row 7 gives back 20, so the amount is 60 - 20 = 40 while the label still reads 60.
    CHECK(kasse.stornieren("7", "1").size() == 1);
    CHECK(kasse.fenster->takingsLabel() == "Gesamteinnahmen: 60 EUR");
    CHECK(kasse.gesamteinnahmenAnzeigen() == "Gesamteinnahmen: 40 EUR");
    // Brings the amount to 40 + 20 = 60 without a click on the takings button. After the reset the
    // label therefore still reads 40, neither 60 nor 0.
    kasse.sell(8, 8);
    CHECK(kasse.neueVorstellung(Knopf::Ja) == one(texte::frage));
    CHECK(kasse.fenster->takingsLabel() == "Gesamteinnahmen: 40 EUR");
    CHECK(kasse.gesamteinnahmenAnzeigen() == "Gesamteinnahmen: 0 EUR");
}

TEST_CASE("a seat sold, cancelled and sold again is charged again and has its new owner")
{
    Kassierer kasse;
    kasse.sell(10, 6, "Anna");
    CHECK(kasse.stornieren("10", "6").size() == 1);
    CHECK(kasse.fenster->owner(10, 6) == "Anna"); // kept, but no longer shown
    kasse.sell(10, 6, "Bernd");
    // Row 10 costs 20: 20 - 20 + 20 = 20. A missing refund would leave 40 here, a free second sale
    // 0.
    CHECK(kasse.fenster->takings() == 20);
    CHECK(kasse.besitzerAnzeigen("10", "6") == one(UnicodeString(texte::gehoert) + "Bernd"));
}

TEST_CASE("every seat sold and cancelled once leaves the takings at 0")
{
    Kassierer kasse;
    int erwartet = 0;
    for (int reihe = 1; reihe <= 18; ++reihe) {
        for (int platz = 1; platz <= 10; ++platz) {
            // Each seat gets a name made from its own row and number, so the query for the last
            // seat can tell its name from that of any other.
            kasse.sell(reihe, platz, "R" + IntToStr(reihe) + "P" + IntToStr(platz));
            erwartet += zonePreis(reihe);
        }
    }
    // Each zone has 6 rows of 10 seats, so the sum is 60 * 30 + 60 * 20 + 60 * 10 = 3600.
    CHECK(kasse.fenster->takings() == erwartet);
    CHECK(kasse.verkauft() == 180);
    CHECK(kasse.besitzerAnzeigen("18", "10") == one(UnicodeString(texte::gehoert) + "R18P10"));
    // Required, so that the test stops at the first seat that can't be cancelled instead of
    // reporting up to 180 failures.
    for (int reihe = 1; reihe <= 18; ++reihe)
        for (int platz = 1; platz <= 10; ++platz)
            REQUIRE(kasse.stornieren(IntToStr(reihe), IntToStr(platz)).size() == 1);
    CHECK(kasse.fenster->takings() == 0);
    CHECK(kasse.verkauft() == 0);
    CHECK(kasse.gesamteinnahmenAnzeigen() == "Gesamteinnahmen: 0 EUR");
}

TEST_CASE("an owner's name comes back with every character it was typed with")
{
    struct Row
    {
        const char *name;
        UnicodeString text;
    };
    const Row rows[] = {
        {"plain", "Anna Schmidt"},
        {"empty", ""},
        {"umlauts and sharp s", "Jürgen Größe"},
        {"Polish", "Łucja Wąż"},
        {"Greek", "Αθηνά Παππά"},
        {"CJK", "山田太郎"},
        {"emoji", "Theo 🎭🎟️"},
        {"markup and ampersands", "<b>Bold</b> &amp; &Co"},
        {"100000 characters", UnicodeString(std::u16string(100000, u'ä'))},
    };
    for (const Row &row : rows) {
        CAPTURE(std::string(row.name));
        Kassierer kasse;
        kasse.sell(4, 7, row.text);
        // The owner comes as bytes, which are turned back into Unicode before comparing. This
        // tests the stored name, apart from how a box displays it.
        CHECK(UnicodeString(AnsiString::FromBytes(kasse.fenster->owner(4, 7))) == row.text);
        // The expected text goes through boxShows(), so the fixture decides how a box on its
        // platform presents it, which matters for markup and for the very long name.
        CHECK(kasse.besitzerAnzeigen("4", "7") == one(kasse.fenster->boxShows(UnicodeString(texte::gehoert) + row.text)));
    }
}

TEST_CASE("neue Vorstellung asks first: Nein keeps everything, Ja clears it")
{
    SUBCASE("Nein")
    {
        Kassierer kasse;
        kasse.sell(1, 1, "Anna");
        kasse.sell(18, 10, "Bernd");
        const Kassierer::Stand before = kasse.stand();
        CHECK(kasse.neueVorstellung(Knopf::Nein) == one(texte::frage));
        CHECK(kasse.stand() == before);
    }
    SUBCASE("Ja")
    {
        Kassierer kasse;
        kasse.sell(1, 1, "Anna");
        kasse.sell(12, 5, "Bernd");
        kasse.sell(18, 10, "Clara");
        // Puts 30 + 20 + 10 = 60 on the label before the reset, so that the check further down can
        // tell a label that was left alone from one that was cleared.
        kasse.gesamteinnahmenAnzeigen();

        CHECK(kasse.neueVorstellung(Knopf::Ja) == one(texte::frage));
        const Kassierer::Stand stand = kasse.stand();
        // Covers the fixed row and column too: the grid holds no text outside the seats either.
        CHECK(std::all_of(stand.zellen.begin(), stand.zellen.end(), [](const UnicodeString &c) { return c.IsEmpty(); }));
        CHECK(std::all_of(stand.namen.begin(), stand.namen.end(), [](const std::string &n) { return n.empty(); }));
        CHECK(kasse.fenster->takings() == 0);
        // Asks for each of the 180 seats through the window, since empty cells and names alone
        // don't show that the command treats the seats as free.
        for (int reihe = 1; reihe <= 18; ++reihe)
            for (int platz = 1; platz <= 10; ++platz)
                CHECK(kasse.besitzerAnzeigen(IntToStr(reihe), IntToStr(platz)) == one(texte::nochNichtVerkauft));
        CHECK(kasse.fenster->takingsLabel() == "Gesamteinnahmen: 60 EUR");
        CHECK(kasse.gesamteinnahmenAnzeigen() == "Gesamteinnahmen: 0 EUR");
    }
    SUBCASE("Ja with nothing sold")
    {
        Kassierer kasse;
        const Kassierer::Stand before = kasse.stand();
        CHECK(kasse.neueVorstellung(Knopf::Ja) == one(texte::frage));
        CHECK(kasse.stand() == before);
    }
}

TEST_CASE("the question has no owner: the window takes a sale while it is open")
{
    Kassierer kasse;
    std::vector<UnicodeString> whileOpen;
    Box question;
    kasse.fenster->answer([&](const Box &box) {
        // Copied, so that its title, buttons and flags can be checked after the click has returned
        // and the box is gone.
        question = box;
        // This also takes the question's text out of the fixture. Without that, sell() below would
        // find two boxes where it requires exactly one.
        CHECK(kasse.gezeigt() == one(texte::frage));
        CHECK(kasse.fenster->windowTakesInput());
        kasse.sell(7, 7, "Dora");
        // Recorded now because the answer Ja clears both: row 7 costs 20, and the seat is marked
        // while the question is still open.
        whileOpen = {kasse.fenster->cell(7, 7), IntToStr(kasse.fenster->takings())};
        return Knopf::Ja;
    });
    kasse.fenster->click("cmdNeueVorstellung");

    CHECK(question.title == texte::frageTitel);
    CHECK(question.text == texte::frage);
    CHECK(question.symbol == Symbol::Keins);
    CHECK(question.buttons == std::vector<UnicodeString>{"&Ja", "&Nein"});
    CHECK_FALSE(question.blocksWindow);
    CHECK_FALSE(question.ownedByWindow);
    CHECK(whileOpen == std::vector<UnicodeString>{"X", "20"});
    // The answer clears what is there when it is given, so the sale made while the question was
    // open goes too.
    CHECK(kasse.fenster->cell(7, 7) == "");
    CHECK(kasse.fenster->owner(7, 7) == "");
    CHECK(kasse.fenster->takings() == 0);
}

// A press that comes past the box (a screen reader's, an automation tool's)
// must do what the mouse can do while a box is open: nothing. While only the
// question is open, commands run.
TEST_CASE("no command runs inside a modal box, however its click comes")
{
    // The first button opens a box and the second is pressed while it is open. The rest is what
    // must be left: the boxes in order, the takings and the number of sold seats.
    struct Row
    {
        const char *name;
        const char *erster;
        const char *zweiter;
        std::vector<UnicodeString> boxen;
        int einnahmen;
        int verkauft;
    };
    const std::vector<UnicodeString> preisBox = one(texte::verkauft30);
    // Seat 1 in row 1 is sold beforehand for 30. The sale of row 2, seat 3 makes 60 and 2 seats,
    // the refund gives 30 - 30 = 0 and none, and the failed query leaves 30 and 1. A second
    // command that did run would add a box or change these figures.
    const Row rows[] = {
        {"price box, sale again", "cmdPlatzVerkaufen", "cmdPlatzVerkaufen", preisBox, 60, 2},
        {"price box, cancel", "cmdPlatzVerkaufen", "cmdPlatzStornieren", preisBox, 60, 2},
        {"price box, owner query", "cmdPlatzVerkaufen", "cmdBesitzerAnzeigen", preisBox, 60, 2},
        {"price box, neue Vorstellung", "cmdPlatzVerkaufen", "cmdNeueVorstellung", preisBox, 60, 2},
        {"price box, takings", "cmdPlatzVerkaufen", "cmdGesamteinnahmenAnzeigen", preisBox, 60, 2},
        {"refund box, sale", "cmdPlatzStornieren", "cmdPlatzVerkaufen", one(texte::storniert30), 0, 0},
        {"error box, sale", "cmdBesitzerAnzeigen", "cmdPlatzVerkaufen", one(keinInteger("x")), 30, 1},
        {"question only, sale runs", "cmdNeueVorstellung", "cmdPlatzVerkaufen",
         {texte::frage, texte::verkauft30}, 60, 2},
    };
    for (const Row &row : rows) {
        CAPTURE(std::string(row.name));
        Kassierer kasse;
        kasse.sell(1, 1);
        kasse.fenster->enter("Edit1", "2");
        kasse.fenster->enter("Edit2", "3");
        kasse.fenster->enter("txtName", "Bernd");
        // The fields of the other groups are filled as well, so that a cancellation or a query
        // that slipped through would have visible effects: a refund for row 1, seat 1, or an error
        // box for "x".
        kasse.fenster->enter("Edit6", "1");
        kasse.fenster->enter("Edit7", "1");
        kasse.fenster->enter("Edit3", "x");
        kasse.fenster->enter("Edit4", "1");
        kasse.fenster->answer([&](const Box &box) {
            kasse.fenster->pressPastTheBox(row.zweiter);
            // Two buttons mean the question, which gets Nein so that the sale made meanwhile isn't
            // cleared. Other boxes have just OK.
            return box.buttons.size() == 2 ? Knopf::Nein : Knopf::Ok;
        });
        kasse.fenster->pressPastTheBox(row.erster);
        CHECK(kasse.gezeigt() == row.boxen);
        CHECK(kasse.fenster->takings() == row.einnahmen);
        CHECK(kasse.verkauft() == row.verkauft);
        // The takings button is pressed in one entry, and there inside the price box, so the label
        // must still have its empty starting text.
        CHECK(kasse.fenster->takingsLabel() == "");
    }
}

// Clicked again while its question is open, "neue Vorstellung" asks nothing
// new: the open question comes to the front, and its answer counts at once.
TEST_CASE("one question at a time: asked again while it is open, the open box comes to the front")
{
    Kassierer kasse;
    kasse.sell(1, 1, "Anna");
    std::vector<UnicodeString> whileOpen;
    bool cameToTheFront = false;
    int open = 0;
    int takingsWhileOpen = -1;
    kasse.fenster->answer([&](const Box &) {
        // Puts the window in front of the question first. Otherwise the box would be in front
        // already and the check for it would prove nothing.
        kasse.fenster->activateWindow();
        kasse.fenster->click("cmdNeueVorstellung");
        cameToTheFront = kasse.fenster->openBoxInFront();
        open = kasse.fenster->openBoxes();
        // Still 30: the second click neither answers the open question nor clears the seats by
        // itself.
        takingsWhileOpen = kasse.fenster->takings();
        // Takes the boxes shown up to now, so that the check after the click sees just those that
        // came after the answer.
        whileOpen = kasse.gezeigt();
        return Knopf::Ja;
    });
    kasse.fenster->click("cmdNeueVorstellung");

    CHECK(cameToTheFront);
    CHECK(open == 1);
    CHECK(takingsWhileOpen == 30);
    CHECK(whileOpen == one(texte::frage));
    CHECK(kasse.gezeigt().empty());
    CHECK(kasse.fenster->takings() == 0);
    CHECK(kasse.verkauft() == 0);

    // What comes after the answer stays: no second question is left to clear it.
    kasse.sell(2, 2, "Bernd");
    CHECK(kasse.fenster->takings() == 30);
    CHECK(kasse.besitzerAnzeigen("2", "2") == one(UnicodeString(texte::gehoert) + "Bernd"));
}
