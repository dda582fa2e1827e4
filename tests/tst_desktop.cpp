/*
 * Checks what the desktop gets from the real window: names, roles and events for screen readers,
 * colours and frames read from grabbed pixels, focus, keyboard use, icon and Qt's own texts. Each
 * test opens a Kasse of its own and works on its form, mostly on the seat grid. Seats are counted
 * in two ways: the grid and its model include the fixed row and column, so row 7, seat 3 is model
 * index (7, 3) and Cells(3, 7), while the accessible table holds seats alone and has it at (6, 2).
 */
#include "kasse.h"

#include <QAccessible>
#include <QMenu>
#include <QTableView>

#include <chrono>
#include <future>
#include <thread>

// Qt Test calls a slot ending in _data first and then runs the slot of the same name once for each
// row. The columns must therefore have the names and types that the test fetches.
class TestDesktop : public QObject
{
    Q_OBJECT

private slots:
    void fieldsAndGroupsAreNamed_data();
    void fieldsAndGroupsAreNamed();
    void seatCellsSayWhatTheyAre_data();
    void seatCellsSayWhatTheyAre();
    void seatTableHasNoHeaders();
    void readerSeesTheSelectedSeats_data();
    void readerSeesTheSelectedSeats();
    void windowIsAFrame();
    void readerFollowsTheCursor_data();
    void readerFollowsTheCursor();
    void takingsAreAnnounced();
    void textAtTheEndOfAField_data();
    void textAtTheEndOfAField();
    void fieldTextIsOneRun_data();
    void fieldTextIsOneRun();
    void seatTooltips();
    void priceZonesAreTinted();
    void defaultTintsAreThoseOfEveryPlatform();
    void fixedCellsAreFacedAndCentred();
    void soldSeatsStandOutInEveryScheme_data();
    void soldSeatsStandOutInEveryScheme();
    void currentSeatIsFramedInEveryScheme_data();
    void currentSeatIsFramedInEveryScheme();
    void gridFocusIsOneState_data();
    void gridFocusIsOneState();
    void gridLeavesAltKeysToTheWindow();
    void wholeSaleByKeyboard();
    void iconAndVersion();
    void qtTextsAreGerman();
};

void TestDesktop::fieldsAndGroupsAreNamed_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("group");

    QTest::newRow("row to sell") << "Edit1" << "Reihe:" << "Kartenverkauf";
    QTest::newRow("seat to sell") << "Edit2" << "Platz:" << "Kartenverkauf";
    QTest::newRow("buyer") << "txtName" << "Name:" << "Kartenverkauf";
    QTest::newRow("row to cancel") << "Edit6" << "Reihe:" << "Stornieren";
    QTest::newRow("seat to cancel") << "Edit7" << "Platz:" << "Stornieren";
    QTest::newRow("row to look up") << "Edit3" << "Reihe:" << "Besitzername anzeigen";
    QTest::newRow("seat to look up") << "Edit4" << "Platz:" << "Besitzername anzeigen";
    QTest::newRow("sale button") << "cmdPlatzVerkaufen" << "Platz verkaufen" << "Kartenverkauf";
    // The grid is expected to have no name of its own; only the group around it tells what it is.
    QTest::newRow("seat plan") << "StringGrid1" << "" << "Sitzplätze";
}

void TestDesktop::fieldsAndGroupsAreNamed()
{
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(QString, group);
    Kasse kasse;

    // A name that finds no widget gives null here and no interface below, so a misspelt row fails
    // at the check instead of crashing.
    auto *widget = kasse.window()->findChild<QWidget *>(control);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), name);
    // The group must be the direct parent in the accessible tree, for that is where a reader takes
    // the group's name from.
    QAccessibleInterface *parent = accessible->parent();
    QVERIFY(parent);
    QCOMPARE(parent->role(), QAccessible::Grouping);
    QCOMPARE(parent->text(QAccessible::Name), group);
}

void TestDesktop::seatCellsSayWhatTheyAre_data()
{
    QTest::addColumn<int>("reihe");
    QTest::addColumn<int>("platz");
    QTest::addColumn<bool>("verkauft");
    QTest::addColumn<QString>("text");

    QTest::newRow("free") << 7 << 3 << false << "Reihe 7, Platz 3, frei";
    QTest::newRow("sold") << 7 << 3 << true << "Reihe 7, Platz 3, verkauft";
    QTest::newRow("first seat") << 1 << 1 << false << "Reihe 1, Platz 1, frei";
    QTest::newRow("last seat, sold") << 18 << 10 << true << "Reihe 18, Platz 10, verkauft";
}

void TestDesktop::seatCellsSayWhatTheyAre()
{
    QFETCH(int, reihe);
    QFETCH(int, platz);
    QFETCH(bool, verkauft);
    QFETCH(QString, text);
    Kasse kasse;
    // Sold through the form as a user would, so the cell's text has to follow the sale.
    if (verkauft)
        kasse.verkaufen(QString::number(reihe), QString::number(platz), "Anna");

    QAccessibleInterface *grid = QAccessible::queryAccessibleInterface(NativeWidget(kasse.form->StringGrid1));
    QVERIFY(grid && grid->tableInterface());
    // The table holds the seats alone: its row and column numbers are the hall's.
    QAccessibleInterface *cell = grid->tableInterface()->cellAt(reihe - 1, platz - 1);
    QVERIFY(cell);
    QCOMPARE(cell->text(QAccessible::Name), text);
    QCOMPARE(cell->tableCellInterface()->rowIndex(), reihe - 1);
    QCOMPARE(cell->tableCellInterface()->columnIndex(), platz - 1);
    // Children are numbered row by row, ten to a row: row 7, seat 3 is 6 * 10 + 2 = 62, and the
    // last seat is 17 * 10 + 9 = 179.
    QCOMPARE(grid->indexOfChild(cell), (reihe - 1) * 10 + platz - 1);
    // The way back must lead to the very same object, not merely to an equal one, since pointers
    // are compared.
    QCOMPARE(grid->child((reihe - 1) * 10 + platz - 1), cell);
    // The grid itself takes the column first and counts its fixed cells, so the seat's numbers go
    // in unshifted.
    QCOMPARE(qs(kasse.form->StringGrid1->Cells(platz, reihe)), verkauft ? "X" : "");
}

// The fixed row and column are grey and empty: a reader hears no header and
// no number of Qt's own for them.
void TestDesktop::seatTableHasNoHeaders()
{
    Kasse kasse;
    QAccessibleInterface *grid = QAccessible::queryAccessibleInterface(NativeWidget(kasse.form->StringGrid1));
    QAccessibleTableInterface *table = grid->tableInterface();
    QCOMPARE(table->rowCount(), 18);
    QCOMPARE(table->columnCount(), 10);
    // 18 rows of 10 seats and nothing else: a header or corner cell would raise the number.
    QCOMPARE(grid->childCount(), 180);
    // Outside the grid there is no cell, only one that spans nothing, for Qt's adaptor uses it unchecked.
    for (const auto &[row, column] : {std::pair{18, 0}, {0, 10}, {-1, 0}, {99, 99}}) {
        // The first two probes lie just past the last row and the last seat, where an off-by-one
        // would show.
        QAccessibleInterface *outside = table->cellAt(row, column);
        QVERIFY(outside && !outside->isValid());
        QCOMPARE(outside->tableCellInterface()->columnExtent(), 0);
        QVERIFY(!outside->tableCellInterface()->isSelected());
    }
    // The first seat, one in the middle and the last one.
    for (const auto &[row, column] : {std::pair{0, 0}, {2, 3}, {17, 9}}) {
        QAccessibleTableCellInterface *cell = table->cellAt(row, column)->tableCellInterface();
        QVERIFY(cell->rowHeaderCells().isEmpty());
        QVERIFY(cell->columnHeaderCells().isEmpty());
        QCOMPARE(table->rowDescription(row), "");
        QCOMPARE(table->columnDescription(column), "");
    }
}

void TestDesktop::readerSeesTheSelectedSeats_data()
{
    QTest::addColumn<QList<QKeyCombination>>("keys");
    // The selected seats as (row, seat) of the table, in reading order.
    QTest::addColumn<QList<QPoint>>("selected");
    // From row 1, seat 1 the cursor goes to seat 2, and the two Shift keys stretch the range to
    // row 2, seat 3. Counted from 0, that is rows 0 to 1 and columns 1 to 2, the square below.
    const QList<QKeyCombination> range{Qt::Key_Right, Qt::ShiftModifier | Qt::Key_Down,
                                       Qt::ShiftModifier | Qt::Key_Right};
    const QList<QPoint> square{{0, 1}, {0, 2}, {1, 1}, {1, 2}};
    QTest::newRow("none at the start") << QList<QKeyCombination>{} << QList<QPoint>{};
    QTest::newRow("a range") << range << square;
    // A Qt table view would select everything on Ctrl+A by itself; here the four seats must stay
    // as they are.
    QTest::newRow("ctrl+a adds none") << range + QList<QKeyCombination>{Qt::ControlModifier | Qt::Key_A} << square;
    QTest::newRow("space keeps them") << range + QList<QKeyCombination>{Qt::Key_Space} << square;
}

// What the table tells a reader is selected is the grid's range, whatever Qt's view would do with a key.
void TestDesktop::readerSeesTheSelectedSeats()
{
    QFETCH(QList<QKeyCombination>, keys);
    QFETCH(QList<QPoint>, selected);
    Kasse kasse;
    QTableView *view = NativeWidget(kasse.form->StringGrid1);
    view->setFocus();
    for (const QKeyCombination key : keys)
        QTest::keyClick(view, key.key(), key.keyboardModifiers());
    QAccessibleTableInterface *table = QAccessible::queryAccessibleInterface(view)->tableInterface();
    QCOMPARE(table->selectedCellCount(), selected.size());
    // A point's x holds the row and its y the seat. The list is compared in order, so the cells
    // must come row by row.
    QList<QPoint> heard;
    for (QAccessibleInterface *cell : table->selectedCells())
        heard << QPoint(cell->tableCellInterface()->rowIndex(), cell->tableCellInterface()->columnIndex());
    QCOMPARE(heard, selected);
    // These three rows and four columns hold the square and neighbours on its sides, so a cell
    // wrongly called selected is noticed as well as one left out.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            QCOMPARE(table->cellAt(row, column)->state().selected, selected.contains(QPoint(row, column)));
}

void TestDesktop::windowIsAFrame()
{
    Kasse kasse;
    QCOMPARE(QAccessible::queryAccessibleInterface(kasse.window())->role(), QAccessible::Window);
    QCOMPARE(QAccessible::queryAccessibleInterface(kasse.window())->text(QAccessible::Name), "Kulissenhof");
}

namespace {

// What the layer tells screen readers while it lives: event type and the name
// of the object it concerns.
class HeardEvents
{
public:
    HeardEvents()
    {
        // The handler is a plain function pointer and cannot capture, so it finds its object
        // through this static pointer. It is set before the handler goes in, and only one object
        // may live at a time.
        current = this;
        previous = QAccessible::installUpdateHandler([](QAccessibleEvent *event) {
            QAccessibleInterface *about = event->accessibleInterface();
            // Role and name are copied as the event arrives, because the object may change or be
            // gone when the test asks. An event without an interface is kept with no role and an
            // empty name.
            current->heard.append({event->type(), about ? about->role() : QAccessible::NoRole,
                                   about ? about->text(QAccessible::Name) : QString()});
        });
    }
    ~HeardEvents()
    {
        // The old handler goes back before the pointer is cleared, so no event can reach the
        // lambda without an object.
        QAccessible::installUpdateHandler(previous);
        current = nullptr;
    }
    struct Event
    {
        QAccessible::Event type;
        QAccessible::Role role;
        QString name;
    };
    // Gives the names in the order they were heard and keeps repeats, so a test can count how
    // often something was said.
    QStringList names(QAccessible::Event type, QAccessible::Role role) const
    {
        QStringList found;
        for (const Event &event : heard)
            if (event.type == type && event.role == role)
                found << event.name;
        return found;
    }

    QList<Event> heard;

private:
    static inline HeardEvents *current = nullptr;
    QAccessible::UpdateHandler previous = nullptr;
};

} // namespace

void TestDesktop::readerFollowsTheCursor_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("seat");

    // The cursor starts on row 1, seat 1, from which each row's keys are counted.
    QTest::newRow("down") << QList<int>{Qt::Key_Down} << "Reihe 2, Platz 1, frei";
    QTest::newRow("right") << QList<int>{Qt::Key_Right} << "Reihe 1, Platz 2, frei";
    QTest::newRow("to row 3, seat 4")
        << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right}
        << "Reihe 3, Platz 4, frei";
    QTest::newRow("last seat") << QList<int>{Qt::Key_End, Qt::Key_PageDown} << "Reihe 18, Platz 10, frei";
}

// The cell a focus event names is the one the cursor is on.
void TestDesktop::readerFollowsTheCursor()
{
    QFETCH(QList<int>, keys);
    QFETCH(QString, seat);
    if (QGuiApplication::platformName() == "offscreen")
        QSKIP("Qt sends accessibility events only through a bridge: tst_desktop_atspi runs this");
    // Accessibility is switched on from outside the program and may take a moment, so this waits
    // instead of asking once.
    QTRY_VERIFY(QAccessible::isActive());
    Kasse kasse;
    TStringGrid *grid = kasse.form->StringGrid1;
    QTableView *view = NativeWidget(grid);
    // Without a window manager no window is active until it asks to be.
    kasse.window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(kasse.window()));
    view->setFocus();
    // Listening starts after the grid has the focus, so the event for gaining it is not among
    // those heard.
    HeardEvents events;
    for (int key : keys)
        QTest::keyClick(view, Qt::Key(key));
    const QStringList focused = events.names(QAccessible::Focus, QAccessible::Cell);
    QVERIFY(!focused.isEmpty());
    // Steps on the way may be announced too; what counts is that the last cell named is where the
    // cursor ended up.
    QCOMPARE(focused.last(), seat);
}

// The takings reach a screen reader as a notification, without a box and
// wherever the focus is.
void TestDesktop::takingsAreAnnounced()
{
    if (QGuiApplication::platformName() == "offscreen")
        QSKIP("Qt sends accessibility events only through a bridge: tst_desktop_atspi runs this");
    QTRY_VERIFY(QAccessible::isActive());
    Kasse kasse;
    // Sold before listening starts, so that nothing said about the sale can be counted with the
    // takings.
    kasse.verkaufen("3", "4", "Anna");
    HeardEvents events;
    QCOMPARE(kasse.gesamteinnahmenAnzeigen(), "Gesamteinnahmen: 30 EUR");
    QCOMPARE(events.names(QAccessible::ObjectShow, QAccessible::Notification),
             QStringList{"Gesamteinnahmen: 30 EUR"});
    // The focus goes elsewhere and the takings stay the same, yet the second request must be
    // announced again, making two in all.
    NativeWidget(kasse.form->Edit1)->setFocus();
    QCOMPARE(kasse.gesamteinnahmenAnzeigen(), "Gesamteinnahmen: 30 EUR");
    QCOMPARE(events.names(QAccessible::ObjectShow, QAccessible::Notification).size(), 2);
}

void TestDesktop::textAtTheEndOfAField_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("boundary");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("expected");

    const std::pair<const char *, QAccessible::TextBoundaryType> boundaries[] = {
        {"character", QAccessible::CharBoundary},
        {"word", QAccessible::WordBoundary},
        {"sentence", QAccessible::SentenceBoundary},
        {"line", QAccessible::LineBoundary},
    };
    // The answer at the end is the item the end closes (none for a character);
    // one before it, the item there; past the end, nothing.
    const struct
    {
        const char *text;
        // Both arrays follow the order of the boundaries above: character, word, sentence, line.
        const char *atEnd[4];
        const char *beforeEnd[4];
    } texts[] = {
        {"12", {"", "12", "12", "12"}, {"2", "12", "12", "12"}},
        {"Anna", {"", "Anna", "Anna", "Anna"}, {"a", "Anna", "Anna", "Anna"}},
        {"Anna Schmidt", {"", "Schmidt", "Anna Schmidt", "Anna Schmidt"}, {"t", "Schmidt", "Anna Schmidt", "Anna Schmidt"}},
        {"Anna. Ben", {"", "Ben", "Ben", "Anna. Ben"}, {"n", "Ben", "Ben", "Anna. Ben"}},
        {"Anna ", {"", " ", "Anna ", "Anna "}, {" ", " ", "Anna ", "Anna "}},
        {"J\u00FCrgen \U0001F3AD", {"", "\U0001F3AD", "J\u00FCrgen \U0001F3AD", "J\u00FCrgen \U0001F3AD"},
         {"\U0001F3AD", "\U0001F3AD", "J\u00FCrgen \U0001F3AD", "J\u00FCrgen \U0001F3AD"}},
    };
    for (const auto &entry : texts) {
        const QString text = QString::fromUtf8(entry.text);
        // A reader counts characters, not UTF-16 units.
        const int length = int(text.toUcs4().size());
        for (int b = 0; b < 4; ++b) {
            const auto [name, boundary] = boundaries[b];
            QTest::addRow("%s, %s at the end", entry.text, name)
                << text << int(boundary) << length << QString::fromUtf8(entry.atEnd[b]);
            // Three characters beyond, so that it is clearly outside and not the end itself, which
            // has an answer of its own.
            QTest::addRow("%s, %s past the end", entry.text, name)
                << text << int(boundary) << length + 3 << QString();
            QTest::addRow("%s, %s before the end", entry.text, name)
                << text << int(boundary) << length - 1 << QString::fromUtf8(entry.beforeEnd[b]);
        }
    }
    // In an empty field the end is also the start, offset 0, so there is no character before it to
    // fall back on.
    QTest::addRow("empty, word at the end") << QString() << int(QAccessible::WordBoundary) << 0 << QString();
}

// Qt 6.4 looped for ever when asked for the word or sentence at the end of a
// line edit. A hang here fails the case instead of stalling the run.
void TestDesktop::textAtTheEndOfAField()
{
    QFETCH(QString, text);
    QFETCH(int, boundary);
    QFETCH(int, offset);
    QFETCH(QString, expected);
    Kasse kasse;
    NativeWidget(kasse.form->txtName)->setText(text);
    QAccessibleTextInterface *field = QAccessible::queryAccessibleInterface(NativeWidget(kasse.form->txtName))->textInterface();
    QVERIFY(field);

    struct Answer
    {
        QString text;
        int start = -1;
        int end = -1;
    };
    // Shared with the thread, which may still be running when the test gives up: the promise must
    // not vanish with this function's locals.
    auto asked = std::make_shared<std::promise<Answer>>();
    std::future<Answer> answer = asked->get_future();
    // Detached because joining a thread that loops would hang the test as well; the wait below has
    // a limit instead.
    std::thread([field, boundary, offset, asked] {
        Answer a;
        a.text = field->textAtOffset(offset, QAccessible::TextBoundaryType(boundary), &a.start, &a.end);
        asked->set_value(a);
    }).detach();
    if (answer.wait_for(std::chrono::seconds(5)) != std::future_status::ready)
        QFAIL("no answer within 5 seconds: the lookup loops");
    const Answer a = answer.get();
    QCOMPARE(a.text, expected);
    const QList<uint> characters = text.toUcs4();
    // The offsets must cut the answer out of the text, counted in characters: the word at the end
    // of "Anna Schmidt" runs from 5 to 12. Hence the slice is taken from the UCS-4 form, whose
    // elements only need another type.
    QCOMPARE(a.text, QString::fromUcs4(reinterpret_cast<const char32_t *>(characters.constData()) + a.start, a.end - a.start));
}

namespace {

// Asks the model directly, with the row first. Row and column include the fixed ones, so seat
// numbers can be used as they are.
QVariant hint(TStringGrid *grid, int row, int column, int role)
{
    return NativeWidget(grid)->model()->index(row, column).data(role);
}

// The colour the model hands to the view, not what is finally painted; pixelInside reads that.
QColor background(TStringGrid *grid, int row, int column)
{
    return hint(grid, row, column, Qt::BackgroundRole).value<QBrush>().color();
}

double luminance(QColor c)
{
    // Undoes the sRGB curve, which is a straight line near black and a power above it; the weights
    // below apply to linear light only.
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The contrast ratio of the web accessibility guidelines, the same whichever colour comes first.
// It runs from 1 for equal colours to 21 for black on white: (1 + 0.05) / (0 + 0.05).
double contrast(QColor a, QColor b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

void TestDesktop::fieldTextIsOneRun_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");

    // Eight characters, so every offset from 0 to 8 belongs to the one run from 0 to 8, the end
    // included. Offset 9 lies beyond and has no run.
    const QString name = QString::fromUtf8("Anna B\u00E4r");
    QTest::newRow("first character") << name << 0 << 0 << 8;
    QTest::newRow("inside") << name << 4 << 0 << 8;
    QTest::newRow("last character") << name << 7 << 0 << 8;
    QTest::newRow("at the end") << name << 8 << 0 << 8;
    QTest::newRow("past the end") << name << 9 << -1 << -1;
    QTest::newRow("empty field") << QString() << 0 << 0 << 0;
}

// A screen reader splits what it reads by attribute runs: an empty run at each
// character made Orca read a name without its last letter.
void TestDesktop::fieldTextIsOneRun()
{
    QFETCH(QString, text);
    QFETCH(int, offset);
    QFETCH(int, start);
    QFETCH(int, end);
    Kasse kasse;
    NativeWidget(kasse.form->txtName)->setText(text);
    QAccessibleTextInterface *field = QAccessible::queryAccessibleInterface(NativeWidget(kasse.form->txtName))->textInterface();
    QVERIFY(field);
    // No row expects -2, so a call that leaves its outputs untouched is found out.
    int runStart = -2, runEnd = -2;
    QCOMPARE(field->attributes(offset, &runStart, &runEnd), QString());
    QCOMPARE(runStart, start);
    QCOMPARE(runEnd, end);
}

void TestDesktop::seatTooltips()
{
    Kasse kasse;
    TStringGrid *grid = kasse.form->StringGrid1;
    QCOMPARE(hint(grid, 2, 5, Qt::ToolTipRole).toString(), "Reihe 2, Platz 5: 30 EUR, frei");
    QCOMPARE(hint(grid, 9, 1, Qt::ToolTipRole).toString(), "Reihe 9, Platz 1: 20 EUR, frei");
    // The same seat is asked after the sale and after the cancellation, so a tooltip made once and
    // kept would fail.
    kasse.verkaufen("15", "10", "Anna");
    QCOMPARE(hint(grid, 15, 10, Qt::ToolTipRole).toString(), "Reihe 15, Platz 10: 10 EUR, verkauft");
    kasse.stornieren("15", "10");
    QCOMPARE(hint(grid, 15, 10, Qt::ToolTipRole).toString(), "Reihe 15, Platz 10: 10 EUR, frei");
    // A fixed cell is no seat and must not claim to be one.
    QVERIFY(hint(grid, 0, 3, Qt::ToolTipRole).toString().isEmpty());
}


void TestDesktop::priceZonesAreTinted()
{
    Kasse kasse;
    TStringGrid *grid = kasse.form->StringGrid1;
    const QColor fixed = background(grid, 0, 0);
    QSet<QRgb> tints;
    for (int reihe = 1; reihe <= 18; ++reihe) {
        const QColor tint = background(grid, reihe, 4);
        // Each row is compared with the first row of its zone in another column: row 8, column 4
        // with row 7, column 9. So a zone has to have one colour both across and down.
        const QColor zoneStart = background(grid, reihe <= 6 ? 1 : reihe <= 12 ? 7 : 13, 9);
        QCOMPARE(tint, zoneStart);
        QVERIFY(tint != fixed);
        tints.insert(tint.rgb());
    }
    // The set keeps each colour once, so the 18 rows must leave exactly three, one for each zone.
    QCOMPARE(tints.size(), 3);
    for (int i = 0; i <= 18; ++i)
        QCOMPARE(background(grid, i, 0), fixed);
}

namespace {

// Takes the column first, unlike hint and background. The point lies two pixels in from the
// corner, clear of the grid's lines and of a mark in the middle.
QColor pixelInside(TStringGrid *grid, int column, int row)
{
    QTableView *view = NativeWidget(grid);
    const QImage image = view->viewport()->grab().toImage();
    const QRect cell = view->visualRect(view->model()->index(row, column));
    return image.pixelColor(cell.left() + 2, cell.top() + 2);
}

} // namespace

// The same colours as under Windows in its default scheme (tests/windows/grid.cpp):
// 15 % of each zone's hue over the white window colour.
void TestDesktop::defaultTintsAreThoseOfEveryPlatform()
{
    Kasse kasse;
    TStringGrid *grid = kasse.form->StringGrid1;
    // The expected colours hold only over white, so another base is reported here rather than as
    // three wrong tints.
    QCOMPARE(NativeWidget(grid)->palette().color(QPalette::Base), QColor(Qt::white));
    // One seat from each zone. The red of 250 here is 85 % of white's 255, which is 216.75, plus
    // 15 % of a hue whose red is about 222.
    QCOMPARE(pixelInside(grid, 4, 3), QColor(250, 227, 226));
    QCOMPARE(pixelInside(grid, 9, 8), QColor(253, 244, 218));
    QCOMPARE(pixelInside(grid, 2, 18), QColor(226, 240, 231));
}

// Read from the pixels: a fixed cell in the scheme's button colour, and a
// text in a fixed cell centred as in a normal one.
void TestDesktop::fixedCellsAreFacedAndCentred()
{
    Kasse kasse;
    TStringGrid *grid = kasse.form->StringGrid1;
    QTableView *view = NativeWidget(grid);
    const QColor face = view->palette().color(QPalette::Button);
    QCOMPARE(pixelInside(grid, 0, 5), face);
    QCOMPARE(pixelInside(grid, 6, 0), face);
    // The same text in a fixed cell and in a seat, written past the sale, so that both can be
    // measured in one picture.
    grid->SetCells(0, 5, "X");
    grid->SetCells(4, 3, "X");
    QCoreApplication::processEvents();
    const QImage image = view->viewport()->grab().toImage();
    for (const auto &[column, row] : {std::pair{0, 5}, std::pair{4, 3}}) {
        // Without the grid's lines on the right and bottom edge.
        const QRect cell = view->visualRect(view->model()->index(row, column)).adjusted(0, 0, -1, -1);
        const QColor ground = image.pixelColor(cell.left() + 2, cell.top() + 2);
        // The box around the ink starts inside out, left at the right edge and so on, and each
        // pixel unlike the ground pulls it in. With no ink at all left stays beyond right, which
        // the check after the loop catches.
        int left = cell.right(), right = cell.left(), top = cell.bottom(), bottom = cell.top();
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                if (image.pixelColor(x, y) != ground) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        QVERIFY2(left <= right, qPrintable(QStringLiteral("no mark in (%1, %2)").arg(column).arg(row)));
        // Compares sums instead of middles and so needs no halves: the result is twice the
        // distance. Ink from 20 to 27 in a cell from 10 to 39 gives 47 against 49, which is 2 and
        // means one pixel.
        const auto off = [](int low, int high, int from, int to) { return qAbs((low + high) - (from + to)); };
        // Within a pixel of the middle either way.
        QVERIFY2(off(left, right, cell.left(), cell.right()) <= 2,
                 qPrintable(QStringLiteral("(%1, %2): ink from x %3 to %4 in %5 to %6").arg(column).arg(row)
                                .arg(left).arg(right).arg(cell.left()).arg(cell.right())));
        QVERIFY2(off(top, bottom, cell.top(), cell.bottom()) <= 3,
                 qPrintable(QStringLiteral("(%1, %2): ink from y %3 to %4 in %5 to %6").arg(column).arg(row)
                                .arg(top).arg(bottom).arg(cell.top()).arg(cell.bottom())));
    }
}

namespace {

// Changes the application's palette under a known name; any other name, such as "default", returns
// it as it is.
QPalette scheme(const QString &name)
{
    QPalette palette = QApplication::palette();
    // The text colour also serves windows and buttons, and the base its alternate, so no role set
    // here keeps a colour from the old scheme.
    const auto set = [&palette](QColor window, QColor base, QColor text, QColor button, QColor mid) {
        palette.setColor(QPalette::Window, window);
        palette.setColor(QPalette::WindowText, text);
        palette.setColor(QPalette::Base, base);
        palette.setColor(QPalette::AlternateBase, base);
        palette.setColor(QPalette::Text, text);
        palette.setColor(QPalette::Button, button);
        palette.setColor(QPalette::ButtonText, text);
        palette.setColor(QPalette::Mid, mid);
        palette.setColor(QPalette::Dark, mid);
    };
    if (name == "dark")
        set("#2d2d2d", "#1e1e1e", "#eeeeee", "#353535", "#5a5a5a");
    else if (name == "darker") {
        // A dark scheme whose selection colour sits dimly on its base.
        set("#424242", "#303030", "#ffffff", "#4a4a4a", "#5e5e5e");
        // The other schemes keep the application's highlight; this one makes it dim, so a cursor
        // drawn in it alone would hardly be seen.
        palette.setColor(QPalette::Highlight, "#3a3a5a");
    } else if (name == "high contrast, black")
        set("#000000", "#000000", "#ffffff", "#000000", "#ffffff");
    else if (name == "high contrast, white")
        set("#ffffff", "#ffffff", "#000000", "#ffffff", "#000000");
    return palette;
}

// The colour of the cell's middle area that stands out most from its corner.
QColor strongestInside(const QImage &image, QRect cell, QColor ground)
{
    // Starting from the ground, whose contrast with itself is 1, a cell of one colour returns that
    // colour. The three pixels left out at each edge keep the grid's lines from being taken for a
    // mark.
    QColor strongest = ground;
    for (int y = cell.top() + 3; y < cell.bottom() - 2; ++y)
        for (int x = cell.left() + 3; x < cell.right() - 2; ++x)
            if (const QColor c = image.pixelColor(x, y); contrast(c, ground) > contrast(strongest, ground))
                strongest = c;
    return strongest;
}

} // namespace

void TestDesktop::soldSeatsStandOutInEveryScheme_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : {"default", "dark", "high contrast, black", "high contrast, white"})
        QTest::newRow(name) << QString(name);
}

// Read from the grid's own pixels: the mark of a sold seat stands out from
// its cell, a free seat shows none, the zones differ, and the tints stay
// close to the scheme's base instead of glaring in a dark window.
void TestDesktop::soldSeatsStandOutInEveryScheme()
{
    QFETCH(QString, name);
    Kasse kasse;
    TStringGrid *grid = kasse.form->StringGrid1;
    QTableView *view = NativeWidget(grid);
    // Changed while the window is open, as a desktop does.
    kasse.window()->setPalette(scheme(name));
    // Read from the view after the change, so it also depends on the new palette having reached
    // the grid.
    const QColor base = view->palette().color(QPalette::Base);
    QList<QColor> zones;
    // One row from the middle of each price zone.
    for (int reihe : {3, 9, 15}) {
        // Set directly, which shows the mark without a sale and its box.
        grid->SetCells(5, reihe, "X");
        QCoreApplication::processEvents();
        const QImage image = view->viewport()->grab().toImage();
        const QRect sold = view->visualRect(view->model()->index(reihe, 5));
        const QRect free = view->visualRect(view->model()->index(reihe, 6));
        const QColor ground = image.pixelColor(sold.left() + 2, sold.top() + 2);
        // A sold seat keeps its zone's colour: only the mark may set it apart from the free seat
        // beside it.
        QCOMPARE(image.pixelColor(free.left() + 2, free.top() + 2), ground);

        const double mark = contrast(strongestInside(image, sold, ground), ground);
        // 4.5:1 is the least contrast the accessibility guidelines ask of normal text.
        QVERIFY2(mark >= 4.5, qPrintable(QStringLiteral("row %1: the mark stands %2:1").arg(reihe).arg(mark)));
        const double nothing = contrast(strongestInside(image, free, ground), ground);
        QVERIFY2(nothing < 1.1, qPrintable(QStringLiteral("row %1: a free seat shows %2:1").arg(reihe).arg(nothing)));
        // The tint is held against the scheme's own base, so a pale tint that suits a white grid
        // fails in a dark one.
        QVERIFY2(contrast(ground, base) < 1.4, qPrintable(QStringLiteral("row %1 glares: %2 on %3")
                                                              .arg(reihe).arg(ground.name(), base.name())));
        zones << ground;
    }
    for (int i = 0; i < 3; ++i) {
        // The remainder brings the last zone back to the first, so all three pairs are compared.
        const QColor a = zones[i], b = zones[(i + 1) % 3];
        // The differences of the three channels added up: the default tints (250, 227, 226) and
        // (253, 244, 218) are 3 + 17 + 8 = 28 apart.
        const int distance = qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue());
        QVERIFY2(distance >= 18, qPrintable(QStringLiteral("%1 and %2 look alike").arg(a.name(), b.name())));
    }
}

void TestDesktop::currentSeatIsFramedInEveryScheme_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("moved");
    for (const char *name : {"default", "dark", "darker", "high contrast, black", "high contrast, white"}) {
        // The cursor where it starts, on a free seat and unselected; moved by the keyboard onto a sold one.
        QTest::newRow(qPrintable(QStringLiteral("%1, at the start").arg(name))) << QString(name) << false;
        QTest::newRow(qPrintable(QStringLiteral("%1, moved").arg(name))) << QString(name) << true;
    }
}

// Read from the grid's own pixels: the seat the cursor is on has a frame of at
// least 3:1 against its cell, unbroken along each side, as a focus indicator needs.
void TestDesktop::currentSeatIsFramedInEveryScheme()
{
    QFETCH(QString, name);
    QFETCH(bool, moved);
    Kasse kasse;
    TStringGrid *grid = kasse.form->StringGrid1;
    QTableView *view = NativeWidget(grid);
    kasse.window()->setPalette(scheme(name));
    // Column 3, row 2 is where the keys below lead, so the moved cursor has to show around a sold
    // seat's mark.
    grid->SetCells(3, 2, "X");
    kasse.window()->activateWindow();
    view->setFocus(Qt::TabFocusReason);
    // The frame shows the focus, so a picture taken before it arrives would have none.
    QVERIFY(QTest::qWaitFor([view] { return view->hasFocus(); }));
    if (moved) {
        for (Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Down})
            QTest::keyClick(view, key);
    }
    // Two steps right and one down from (1, 1) end in row 2, column 3. This settles that the right
    // cell is measured before its pixels are read.
    QCOMPARE(view->currentIndex(), moved ? view->model()->index(2, 3) : view->model()->index(1, 1));
    QCoreApplication::processEvents();

    const QImage image = view->viewport()->grab().toImage();
    // Without the grid's lines, which lie on the cell's right and bottom edge.
    const QRect cell = view->visualRect(view->currentIndex()).adjusted(0, 0, -1, -1);
    // Four pixels in from the left at half height: further in than the three lines searched for
    // the frame, and still left of a mark in the middle.
    const QColor ground = image.pixelColor(cell.left() + 4, cell.center().y());
    // Looks at three lines parallel to the edge, the outermost first. Each counts as much as its
    // weakest pixel and the best line decides, so a gap anywhere spoils a line, while the frame
    // may lie up to two pixels in. Two pixels at each end are left out for the corners.
    const auto side = [&](const char *where, QPoint from, QPoint along, QPoint inward, int length) {
        double best = 0;
        for (int depth = 0; depth < 3; ++depth) {
            // Above any possible contrast, which ends at 21, so the first pixel replaces it.
            double weakest = 1e9;
            for (int i = 2; i < length - 2; ++i) {
                const QPoint at = from + along * i + inward * depth;
                weakest = std::min(weakest, contrast(image.pixelColor(at), ground));
            }
            best = std::max(best, weakest);
        }
        // A failure leaves only the lambda, so the other sides are still measured and reported.
        QVERIFY2(best >= 3.0, qPrintable(QStringLiteral("%1 side: %2:1 against %3")
                                             .arg(where).arg(best, 0, 'f', 2).arg(ground.name())));
    };
    // Each side is given by its starting corner, the direction along it and the direction into the
    // cell.
    side("top", cell.topLeft(), {1, 0}, {0, 1}, cell.width());
    side("bottom", cell.bottomLeft(), {1, 0}, {0, -1}, cell.width());
    side("left", cell.topLeft(), {0, 1}, {1, 0}, cell.height());
    side("right", cell.topRight(), {0, 1}, {-1, 0}, cell.height());
}

void TestDesktop::gridFocusIsOneState_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("focused");
    QTest::newRow("on the grid") << "grid" << true;
    QTest::newRow("on a field") << "field" << false;
    // The grid stays its window's focus widget, which keys sent to it still reach.
    QTest::newRow("another window active") << "elsewhere" << false;
}

// The grid, its focus frame and a screen reader agree whether the grid has the focus.
void TestDesktop::gridFocusIsOneState()
{
    QFETCH(QString, where);
    QFETCH(bool, focused);
    Kasse kasse;
    TStringGrid *grid = kasse.form->StringGrid1;
    QTableView *view = NativeWidget(grid);
    kasse.window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(kasse.window()));
    view->setFocus(Qt::TabFocusReason);
    QWidget other;
    if (where == "field")
        NativeWidget(kasse.form->Edit1)->setFocus(Qt::TabFocusReason);
    if (where == "elsewhere") {
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        // The window still names the grid as its focus widget, so a grid that asked only for that
        // would wrongly call itself focused.
        QCOMPARE(kasse.window()->focusWidget(), view);
    }
    QCoreApplication::processEvents();

    QCOMPARE(grid->Focused(), focused);
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(view);
    QVERIFY(table && table->tableInterface());
    // The cursor counts the fixed row and column and the table does not: at the start (1, 1)
    // becomes (0, 0).
    QAccessibleInterface *cursor =
        table->tableInterface()->cellAt(grid->Row() - TStringGrid::FixedRows, grid->Col() - TStringGrid::FixedCols);
    QVERIFY(cursor);
    QCOMPARE(bool(cursor->state().focused), focused);
    // The table has to name the cursor's cell as its focused child exactly when the cell calls
    // itself focused.
    QCOMPARE(table->focusChild() == cursor, focused);
    const QImage image = view->viewport()->grab().toImage();
    const QRect cell = view->visualRect(view->currentIndex()).adjusted(0, 0, -1, -1);
    const QColor ground = image.pixelColor(cell.left() + 4, cell.center().y());
    // The cell's outermost pixel at half height differs from its ground only when the frame is
    // drawn.
    QCOMPARE(image.pixelColor(cell.left(), cell.center().y()) != ground, focused);
}

// Alt with a cursor key is the window's, as on Windows; without it the key moves the cursor.
void TestDesktop::gridLeavesAltKeysToTheWindow()
{
    Kasse kasse;
    TStringGrid *grid = kasse.form->StringGrid1;
    QTableView *view = NativeWidget(grid);
    view->setFocus(Qt::TabFocusReason);
    QTest::keyClick(view, Qt::Key_Down, Qt::AltModifier);
    QTest::keyClick(view, Qt::Key_Right, Qt::AltModifier);
    // Still on the first seat: neither Alt key has moved the cursor.
    QCOMPARE(std::pair(grid->Col(), grid->Row()), std::pair(1, 1));
    QTest::keyClick(view, Qt::Key_Down, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(std::pair(grid->Col(), grid->Row()), std::pair(2, 2));
    // Ctrl+Down moved to row 2 without a range; Shift+Right then held column 1 and went on to
    // column 2, so the range is columns 1 to 2 of row 2.
    QCOMPARE(*grid->Selection(), (TGridRect{1, 2, 2, 2}));
}

void TestDesktop::wholeSaleByKeyboard()
{
    Kasse kasse;
    QApplication::setActiveWindow(kasse.window());
    QVERIFY(QTest::qWaitForWindowActive(kasse.window()));
    // Both helpers ask for the focused widget afresh with each call, so text lands where Tab
    // really led and a changed tab order breaks the sale.
    const auto typeHere = [](const QString &text) { QTest::keyClicks(QApplication::focusWidget(), text); };
    const auto key = [](Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); };

    QCOMPARE(QApplication::focusWidget(), NativeWidget(kasse.form->StringGrid1));
    key(Qt::Key_Tab); // the sale button
    key(Qt::Key_Tab);
    typeHere("5");
    key(Qt::Key_Tab);
    typeHere("6");
    key(Qt::Key_Tab);
    typeHere("Kai");
    // Handed over before Return is pressed, because the box opens within that key press, which
    // does not come back until the box is closed.
    kasse.boxes.answer([](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Return); });
    // Pressed in the name field, not on the button: Return there has to start the sale.
    key(Qt::Key_Return);

    QCOMPARE(kasse.boxes.takeTexts(), QStringList{texte::verkauft30});
    QCOMPARE(qs(kasse.form->StringGrid1->Cells(6, 5)), "X");
    // Seat first, then row, both from 0: seat 6 in row 5.
    QCOMPARE(qs(besitzer[5][4]), QString("Kai"));
}

void TestDesktop::iconAndVersion()
{
    Kasse kasse;
    const QIcon icon = QApplication::windowIcon();
    QVERIFY(!icon.isNull());
    // Each size must be there as such, for an icon with fewer of them would be scaled and look
    // blurred.
    for (int size : {16, 22, 24, 32, 48, 64})
        QVERIFY2(icon.availableSizes().contains(QSize(size, size)), qPrintable(QString::number(size)));
    // Equal cache keys mean the same icon, so the window uses the program's and has no other of
    // its own.
    QCOMPARE(kasse.window()->windowIcon().cacheKey(), icon.cacheKey());
    QCOMPARE(QCoreApplication::applicationVersion(), PROJECT_VERSION);
}

void TestDesktop::qtTextsAreGerman()
{
    Kasse kasse;
    // The caller owns the menu Qt makes here, hence the unique_ptr.
    std::unique_ptr<QMenu> menu(NativeWidget(kasse.form->Edit1)->createStandardContextMenu());
    QStringList texts;
    for (QAction *action : menu->actions())
        texts << action->text().section(u'\t', 0, 0);
    QVERIFY2(texts.contains("&Kopieren") && texts.contains("Einf&ügen"), qPrintable(texts.join(", ")));
}

KASSE_TEST_MAIN(TestDesktop)
#include <tst_desktop.moc>
