#include "kasse.h"

#include <QAccessible>
#include <QMenu>

class TestDesktop : public QObject
{
    Q_OBJECT

private slots:
    void fieldsAndGroupsAreNamed_data();
    void fieldsAndGroupsAreNamed();
    void seatCellsSayWhatTheyAre_data();
    void seatCellsSayWhatTheyAre();
    void seatTooltips();
    void priceZonesAreTinted();
    void soldSeatsStandOutInEveryScheme_data();
    void soldSeatsStandOutInEveryScheme();
    void currentSeatIsFramedInEveryScheme_data();
    void currentSeatIsFramedInEveryScheme();
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
    void enterPressesTheGroupsButton_data();
    void enterPressesTheGroupsButton();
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
    QTest::newRow("seat plan") << "StringGrid1" << "" << "Sitzplätze";
}

void TestDesktop::fieldsAndGroupsAreNamed()
{
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(QString, group);
    Kasse kasse;

    auto *widget = kasse.form->findChild<QWidget *>(control);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), name);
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
    if (verkauft)
        kasse.verkaufen(QString::number(reihe), QString::number(platz), "Anna");

    QAccessibleInterface *grid = QAccessible::queryAccessibleInterface(kasse.form->StringGrid1);
    QVERIFY(grid && grid->tableInterface());
    QAccessibleInterface *cell = grid->tableInterface()->cellAt(reihe, platz);
    QVERIFY(cell);
    QCOMPARE(cell->text(QAccessible::Name), text);
    QCOMPARE(qs(kasse.form->StringGrid1->Cells(platz, reihe)), verkauft ? "X" : "");

    // Fixed cells stay empty and say nothing.
    QCOMPARE(grid->tableInterface()->cellAt(0, platz)->text(QAccessible::Name), "");
    QCOMPARE(grid->tableInterface()->cellAt(reihe, 0)->text(QAccessible::Name), "");
}

namespace {

QVariant hint(TStringGrid *grid, int row, int column, int role)
{
    return grid->model()->index(row, column).data(role);
}

QColor background(TStringGrid *grid, int row, int column)
{
    return hint(grid, row, column, Qt::BackgroundRole).value<QBrush>().color();
}

double luminance(QColor c)
{
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(QColor a, QColor b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

void TestDesktop::seatTooltips()
{
    Kasse kasse;
    TStringGrid *grid = kasse.form->StringGrid1;
    QCOMPARE(hint(grid, 2, 5, Qt::ToolTipRole).toString(), "Reihe 2, Platz 5: 30 EUR, frei");
    QCOMPARE(hint(grid, 9, 1, Qt::ToolTipRole).toString(), "Reihe 9, Platz 1: 20 EUR, frei");
    kasse.verkaufen("15", "10", "Anna");
    QCOMPARE(hint(grid, 15, 10, Qt::ToolTipRole).toString(), "Reihe 15, Platz 10: 10 EUR, verkauft");
    kasse.stornieren("15", "10");
    QCOMPARE(hint(grid, 15, 10, Qt::ToolTipRole).toString(), "Reihe 15, Platz 10: 10 EUR, frei");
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
        const QColor zoneStart = background(grid, reihe <= 6 ? 1 : reihe <= 12 ? 7 : 13, 9);
        QCOMPARE(tint, zoneStart);
        QVERIFY(tint != fixed);
        tints.insert(tint.rgb());
    }
    QCOMPARE(tints.size(), 3);
    for (int i = 0; i <= 18; ++i)
        QCOMPARE(background(grid, i, 0), fixed);
}

namespace {

QPalette scheme(const QString &name)
{
    QPalette palette = QApplication::palette();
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
    // Changed while the window is open, as a desktop does.
    kasse.form->setPalette(scheme(name));
    const QColor base = grid->palette().color(QPalette::Base);
    QList<QColor> zones;
    for (int reihe : {3, 9, 15}) {
        grid->SetCells(5, reihe, "X");
        QCoreApplication::processEvents();
        const QImage image = grid->viewport()->grab().toImage();
        const QRect sold = grid->visualRect(grid->model()->index(reihe, 5));
        const QRect free = grid->visualRect(grid->model()->index(reihe, 6));
        const QColor ground = image.pixelColor(sold.left() + 2, sold.top() + 2);
        QCOMPARE(image.pixelColor(free.left() + 2, free.top() + 2), ground);

        const double mark = contrast(strongestInside(image, sold, ground), ground);
        QVERIFY2(mark >= 4.5, qPrintable(QStringLiteral("row %1: the mark stands %2:1").arg(reihe).arg(mark)));
        const double nothing = contrast(strongestInside(image, free, ground), ground);
        QVERIFY2(nothing < 1.1, qPrintable(QStringLiteral("row %1: a free seat shows %2:1").arg(reihe).arg(nothing)));
        QVERIFY2(contrast(ground, base) < 1.4, qPrintable(QStringLiteral("row %1 glares: %2 on %3")
                                                              .arg(reihe).arg(ground.name(), base.name())));
        zones << ground;
    }
    for (int i = 0; i < 3; ++i) {
        const QColor a = zones[i], b = zones[(i + 1) % 3];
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
    kasse.form->setPalette(scheme(name));
    grid->SetCells(3, 2, "X");
    kasse.form->activateWindow();
    grid->setFocus(Qt::TabFocusReason);
    QVERIFY(QTest::qWaitFor([grid] { return grid->hasFocus(); }));
    if (moved) {
        for (Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Down})
            QTest::keyClick(grid, key);
    }
    QCOMPARE(grid->currentIndex(), moved ? grid->model()->index(2, 3) : grid->model()->index(1, 1));
    QCoreApplication::processEvents();

    const QImage image = grid->viewport()->grab().toImage();
    // Without the grid's lines, which lie on the cell's right and bottom edge.
    const QRect cell = grid->visualRect(grid->currentIndex()).adjusted(0, 0, -1, -1);
    const QColor ground = image.pixelColor(cell.left() + 4, cell.center().y());
    const auto side = [&](const char *where, QPoint from, QPoint along, QPoint inward, int length) {
        double best = 0;
        for (int depth = 0; depth < 3; ++depth) {
            double weakest = 1e9;
            for (int i = 2; i < length - 2; ++i) {
                const QPoint at = from + along * i + inward * depth;
                weakest = std::min(weakest, contrast(image.pixelColor(at), ground));
            }
            best = std::max(best, weakest);
        }
        QVERIFY2(best >= 3.0, qPrintable(QStringLiteral("%1 side: %2:1 against %3")
                                             .arg(where).arg(best, 0, 'f', 2).arg(ground.name())));
    };
    side("top", cell.topLeft(), {1, 0}, {0, 1}, cell.width());
    side("bottom", cell.bottomLeft(), {1, 0}, {0, -1}, cell.width());
    side("left", cell.topLeft(), {0, 1}, {1, 0}, cell.height());
    side("right", cell.topRight(), {0, 1}, {-1, 0}, cell.height());
}

void TestDesktop::enterPressesTheGroupsButton_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("meldung");

    QTest::newRow("row to sell") << "Edit1" << texte::verkauft20;
    QTest::newRow("seat to sell") << "Edit2" << texte::verkauft20;
    QTest::newRow("buyer") << "txtName" << texte::verkauft20;
    QTest::newRow("row to cancel") << "Edit6" << texte::nochNichtVerkauft;
    QTest::newRow("seat to cancel") << "Edit7" << texte::nochNichtVerkauft;
    QTest::newRow("row to look up") << "Edit3" << texte::nochNichtVerkauft;
    QTest::newRow("seat to look up") << "Edit4" << texte::nochNichtVerkauft;
}

namespace {

// Row 8, seat 2 in the fields of all three groups.
void fillEveryGroup(Kasse &kasse)
{
    for (TEdit *edit : {kasse.form->Edit1, kasse.form->Edit3, kasse.form->Edit6})
        Kasse::enter(edit, "8");
    for (TEdit *edit : {kasse.form->Edit2, kasse.form->Edit4, kasse.form->Edit7})
        Kasse::enter(edit, "2");
}

} // namespace

void TestDesktop::enterPressesTheGroupsButton()
{
    QFETCH(QString, field);
    QFETCH(QString, meldung);
    Kasse kasse;
    fillEveryGroup(kasse);

    QTest::keyClick(kasse.form->findChild<TEdit *>(field), Qt::Key_Return);
    QCOMPARE(kasse.boxes.takeTexts(), QStringList{meldung});
}

void TestDesktop::enterPressesTheFocusedButton_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("meldung");

    const QList<std::pair<const char *, const char *>> buttons = {
        {"cmdPlatzVerkaufen", texte::verkauft20},
        {"cmdPlatzStornieren", texte::nochNichtVerkauft},
        {"cmdBesitzerAnzeigen", texte::nochNichtVerkauft},
        {"cmdNeueVorstellung", texte::frage},
        {"cmdGesamteinnahmenAnzeigen", ""},
    };
    for (const auto &[button, meldung] : buttons) {
        QTest::newRow(qPrintable(QStringLiteral("%1, Enter").arg(button))) << button << int(Qt::Key_Return) << meldung;
        QTest::newRow(qPrintable(QStringLiteral("%1, keypad Enter").arg(button))) << button << int(Qt::Key_Enter) << meldung;
        QTest::newRow(qPrintable(QStringLiteral("%1, Space").arg(button))) << button << int(Qt::Key_Space) << meldung;
    }
}

void TestDesktop::enterPressesTheFocusedButton()
{
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(QString, meldung);
    Kasse kasse;
    fillEveryGroup(kasse);
    QApplication::setActiveWindow(kasse.form);
    QVERIFY(QTest::qWaitForWindowActive(kasse.form));
    auto *target = kasse.form->findChild<TButton *>(button);
    target->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), target);
    if (button == "cmdNeueVorstellung")
        kasse.boxes.press(QMessageBox::No);

    const Qt::KeyboardModifiers modifiers = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    QTest::keyClick(target, Qt::Key(key), modifiers);
    if (meldung.isEmpty())
        QCOMPARE(kasse.form->lblGesamteinnahmen->text(), QString(texte::einnahmenVor) + "0" + texte::einnahmenNach);
    else
        QCOMPARE(kasse.boxes.takeTexts(), QStringList{meldung});
}

void TestDesktop::wholeSaleByKeyboard()
{
    Kasse kasse;
    QApplication::setActiveWindow(kasse.form);
    QVERIFY(QTest::qWaitForWindowActive(kasse.form));
    const auto typeHere = [](const QString &text) { QTest::keyClicks(QApplication::focusWidget(), text); };
    const auto key = [](Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); };

    QCOMPARE(QApplication::focusWidget(), kasse.form->StringGrid1);
    key(Qt::Key_Tab); // the sale button
    key(Qt::Key_Tab);
    typeHere("5");
    key(Qt::Key_Tab);
    typeHere("6");
    key(Qt::Key_Tab);
    typeHere("Kai");
    kasse.boxes.answer([](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Return); });
    key(Qt::Key_Return);

    QCOMPARE(kasse.boxes.takeTexts(), QStringList{texte::verkauft30});
    QCOMPARE(qs(kasse.form->StringGrid1->Cells(6, 5)), "X");
    QCOMPARE(qs(besitzer[5][4]), QString("Kai"));
}

void TestDesktop::iconAndVersion()
{
    Kasse kasse;
    const QIcon icon = QApplication::windowIcon();
    QVERIFY(!icon.isNull());
    for (int size : {16, 22, 24, 32, 48, 64})
        QVERIFY2(icon.availableSizes().contains(QSize(size, size)), qPrintable(QString::number(size)));
    QCOMPARE(kasse.form->windowIcon().cacheKey(), icon.cacheKey());
    QCOMPARE(QCoreApplication::applicationVersion(), PROJECT_VERSION);
}

void TestDesktop::qtTextsAreGerman()
{
    Kasse kasse;
    std::unique_ptr<QMenu> menu(kasse.form->Edit1->createStandardContextMenu());
    QStringList texts;
    for (QAction *action : menu->actions())
        texts << action->text().section(u'\t', 0, 0);
    QVERIFY2(texts.contains("&Kopieren") && texts.contains("Einf&ügen"), qPrintable(texts.join(", ")));
}

KASSE_TEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
