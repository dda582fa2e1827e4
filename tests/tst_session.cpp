// A whole evening at the window: thousands of mixed commands in a seeded
// random order, each checked against a small model of the box office.
#include "kasse.h"

#include <QFile>

#include <cstdio>
#include <map>
#include <random>

class TestSession : public QObject
{
    Q_OBJECT

private slots:
    void longEvening();
};

namespace {

const QString frage = QString::fromUtf8(texte::frage);
const QString nochNichtVerkauft = QString::fromUtf8(texte::nochNichtVerkauft);

int preis(int reihe)
{
    return reihe <= 6 ? 30 : reihe <= 12 ? 20 : 10;
}

// Resident and peak memory of this process, in kB.
std::pair<long, long> memory()
{
    // This file exists on Linux; where it cannot be opened both figures stay 0, and the growth
    // check in longEvening compares 0 with 0.
    QFile status(QStringLiteral("/proc/self/status"));
    long rss = 0, peak = 0;
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                rss = line.mid(6).trimmed().split(' ').value(0).toLong();
            if (line.startsWith("VmHWM:"))
                peak = line.mid(6).trimmed().split(' ').value(0).toLong();
        }
    }
    return {rss, peak};
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif
#else
constexpr bool sanitized = false;
#endif

// Holds the model: who owns which seat and how much has been taken. Selling and cancelling draw
// their input, run it through the Kasse, compare the boxes shown with what the model predicts and
// only then change the model, so a refused command leaves it alone. A failed QCOMPARE leaves just
// the method it stands in, so the caller has to notice the failure itself.
class Abend
{
public:
    Abend(Kasse &abendKasse, std::uint32_t seed) : kasse(abendKasse), random(seed) {}

    // One random command, checked; nested ones run while a question is open.
    void befehl(bool innerhalbFrage)
    {
        // Out of 100 values, 35 sell, 20 cancel, 20 ask for the owner, 15 for the takings and 10
        // start a new performance. While a question is open those 10 become sales, so questions
        // never nest.
        const int wahl = zahl(0, 99);
        if (wahl < 35)
            verkaufen();
        else if (wahl < 55)
            stornieren();
        else if (wahl < 75)
            besitzer();
        else if (wahl < 90)
            einnahmen();
        else if (!innerhalbFrage)
            neueVorstellung();
        else
            verkaufen();
    }

    void pruefeStand()
    {
        // The takings are added up afresh from the sold seats, then compared with both the
        // program's total and the model's running one, so an error in either shows.
        int summe = 0;
        for (int reihe = 1; reihe <= 18; ++reihe) {
            for (int platz = 1; platz <= 10; ++platz) {
                const auto it = verkauft.find({reihe, platz});
                const bool belegt = it != verkauft.end();
                QCOMPARE(qs(kasse.form->StringGrid1->Cells(platz, reihe)), belegt ? "X" : "");
                if (belegt) {
                    // The owner table is indexed seat first and from 0: row 3, seat 4 is Cells(4,
                    // 3) but besitzer[3][2]. The :: is needed because the method besitzer hides
                    // the global.
                    QCOMPARE(qs(::besitzer[platz - 1][reihe - 1]), it->second);
                    summe += preis(reihe);
                }
            }
        }
        QCOMPARE(gesamteinnahmen, summe);
        QCOMPARE(einnahmenModell, summe);
        for (int i = 0; i <= 18; ++i)
            QVERIFY(qs(kasse.form->StringGrid1->Cells(0, i)).isEmpty());
        for (int i = 0; i <= 10; ++i)
            QVERIFY(qs(kasse.form->StringGrid1->Cells(i, 0)).isEmpty());
    }

    int befehle = 0;

private:
    int zahl(int von, int bis) { return std::uniform_int_distribution<int>(von, bis)(random); }

    // A row or seat as typed: mostly valid, sometimes out of range, now and then no number.
    struct Eingabe
    {
        QString text;
        // Empty when the program is expected to reject the text as not an integer.
        std::optional<int> wert;
    };
    Eingabe eingabe(int hoechster)
    {
        // 0 to 3 gives unusable text, 4 to 8 a number out of range, 9 to 13 a valid number in
        // hexadecimal, and the other 86 values a valid decimal. In hexadecimal, 16 is typed as
        // $10.
        const int art = zahl(0, 99);
        if (art < 4) {
            static const QStringList schlecht = {"", "abc", " ", "1 ", "$", "0x", "++1", "🎭"};
            return {schlecht.value(zahl(0, int(schlecht.size()) - 1)), std::nullopt};
        }
        if (art < 9) {
            const int wert = std::array{0, -1, hoechster + 1, 99, -2147483647}[zahl(0, 4)];
            return {QString::number(wert), wert};
        }
        const int wert = zahl(1, hoechster);
        if (art < 14)
            return {QStringLiteral("$%1").arg(wert, 0, 16), wert};
        return {QString::number(wert), wert};
    }

    // The refusal a command gives before it looks at the seat, if any.
    std::optional<QString> abweisung(const Eingabe &reihe, const Eingabe &platz)
    {
        // The order is part of what is tested: both texts must parse before either range is looked
        // at. Row 19 with seat "abc" gets the integer message for the seat, not the refusal of the
        // row.
        if (!reihe.wert)
            return boxText(keinInteger(reihe.text));
        if (!platz.wert)
            return boxText(keinInteger(platz.text));
        if (*reihe.wert < 1 || *reihe.wert > 18)
            return QStringLiteral("Diese Reihe gibt es nicht. Gültig sind die Reihen 1 bis 18.");
        if (*platz.wert < 1 || *platz.wert > 10)
            return QStringLiteral("Diesen Platz gibt es nicht. Gültig sind die Plätze 1 bis 10.");
        return std::nullopt;
    }

    void verkaufen()
    {
        static const QStringList namen = {"Anna", "", "Jürgen Groß", "山田太郎", "Theo 🎭", "<b>Eve</b>", "  "};
        const Eingabe reihe = eingabe(18), platz = eingabe(10);
        const QString name = namen.value(zahl(0, int(namen.size()) - 1)) + QString::number(zahl(0, 9));
        const QStringList gezeigt = kasse.verkaufen(reihe.text, platz.text, name);
        ++befehle;
        if (const auto nein = abweisung(reihe, platz)) {
            QCOMPARE(gezeigt, QStringList{*nein});
            return;
        }
        const std::pair sitz{*reihe.wert, *platz.wert};
        // A second sale must leave the first owner and the takings alone; the model stays as it
        // is, so pruefeStand can find a difference later.
        if (verkauft.count(sitz)) {
            QCOMPARE(gezeigt, QStringList{texte::bereitsVerkauft});
            return;
        }
        QCOMPARE(gezeigt, QStringList{verkauftFuer(preis(sitz.first))});
        verkauft[sitz] = name;
        einnahmenModell += preis(sitz.first);
    }

    void stornieren()
    {
        const Eingabe reihe = eingabe(18), platz = eingabe(10);
        const QStringList gezeigt = kasse.stornieren(reihe.text, platz.text);
        ++befehle;
        if (const auto nein = abweisung(reihe, platz)) {
            QCOMPARE(gezeigt, QStringList{*nein});
            return;
        }
        const std::pair sitz{*reihe.wert, *platz.wert};
        if (!verkauft.count(sitz)) {
            QCOMPARE(gezeigt, QStringList{nochNichtVerkauft});
            return;
        }
        QCOMPARE(gezeigt, QStringList{storniertFuer(preis(sitz.first))});
        verkauft.erase(sitz);
        einnahmenModell -= preis(sitz.first);
    }

    void besitzer()
    {
        const Eingabe reihe = eingabe(18), platz = eingabe(10);
        const QStringList gezeigt = kasse.besitzerAnzeigen(reihe.text, platz.text);
        ++befehle;
        if (const auto nein = abweisung(reihe, platz)) {
            QCOMPARE(gezeigt, QStringList{*nein});
            return;
        }
        const auto it = verkauft.find({*reihe.wert, *platz.wert});
        QCOMPARE(gezeigt, QStringList{it == verkauft.end() ? nochNichtVerkauft : texte::gehoert + it->second});
    }

    void einnahmen()
    {
        QCOMPARE(kasse.gesamteinnahmenAnzeigen(), QStringLiteral("Gesamteinnahmen: %1 EUR").arg(einnahmenModell));
        ++befehle;
    }

    void neueVorstellung()
    {
        const bool ja = zahl(0, 1) == 1;
        const int verschachtelt = zahl(0, 3);
        // The answer must be queued before the click, since the question is open while the click
        // is still running and the lines after it count on its having been answered.
        kasse.boxes.answer([this, ja, verschachtelt](QMessageBox *question) {
            // Taking the texts here also empties the list, so the nested commands see only their
            // own boxes.
            QCOMPARE(kasse.boxes.takeTexts(), QStringList{frage});
            for (int i = 0; i < verschachtelt; ++i)
                befehl(true);
            BoxWatcher::click(question, ja ? QMessageBox::Yes : QMessageBox::No);
        });
        Kasse::click(kasse.form->cmdNeueVorstellung);
        ++befehle;
        QVERIFY(kasse.boxes.takeTexts().isEmpty());
        // Cleared only after the click: with Yes, seats sold while the question was open go as
        // well.
        if (ja) {
            verkauft.clear();
            einnahmenModell = 0;
        }
    }

    Kasse &kasse;
    std::mt19937 random;
    std::map<std::pair<int, int>, QString> verkauft;
    int einnahmenModell = 0;
};

} // namespace

void TestSession::longEvening()
{
    // An unset, unreadable or zero variable yields 0 and so selects the default.
    const std::uint32_t seed = qEnvironmentVariableIntValue("KASSE_SEED") ? qEnvironmentVariableIntValue("KASSE_SEED") : 20261222;
    const int runden = qEnvironmentVariableIntValue("KASSE_BEFEHLE") ? qEnvironmentVariableIntValue("KASSE_BEFEHLE") : 3000;

    Kasse kasse;
    Abend abend(kasse, seed);
    const int aufwaermen = runden / 6;
    std::pair<long, long> nachAufwaermen{};
    for (int i = 0; i < runden; ++i) {
        abend.befehl(false);
        // A check that fails inside Abend returns only from there; without this the loop would go
        // on with a model that may no longer match.
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(QStringLiteral("after %1 commands").arg(abend.befehle)));
        if (i % 100 == 99)
            abend.pruefeStand();
        // With 3000 rounds the baseline is taken at i = 500, after 501 top-level commands. The
        // check at the end allows less than 8 * 1024 kB of growth from here.
        if (i == aufwaermen)
            nachAufwaermen = memory();
    }
    // Covers the commands since the last full check when the number of rounds is not a multiple of
    // 100.
    abend.pruefeStand();

    const auto ende = memory();
    // Straight to the output: the offscreen platform's warnings use up Qt Test's quota of messages.
    std::printf("seed %u: %d commands run, nested ones included; resident memory after warm-up %ld kB, "
                "at the end %ld kB; peak %ld kB then, %ld kB at the end\n",
                seed, abend.befehle, nachAufwaermen.first, ende.first, nachAufwaermen.second, ende.second);
    // Under AddressSanitizer freed memory sits in quarantine, and LeakSanitizer judges leaks at exit.
    if (!sanitized)
        QVERIFY2(ende.first - nachAufwaermen.first < 8 * 1024, "memory grows over the evening");
}

KASSE_TEST_MAIN(TestSession)
#include <tst_session.moc>
