#include "kasse.h"

#include <QElapsedTimer>
#include <QGlyphRun>
#include <QTextLayout>

#include <algorithm>

class TestHostile : public QObject
{
    Q_OBJECT

private slots:
    void numberFields_data();
    void numberFields();
    void names_data();
    void names();
    void everyBoxComesAtOnceAndFits_data();
    void everyBoxComesAtOnceAndFits();
    void longNamesComeBackWhole_data();
    void longNamesComeBackWhole();
};

namespace {

QString keinIntegerImKasten(const QString &text)
{
    return boxText(keinInteger(text));
}

const QString megabyte = QString(1 << 20, u'1');

} // namespace

void TestHostile::numberFields_data()
{
    QTest::addColumn<QString>("reihe");
    QTest::addColumn<QString>("platz");
    QTest::addColumn<QString>("meldung");

    const auto bad = [](const char *name, const QString &text) {
        QTest::newRow(qPrintable(QStringLiteral("row %1").arg(name))) << text << "1" << keinIntegerImKasten(text);
        QTest::newRow(qPrintable(QStringLiteral("seat %1").arg(name))) << "1" << text << keinIntegerImKasten(text);
    };
    bad("1 MB of digits", megabyte);
    bad("1 MB of letters", QString(1 << 20, u'a'));
    bad("tab", "\t1");
    bad("newline", "1\n");
    bad("carriage return", "\r1");
    bad("bell", "\a");
    bad("escape", "\x1b[2J");
    bad("NUL in the middle", QString::fromUtf16(u"1\u00002", 3));
    bad("right-to-left text", QStringLiteral("שלום"));
    bad("Arabic-Indic digits", QStringLiteral("١٢"));
    bad("right-to-left mark", QStringLiteral("\u200F5"));
    bad("emoji", QStringLiteral("🎭"));
    bad("two plus signs", "++5");
    bad("two minus signs", "--5");
    bad("plus minus", "+-5");
    bad("minus plus", "-+5");
    bad("dollar without digits", "$");
    bad("0x without digits", "0x");
    bad("x without digits", "x");
    bad("minus dollar without digits", "-$");
    bad("30 digits", QString(30, u'7'));
    bad("30 digits with minus", "-" + QString(30, u'7'));
    bad("format placeholder", "%1");
    bad("markup", "<b>1</b>");
    QTest::newRow("row +5 is fine") << "+5" << "1" << texte::verkauft30;
    QTest::newRow("row of 30 zeros and a 9") << QString(30, u'0') + "9" << "2" << texte::verkauft20;
}

// The same text in the fields of all three commands: each shows the message,
// none changes anything but a sale that goes through.
void TestHostile::numberFields()
{
    QFETCH(QString, reihe);
    QFETCH(QString, platz);
    QFETCH(QString, meldung);
    Kasse kasse;
    kasse.verkaufen("1", "1", "Anna");
    kasse.verkaufen("9", "1", "Bernd");
    Kasse::Stand before = kasse.stand();
    QElapsedTimer clock;
    clock.start();

    const QStringList verkauft = kasse.verkaufen(reihe, platz, "Eve");
    QCOMPARE(verkauft.size(), 1);
    QCOMPARE(verkauft.first(), meldung);
    const bool sold = meldung.startsWith("Karte eingebucht");
    if (!sold)
        QCOMPARE(kasse.stand(), before);
    before = kasse.stand();

    const QStringList storniert = kasse.stornieren(reihe, platz);
    const QStringList gezeigt = kasse.besitzerAnzeigen(reihe, platz);
    if (sold) {
        QCOMPARE(gezeigt, QStringList{texte::nochNichtVerkauft});
    } else {
        QCOMPARE(storniert, QStringList{meldung});
        QCOMPARE(gezeigt, QStringList{meldung});
        QCOMPARE(kasse.stand(), before);
    }
    // A pasted megabyte took 25 s while its box laid out the whole text.
    QVERIFY2(clock.elapsed() < 15000, qPrintable(QStringLiteral("%1 ms").arg(clock.elapsed())));
}

void TestHostile::names_data()
{
    QTest::addColumn<QString>("name");

    QTest::newRow("1 MB") << megabyte;
    QTest::newRow("control characters") << QStringLiteral("a\tb\nc\rd\x01\x1b");
    QTest::newRow("NUL in the middle") << QString::fromUtf16(u"An\u0000na", 5);
    QTest::newRow("right-to-left") << QStringLiteral("שרה כהן");
    QTest::newRow("mixed direction") << QStringLiteral("Anna \u202Eabc\u202C Weber");
    QTest::newRow("emoji") << QStringLiteral("🎭🎟️👩‍👩‍👧");
    QTest::newRow("markup") << QStringLiteral("<img src=x>&lt;");
    QTest::newRow("format placeholders") << QStringLiteral("%1 %n %s");
    QTest::newRow("only spaces") << QStringLiteral("   ");
}

void TestHostile::names()
{
    QFETCH(QString, name);
    Kasse kasse;
    QElapsedTimer clock;
    clock.start();

    QCOMPARE(kasse.verkaufen("2", "2", name), QStringList{texte::verkauft30});
    QCOMPARE(kasse.besitzerAnzeigen("2", "2"), QStringList{boxText(texte::gehoert + name)});
    QCOMPARE(qs(besitzer[1][1]), name);
    QCOMPARE(gesamteinnahmen, 30);
    // A pasted megabyte took 25 s while its box laid out the whole text.
    QVERIFY2(clock.elapsed() < 15000, qPrintable(QStringLiteral("%1 ms").arg(clock.elapsed())));
}

namespace {

QString repeated(qsizetype count, const QString &piece)
{
    return piece.repeated(count);
}

// Texts that once froze the window or ran off the screen.
void oddTexts()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("20000 combining marks") << "A" + repeated(20000, "\u0301");
    QTest::newRow("100000 combining marks") << "A" + repeated(100000, "\u0301");
    QTest::newRow("5000 Hangul jamo") << repeated(5000, "\u1100");
    QTest::newRow("3000 Hangul syllables") << repeated(1500, QStringLiteral("김민"));
    QTest::newRow("emoji ZWJ chain") << repeated(3000, "👩\u200D") + "👧";
    QTest::newRow("bidi overrides") << repeated(3000, "\u202Eשלום\u202C");
    QTest::newRow("lone surrogates") << repeated(3000, QString(QChar(0xD800)) + "x" + QChar(0xDC00));
    QTest::newRow("a megabyte without a space") << repeated(1 << 20, "m");
    QTest::newRow("a megabyte of spaces") << repeated(1 << 20, " ");
    QTest::newRow("a megabyte of words") << repeated(1 << 17, "Wort ");
    QTest::newRow("a long line of wide letters") << repeated(300, "W");
    QTest::newRow("a megabyte of line ends") << repeated(1 << 20, "\n");
    QTest::newRow("a pasted page of lines") << repeated(2000, "Reihe 1, Platz 2\n");
}

// How many of the glyphs the text is drawn with, font fallback included, are
// a font's empty square for a character it lacks.
int replacementGlyphs(const QString &text, const QFont &font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    while (layout.createLine().isValid()) {
    }
    layout.endLayout();
    int missing = 0;
    for (const QGlyphRun &run : layout.glyphRuns())
        missing += int(std::count(run.glyphIndexes().cbegin(), run.glyphIndexes().cend(), 0u));
    return missing;
}

QString placement(const BoxWatcher::Box &box)
{
    return QStringLiteral("%1,%2 %3x%4 in %5x%6")
        .arg(box.frame.x()).arg(box.frame.y()).arg(box.frame.width()).arg(box.frame.height())
        .arg(box.workArea.width()).arg(box.workArea.height());
}

// Shown whole, or shortened with the whole text in the details; never wider than the screen.
void checkBox(const BoxWatcher::Box &box, const QString &whole)
{
    // Includes the window's own repaint of a field that holds the text.
    QVERIFY2(box.shownAfter >= 0 && box.shownAfter < 5000, qPrintable(QStringLiteral("%1 ms").arg(box.shownAfter)));
    QVERIFY2(box.width > 0 && box.width <= box.screenWidth,
             qPrintable(QStringLiteral("%1 px on a screen of %2 px").arg(box.width).arg(box.screenWidth)));
    // Within the screen's work area, caption and buttons included.
    QVERIFY2(box.workArea.contains(box.frame), qPrintable(placement(box)));
    // Of what the box adds to the text (breaks, "…"), nothing is drawn as an
    // empty square; the cashier's own letters are drawn as the fonts allow.
    QString added;
    for (char32_t c : box.text.toUcs4())
        if (!whole.contains(QString::fromUcs4(&c, 1)) && !added.contains(QString::fromUcs4(&c, 1)))
            added += QString::fromUcs4(&c, 1);
    QCOMPARE(replacementGlyphs(added, box.font), 0);
    if (box.details.isEmpty()) {
        QCOMPARE(box.text, whole);
    } else {
        QCOMPARE(box.details, whole);
        // The main line is a short rendering of it.
        QVERIFY(box.text.size() <= int(2 * (BoxTextPartLength + BoxTextClusterLimit) + 100));
        QVERIFY(box.text.contains(u'…') || whole.size() <= int(2 * BoxTextPartLength + 1));
    }
}

} // namespace

void TestHostile::everyBoxComesAtOnceAndFits_data()
{
    oddTexts();
}

// The error box quotes the row field, the owner box the name. The time
// itself is measured in the benchmark; this bound only catches a freeze.
void TestHostile::everyBoxComesAtOnceAndFits()
{
    QFETCH(QString, text);
    Kasse kasse;
    QElapsedTimer clock;
    clock.start();

    Kasse::enter(kasse.form->Edit1, text);
    Kasse::enter(kasse.form->Edit2, "1");
    kasse.boxes.clock.start();
    Kasse::click(kasse.form->cmdPlatzVerkaufen);
    QCOMPARE(kasse.boxes.seen.size(), 1);
    checkBox(kasse.boxes.seen.first(), keinInteger(text));

    kasse.verkaufen("3", "3", text);
    Kasse::enter(kasse.form->Edit3, "3");
    Kasse::enter(kasse.form->Edit4, "3");
    kasse.boxes.clock.start();
    Kasse::click(kasse.form->cmdBesitzerAnzeigen);
    QCOMPARE(kasse.boxes.seen.size(), 1);
    // A lone surrogate is no character: it is stored as U+FFFD.
    checkBox(kasse.boxes.seen.first(), texte::gehoert + qs(AnsiString(us(text))));
    // Typing the text into two fields dominates; only a freeze would pass this.
    QVERIFY2(clock.elapsed() < 30000, qPrintable(QStringLiteral("%1 ms").arg(clock.elapsed())));
}

void TestHostile::longNamesComeBackWhole_data()
{
    QTest::addColumn<QString>("name");
    // The smallest work area on which the name comes back whole in the box's
    // text; on smaller ones it may stand only in the details. Empty: never.
    QTest::addColumn<QSize>("wholeFrom");

    const QString note = QStringLiteral("Müller, Rollstuhlplatz, Begleitung frei; ");
    const QSize always(0, 0), never;
    QTest::newRow("615 characters") << repeated(15, note).left(615) << always;
    QTest::newRow("5000 characters") << repeated(200, note).left(5000) << QSize(800, 800);
    QTest::newRow("a name of the longest kept whole") << repeated(300, note).left(int(BoxTextNameLimit))
                                                       << QSize(1280, 1024);
    QTest::newRow("just below the limit") << repeated(300, note).left(int(BoxTextWholeLimit) - 20)
                                          << QSize(1280, 1024);
    QTest::newRow("over the limit") << repeated(300, note).left(int(BoxTextWholeLimit) + 1) << never;
    QTest::newRow("a pasted page") << repeated(3000, note) << never;
    // Taller than any of the suite's screens in any font: whether 80 lines fit one
    // of 1080 px depends on the font's line height (12 px in Tahoma, 14 in DejaVu Sans).
    QTest::newRow("300 short lines") << repeated(300, QStringLiteral("Reihe 1, Platz 2\n")) << never;
    QTest::newRow("40 ideographs") << repeated(20, QStringLiteral("山田")) << always;
    QTest::newRow("a Korean name of 40 syllables in words") << repeated(10, QStringLiteral("김민서준 ")) << always;
    QTest::newRow("names joined by dashes") << repeated(20, QStringLiteral("Anna\u2014Berta\u2014")) << always;
}

// A name is never lost: whole in the box's text, or whole in its details,
// and the box lies within the work area however long the name is.
void TestHostile::longNamesComeBackWhole()
{
    QFETCH(QString, name);
    QFETCH(QSize, wholeFrom);
    Kasse kasse;
    kasse.verkaufen("5", "5", name);
    Kasse::enter(kasse.form->Edit3, "5");
    Kasse::enter(kasse.form->Edit4, "5");
    Kasse::click(kasse.form->cmdBesitzerAnzeigen);
    QCOMPARE(kasse.boxes.seen.size(), 1);
    const BoxWatcher::Box box = kasse.boxes.seen.first();
    const QString whole = texte::gehoert + name;
    QVERIFY(box.width <= box.screenWidth);
    QVERIFY2(box.workArea.contains(box.frame), qPrintable(placement(box)));
    QVERIFY(box.textFits);
    const bool mustBeWhole = wholeFrom.isValid() && box.workArea.width() >= wholeFrom.width()
                             && box.workArea.height() >= wholeFrom.height();
    if (box.details.isEmpty()) {
        QVERIFY(wholeFrom.isValid());
        QCOMPARE(box.text, whole);
    } else {
        QVERIFY2(!mustBeWhole, qPrintable("shortened: " + placement(box)));
        QVERIFY(box.text.size() < whole.size());
        QCOMPARE(box.details, whole);
    }
}

KASSE_TEST_MAIN(TestHostile)
#include <tst_hostile.moc>
