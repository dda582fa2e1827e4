// What only the Qt window shows of the box office: the takings label's
// width in Qt's font metrics, plain text in boxes, memory over thousands of
// clicks. The box office's behaviour is the shared table (tst_boxoffice_table).
#include "kasse.h"

#include <QFile>

class TestBoxOffice : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void takingsLabelGrowsToItsText();
    void ownerNameIsNotMarkup();
    void thousandsOfClicksOnTheOpenQuestion();

private:
    void sell(Kasse &kasse, int reihe, int platz, const QString &name = QStringLiteral("Anna"));
};

namespace {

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

void TestBoxOffice::takingsLabelGrowsToItsText()
{
    Kasse kasse;
    sell(kasse, 1, 1);
    QCOMPARE(kasse.gesamteinnahmenAnzeigen(), "Gesamteinnahmen: 30 EUR");

    // The label starts at x 260 and grows to show the whole text.
    QLabel *label = NativeWidget(kasse.form->lblGesamteinnahmen);
    QCOMPARE(label->x(), 260);
    QCOMPARE(label->y(), 458);
    QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(label->text()));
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

KASSE_TEST_MAIN(TestBoxOffice)
#include <tst_boxoffice.moc>
