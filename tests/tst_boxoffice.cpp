#include "kasse.h"

#include <QAccessible>
#include <QFile>

class TestBoxOffice : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void saleAndCancellationByZone_data();
    void saleAndCancellationByZone();
    void saleShowsOneBoxAndMarksTheSeat();
    void soldSeatIsRefused();
    void freeSeatIsRefused_data();
    void freeSeatIsRefused();
    void seatsThatDoNotExistAreRefused_data();
    void seatsThatDoNotExistAreRefused();
    void conversionErrorsChangeNothing_data();
    void conversionErrorsChangeNothing();

    void takingsFollowSalesAndCancellations();
    void takingsLabelIsWrittenOnlyOnRequest();
    void resellingAfterCancellation();
    void everySeatSoldAndCancelledLeavesZero();

    void ownerNamesComeBackAsTyped_data();
    void ownerNamesComeBackAsTyped();
    void ownerNameIsNotMarkup();

    void newPerformanceNo();
    void newPerformanceYes();
    void newPerformanceWithNothingSold();
    void seatSoldWhileQuestionIsOpen();
    void oneQuestionAtATime();
    void thousandsOfClicksOnTheOpenQuestion();

    void noCommandRunsInsideAModalBox_data();
    void noCommandRunsInsideAModalBox();

private:
    void sell(Kasse &kasse, int reihe, int platz, const QString &name = QStringLiteral("Anna"));
};

namespace {

const QString nochNichtVerkauft = texte::nochNichtVerkauft;
const QString bereitsVerkauft = texte::bereitsVerkauft;
const QString falscheReihe = texte::falscheReihe;
const QString falscherPlatz = texte::falscherPlatz;
const QString frage = texte::frage;


} // namespace

void TestBoxOffice::cleanup()
{
    QTRY_VERIFY(!QApplication::activeModalWidget());
}

void TestBoxOffice::sell(Kasse &kasse, int reihe, int platz, const QString &name)
{
    const QStringList texts = kasse.verkaufen(QString::number(reihe), QString::number(platz), name);
    QCOMPARE(texts.size(), 1);
    QVERIFY2(texts.first().startsWith("Karte eingebucht."), qPrintable(texts.first()));
}

void TestBoxOffice::saleAndCancellationByZone_data()
{
    QTest::addColumn<int>("reihe");
    QTest::addColumn<int>("preis");

    QTest::newRow("row 1 is zone 1") << 1 << 30;
    QTest::newRow("row 6 is zone 1") << 6 << 30;
    QTest::newRow("row 7 is zone 2") << 7 << 20;
    QTest::newRow("row 12 is zone 2") << 12 << 20;
    QTest::newRow("row 13 is zone 3") << 13 << 10;
    QTest::newRow("row 18 is zone 3") << 18 << 10;
}

void TestBoxOffice::saleAndCancellationByZone()
{
    QFETCH(int, reihe);
    QFETCH(int, preis);
    Kasse kasse;

    QCOMPARE(kasse.verkaufen(QString::number(reihe), "4", "Anna"),
             QStringList{verkauftFuer(preis)});
    QCOMPARE(gesamteinnahmen, preis);
    QCOMPARE(qs(kasse.form->StringGrid1->Cells(4, reihe)), "X");

    QCOMPARE(kasse.stornieren(QString::number(reihe), "4"),
             QStringList{storniertFuer(preis)});
    QCOMPARE(gesamteinnahmen, 0);
    QCOMPARE(qs(kasse.form->StringGrid1->Cells(4, reihe)), "");
}

void TestBoxOffice::saleShowsOneBoxAndMarksTheSeat()
{
    Kasse kasse;
    QString cellWhileBoxOpen;
    int takingsWhileBoxOpen = -1;
    kasse.boxes.answer([&](QMessageBox *box) {
        // Charged and marked only once the price message is closed.
        cellWhileBoxOpen = qs(kasse.form->StringGrid1->Cells(3, 2));
        takingsWhileBoxOpen = gesamteinnahmen;
        BoxWatcher::click(box, QMessageBox::Ok);
    });
    kasse.enter(kasse.form->Edit1, "2");
    kasse.enter(kasse.form->Edit2, "3");
    kasse.enter(kasse.form->txtName, "Anna");
    Kasse::click(kasse.form->cmdPlatzVerkaufen);

    QCOMPARE(kasse.boxes.seen.size(), 1);
    const BoxWatcher::Box box = kasse.boxes.seen.first();
    QCOMPARE(box.text, texte::verkauft30);
    QCOMPARE(box.title, qs(Application->Title()));
    QCOMPARE(box.icon, QMessageBox::NoIcon);
    QCOMPARE(box.buttons, QStringList{"OK"});
    QVERIFY(box.blocksMainWindow);
    QCOMPARE(box.transientParent, kasse.form->windowHandle());

    QCOMPARE(cellWhileBoxOpen, "");
    QCOMPARE(takingsWhileBoxOpen, 0);
    QCOMPARE(kasse.stand().zellen.count("X"), 1);
    QCOMPARE(qs(kasse.form->StringGrid1->Cells(3, 2)), "X");
    QCOMPARE(qs(besitzer[2][1]), QString("Anna"));
    QCOMPARE(gesamteinnahmen, 30);
}

void TestBoxOffice::soldSeatIsRefused()
{
    Kasse kasse;
    sell(kasse, 5, 5, "Anna");
    const Kasse::Stand before = kasse.stand();

    QCOMPARE(kasse.verkaufen("5", "5", "Bernd"), QStringList{bereitsVerkauft});
    QCOMPARE(kasse.stand(), before);
    QCOMPARE(kasse.besitzerAnzeigen("5", "5"), QStringList{texte::gehoert + QString("Anna")});
}

void TestBoxOffice::freeSeatIsRefused_data()
{
    QTest::addColumn<bool>("stornieren");
    QTest::addColumn<bool>("vorherVerkauft");

    QTest::newRow("cancel a free seat") << true << false;
    QTest::newRow("cancel a cancelled seat") << true << true;
    QTest::newRow("owner of a free seat") << false << false;
    QTest::newRow("owner of a cancelled seat") << false << true;
}

void TestBoxOffice::freeSeatIsRefused()
{
    QFETCH(bool, stornieren);
    QFETCH(bool, vorherVerkauft);
    Kasse kasse;
    if (vorherVerkauft) {
        sell(kasse, 9, 2);
        QCOMPARE(kasse.stornieren("9", "2").size(), 1);
    }
    const Kasse::Stand before = kasse.stand();

    const QStringList texts = stornieren ? kasse.stornieren("9", "2") : kasse.besitzerAnzeigen("9", "2");
    QCOMPARE(texts, QStringList{nochNichtVerkauft});
    QCOMPARE(kasse.stand(), before);
}

void TestBoxOffice::seatsThatDoNotExistAreRefused_data()
{
    QTest::addColumn<QString>("reihe");
    QTest::addColumn<QString>("platz");
    QTest::addColumn<QString>("meldung");

    QTest::newRow("row 0") << "0" << "1" << falscheReihe;
    QTest::newRow("row -1") << "-1" << "1" << falscheReihe;
    QTest::newRow("row 19") << "19" << "1" << falscheReihe;
    QTest::newRow("row 2147483647") << "2147483647" << "1" << falscheReihe;
    QTest::newRow("row -2147483648") << "-2147483648" << "1" << falscheReihe;
    QTest::newRow("row $13 is 19") << "$13" << "1" << falscheReihe;
    QTest::newRow("row $FFFFFFFF is -1") << "$FFFFFFFF" << "1" << falscheReihe;
    QTest::newRow("seat 0") << "1" << "0" << falscherPlatz;
    QTest::newRow("seat -1") << "18" << "-1" << falscherPlatz;
    QTest::newRow("seat 11") << "1" << "11" << falscherPlatz;
    QTest::newRow("seat 2147483647") << "1" << "2147483647" << falscherPlatz;
    QTest::newRow("seat 0xB is 11") << "1" << "0xB" << falscherPlatz;
    QTest::newRow("row tested first") << "19" << "11" << falscheReihe;
}

void TestBoxOffice::seatsThatDoNotExistAreRefused()
{
    QFETCH(QString, reihe);
    QFETCH(QString, platz);
    QFETCH(QString, meldung);
    Kasse kasse;
    sell(kasse, 1, 1);
    const Kasse::Stand before = kasse.stand();

    QCOMPARE(kasse.verkaufen(reihe, platz, "Eve"), QStringList{meldung});
    QCOMPARE(kasse.stornieren(reihe, platz), QStringList{meldung});
    QCOMPARE(kasse.besitzerAnzeigen(reihe, platz), QStringList{meldung});
    QCOMPARE(kasse.stand(), before);
}

void TestBoxOffice::conversionErrorsChangeNothing_data()
{
    QTest::addColumn<QString>("reihe");
    QTest::addColumn<QString>("platz");
    QTest::addColumn<QString>("meldung");

    QTest::newRow("all empty") << "" << "" << keinInteger("");
    QTest::newRow("row letters") << "abc" << "3" << keinInteger("abc");
    QTest::newRow("row bad, seat bad too") << "x" << "y" << keinInteger("x");
    QTest::newRow("row good, seat letters") << "3" << "drei" << keinInteger("drei");
    QTest::newRow("row good, seat empty") << "3" << "" << keinInteger("");
    QTest::newRow("trailing space") << "3 " << "3" << keinInteger("3 ");
    QTest::newRow("overflow") << "99999999999" << "3" << keinInteger("99999999999");
}

void TestBoxOffice::conversionErrorsChangeNothing()
{
    QFETCH(QString, reihe);
    QFETCH(QString, platz);
    QFETCH(QString, meldung);
    Kasse kasse;
    sell(kasse, 3, 3);
    const Kasse::Stand before = kasse.stand();

    for (const QStringList &texts : {kasse.verkaufen(reihe, platz, "Eve"), kasse.stornieren(reihe, platz),
                                     kasse.besitzerAnzeigen(reihe, platz)}) {
        QCOMPARE(texts, QStringList{meldung});
    }
    QCOMPARE(kasse.stand(), before);
    QVERIFY(kasse.form->isVisible());
}

void TestBoxOffice::takingsFollowSalesAndCancellations()
{
    Kasse kasse;
    QCOMPARE(kasse.gesamteinnahmenAnzeigen(), "Gesamteinnahmen: 0 EUR");
    sell(kasse, 1, 1);
    sell(kasse, 7, 1);
    sell(kasse, 13, 1);
    QCOMPARE(kasse.gesamteinnahmenAnzeigen(), "Gesamteinnahmen: 60 EUR");
    QCOMPARE(kasse.gesamteinnahmenAnzeigen(), "Gesamteinnahmen: 60 EUR");
    QCOMPARE(kasse.stornieren("7", "1").size(), 1);
    QCOMPARE(kasse.gesamteinnahmenAnzeigen(), "Gesamteinnahmen: 40 EUR");

    // The label starts at x 260 and grows to show the whole text.
    QLabel *label = NativeWidget(kasse.form->lblGesamteinnahmen);
    QCOMPARE(label->x(), 260);
    QCOMPARE(label->y(), 458);
    QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(label->text()));
}

void TestBoxOffice::takingsLabelIsWrittenOnlyOnRequest()
{
    Kasse kasse;
    QCOMPARE(kasse.gesamteinnahmenAnzeigen(), "Gesamteinnahmen: 0 EUR");
    sell(kasse, 2, 2);
    QCOMPARE(qs(kasse.form->lblGesamteinnahmen->Caption()), "Gesamteinnahmen: 0 EUR");
    QCOMPARE(kasse.gesamteinnahmenAnzeigen(), "Gesamteinnahmen: 30 EUR");
    QCOMPARE(kasse.stornieren("2", "2").size(), 1);
    QCOMPARE(qs(kasse.form->lblGesamteinnahmen->Caption()), "Gesamteinnahmen: 30 EUR");
    sell(kasse, 8, 8);
    kasse.neueVorstellung(QMessageBox::Yes);
    QCOMPARE(qs(kasse.form->lblGesamteinnahmen->Caption()), "Gesamteinnahmen: 30 EUR");
    QCOMPARE(kasse.gesamteinnahmenAnzeigen(), "Gesamteinnahmen: 0 EUR");
}

void TestBoxOffice::resellingAfterCancellation()
{
    Kasse kasse;
    sell(kasse, 10, 6, "Anna");
    QCOMPARE(kasse.stornieren("10", "6").size(), 1);
    QCOMPARE(qs(besitzer[5][9]), QString("Anna")); // kept, but no longer shown
    sell(kasse, 10, 6, "Bernd");
    QCOMPARE(gesamteinnahmen, 20);
    QCOMPARE(kasse.besitzerAnzeigen("10", "6"), QStringList{texte::gehoert + QString("Bernd")});
}

void TestBoxOffice::everySeatSoldAndCancelledLeavesZero()
{
    Kasse kasse;
    int erwartet = 0;
    for (int reihe = 1; reihe <= 18; ++reihe) {
        for (int platz = 1; platz <= 10; ++platz) {
            sell(kasse, reihe, platz, QStringLiteral("R%1P%2").arg(reihe).arg(platz));
            erwartet += reihe <= 6 ? 30 : reihe <= 12 ? 20 : 10;
        }
    }
    QCOMPARE(gesamteinnahmen, erwartet);
    QCOMPARE(kasse.stand().zellen.count("X"), 180);
    QCOMPARE(kasse.besitzerAnzeigen("18", "10"), QStringList{texte::gehoert + QString("R18P10")});

    for (int reihe = 1; reihe <= 18; ++reihe)
        for (int platz = 1; platz <= 10; ++platz)
            QCOMPARE(kasse.stornieren(QString::number(reihe), QString::number(platz)).size(), 1);
    QCOMPARE(gesamteinnahmen, 0);
    QCOMPARE(kasse.stand().zellen.count("X"), 0);
    QCOMPARE(kasse.gesamteinnahmenAnzeigen(), "Gesamteinnahmen: 0 EUR");
}

void TestBoxOffice::ownerNamesComeBackAsTyped_data()
{
    QTest::addColumn<QString>("name");

    QTest::newRow("plain") << QStringLiteral("Anna Schmidt");
    QTest::newRow("empty") << QString();
    QTest::newRow("umlauts and sharp s") << QStringLiteral("Jürgen Größe");
    QTest::newRow("Polish") << QStringLiteral("Łucja Wąż");
    QTest::newRow("Greek") << QStringLiteral("Αθηνά Παππά");
    QTest::newRow("CJK") << QStringLiteral("山田太郎");
    QTest::newRow("emoji") << QStringLiteral("Theo 🎭🎟️");
    QTest::newRow("100000 characters") << QString(100000, u'ä');
}

void TestBoxOffice::ownerNamesComeBackAsTyped()
{
    QFETCH(QString, name);
    Kasse kasse;
    sell(kasse, 4, 7, name);
    QCOMPARE(qs(besitzer[6][3]), name);
    QCOMPARE(kasse.besitzerAnzeigen("4", "7"), QStringList{boxText(texte::gehoert + name)});
}

void TestBoxOffice::ownerNameIsNotMarkup()
{
    Kasse kasse;
    sell(kasse, 1, 2, "<b>Bold</b> &amp;");
    kasse.besitzerAnzeigen("1", "2");
    QMessageBox *shown = nullptr;
    kasse.boxes.answer([&](QMessageBox *box) {
        QCOMPARE(box->textFormat(), Qt::PlainText);
        shown = box;
        BoxWatcher::click(box, QMessageBox::Ok);
    });
    QCOMPARE(kasse.besitzerAnzeigen("1", "2"), QStringList{texte::gehoert + QString("<b>Bold</b> &amp;")});
    QVERIFY(shown);
}

void TestBoxOffice::newPerformanceNo()
{
    Kasse kasse;
    sell(kasse, 1, 1, "Anna");
    sell(kasse, 18, 10, "Bernd");
    const Kasse::Stand before = kasse.stand();

    QCOMPARE(kasse.neueVorstellung(QMessageBox::No), QStringList{frage});
    QCOMPARE(kasse.stand(), before);
}

void TestBoxOffice::newPerformanceYes()
{
    Kasse kasse;
    sell(kasse, 1, 1, "Anna");
    sell(kasse, 12, 5, "Bernd");
    sell(kasse, 18, 10, "Clara");
    kasse.gesamteinnahmenAnzeigen();

    QCOMPARE(kasse.neueVorstellung(QMessageBox::Yes), QStringList{frage});
    const Kasse::Stand stand = kasse.stand();
    QVERIFY(std::all_of(stand.zellen.cbegin(), stand.zellen.cend(), [](const QString &c) { return c.isEmpty(); }));
    QVERIFY(std::all_of(stand.namen.cbegin(), stand.namen.cend(), [](const QByteArray &n) { return n.isEmpty(); }));
    QCOMPARE(gesamteinnahmen, 0);
    for (int reihe = 1; reihe <= 18; ++reihe)
        for (int platz = 1; platz <= 10; ++platz)
            QCOMPARE(kasse.besitzerAnzeigen(QString::number(reihe), QString::number(platz)), QStringList{nochNichtVerkauft});
    QCOMPARE(qs(kasse.form->lblGesamteinnahmen->Caption()), "Gesamteinnahmen: 60 EUR");
    QCOMPARE(kasse.gesamteinnahmenAnzeigen(), "Gesamteinnahmen: 0 EUR");
}

void TestBoxOffice::newPerformanceWithNothingSold()
{
    Kasse kasse;
    const Kasse::Stand before = kasse.stand();
    QCOMPARE(kasse.neueVorstellung(QMessageBox::Yes), QStringList{frage});
    QCOMPARE(kasse.stand(), before);
}

void TestBoxOffice::seatSoldWhileQuestionIsOpen()
{
    Kasse kasse;
    QStringList whileOpen;
    kasse.boxes.answer([&](QMessageBox *question) {
        // The question blocks no window: a sale goes through at once.
        QCOMPARE(kasse.boxes.takeTexts(), QStringList{frage});
        sell(kasse, 7, 7, "Dora");
        whileOpen << qs(kasse.form->StringGrid1->Cells(7, 7)) << QString::number(gesamteinnahmen);
        BoxWatcher::click(question, QMessageBox::Yes);
    });
    Kasse::click(kasse.form->cmdNeueVorstellung);

    QCOMPARE(whileOpen, (QStringList{"X", "20"}));
    QCOMPARE(qs(kasse.form->StringGrid1->Cells(7, 7)), "");
    QCOMPARE(qs(besitzer[6][6]), QString());
    QCOMPARE(gesamteinnahmen, 0);
}

// Clicked again while its question is open, "neue Vorstellung" asks nothing
// new: the open question comes to the front, and its answer counts at once.
void TestBoxOffice::oneQuestionAtATime()
{
    Kasse kasse;
    sell(kasse, 1, 1, "Anna");
    QStringList whileOpen;
    bool cameToTheFront = false;
    kasse.boxes.answer([&](QMessageBox *question) {
        QApplication::setActiveWindow(kasse.form);
        Kasse::click(kasse.form->cmdNeueVorstellung);
        // A Wayland compositor gives the focus only on its own terms.
        cameToTheFront = QGuiApplication::platformName() == "wayland"
            || QTest::qWaitFor([&] { return QApplication::activeWindow() == question; });
        whileOpen = kasse.boxes.takeTexts();
        BoxWatcher::click(question, QMessageBox::Yes);
    });
    Kasse::click(kasse.form->cmdNeueVorstellung);

    QVERIFY(cameToTheFront);
    QCOMPARE(whileOpen, QStringList{frage});
    QVERIFY(kasse.boxes.takeTexts().isEmpty());
    QCOMPARE(gesamteinnahmen, 0);
    QCOMPARE(kasse.stand().zellen.count("X"), 0);

    // What comes after the answer stays: no second question is left to clear it.
    sell(kasse, 2, 2, "Bernd");
    QCOMPARE(gesamteinnahmen, 30);
    QCOMPARE(kasse.besitzerAnzeigen("2", "2"), QStringList{texte::gehoert + QString("Bernd")});
}

namespace {

#if defined(__SANITIZE_ADDRESS__)
#define KASSE_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KASSE_UNDER_ASAN 1
#endif
#endif

qint64 residentKilobytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return statm.readAll().split(' ').value(1).toLongLong() * 4;
}

} // namespace

void TestBoxOffice::thousandsOfClicksOnTheOpenQuestion()
{
    Kasse kasse;
    sell(kasse, 4, 4, "Anna");
    const Kasse::Stand before = kasse.stand();
    qint64 afterFirst = 0, afterAll = 0;
    kasse.boxes.answer([&](QMessageBox *question) {
        for (int i = 0; i < 3000; ++i) {
            Kasse::click(kasse.form->cmdNeueVorstellung);
            if (i == 499)
                afterFirst = residentKilobytes();
        }
        afterAll = residentKilobytes();
        BoxWatcher::click(question, QMessageBox::No);
    });
    Kasse::click(kasse.form->cmdNeueVorstellung);

    QCOMPARE(kasse.boxes.takeTexts(), QStringList{frage});
    QCOMPARE(kasse.stand(), before);
#ifndef KASSE_UNDER_ASAN
    // AddressSanitizer keeps freed memory in quarantine; LeakSanitizer checks leaks there.
    QVERIFY2(afterAll - afterFirst < 2048, qPrintable(QStringLiteral("%1 kB more").arg(afterAll - afterFirst)));
#endif
}

namespace {

// What a screen reader's "Press" does (AT-SPI's DoAction): the button's
// accessible press action, which clicks it when the press ends.
void pressAccessibly(QAbstractButton *button)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button);
    QVERIFY(accessible && accessible->actionInterface());
    accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_VERIFY(!button->isDown());
}

} // namespace

// Whatever the mouse cannot reach while a modal box is open, a screen reader
// cannot press either; while only the question is open, commands run.
void TestBoxOffice::noCommandRunsInsideAModalBox_data()
{
    QTest::addColumn<QString>("erster");
    QTest::addColumn<QString>("zweiter");
    QTest::addColumn<QStringList>("boxen");
    QTest::addColumn<int>("einnahmen");
    QTest::addColumn<int>("verkauft");

    const QString verkauf = "cmdPlatzVerkaufen";
    const QStringList preisBox{verkauftFuer(30)};
    QTest::newRow("price box, sale again") << verkauf << verkauf << preisBox << 60 << 2;
    QTest::newRow("price box, cancel") << verkauf << "cmdPlatzStornieren" << preisBox << 60 << 2;
    QTest::newRow("price box, owner query") << verkauf << "cmdBesitzerAnzeigen" << preisBox << 60 << 2;
    QTest::newRow("price box, neue Vorstellung") << verkauf << "cmdNeueVorstellung" << preisBox << 60 << 2;
    QTest::newRow("price box, takings") << verkauf << "cmdGesamteinnahmenAnzeigen" << preisBox << 60 << 2;
    QTest::newRow("refund box, sale") << "cmdPlatzStornieren" << verkauf << QStringList{storniertFuer(30)} << 0 << 0;
    QTest::newRow("error box, sale") << "cmdBesitzerAnzeigen" << verkauf << QStringList{keinInteger("x")} << 30 << 1;
    QTest::newRow("question only, sale runs")
        << "cmdNeueVorstellung" << verkauf << QStringList{frage, verkauftFuer(30)} << 60 << 2;
}

void TestBoxOffice::noCommandRunsInsideAModalBox()
{
    QFETCH(QString, erster);
    QFETCH(QString, zweiter);
    QFETCH(QStringList, boxen);
    QFETCH(int, einnahmen);
    QFETCH(int, verkauft);
    Kasse kasse;
    sell(kasse, 1, 1, "Anna");
    kasse.enter(kasse.form->Edit1, "2");
    kasse.enter(kasse.form->Edit2, "3");
    kasse.enter(kasse.form->txtName, "Bernd");
    kasse.enter(kasse.form->Edit6, "1");
    kasse.enter(kasse.form->Edit7, "1");
    kasse.enter(kasse.form->Edit3, "x");
    kasse.enter(kasse.form->Edit4, "1");
    auto *first = kasse.form->findChild<QAbstractButton *>(erster);
    auto *second = kasse.form->findChild<QAbstractButton *>(zweiter);
    QVERIFY(first && second);

    kasse.boxes.answer([&](QMessageBox *box) {
        pressAccessibly(second);
        BoxWatcher::click(box, box->button(QMessageBox::No) ? QMessageBox::No : QMessageBox::Ok);
    });
    pressAccessibly(first);

    QCOMPARE(kasse.boxes.takeTexts(), boxen);
    QCOMPARE(gesamteinnahmen, einnahmen);
    QCOMPARE(kasse.stand().zellen.count("X"), verkauft);
    QCOMPARE(kasse.stand().einnahmenText, QString());
}

KASSE_TEST_MAIN(TestBoxOffice)
#include "tst_boxoffice.moc"
