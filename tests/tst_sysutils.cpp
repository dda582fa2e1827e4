/*
 * Checks the layer's text conversions without opening a window: numbers read from text and written
 * back, strings passed through AnsiString, and the program title made from a file name. Each test
 * has a table of cases in its _data partner and runs once per row. Accepted and refused numbers
 * are kept in separate tables, because a refusal has to arrive as an EConvertError with the exact
 * message.
 */
#include "vcl/forms.h"
#include "vcl/sysutils.h"

#include <QTest>

#include <climits>

class TestSysUtils : public QObject
{
    Q_OBJECT

private slots:
    void strToIntAccepts_data();
    void strToIntAccepts();
    void strToIntRejects_data();
    void strToIntRejects();
    void intToStr_data();
    void intToStr();
    void ansiStringRoundTrip_data();
    void ansiStringRoundTrip();
    void titleFromFileName_data();
    void titleFromFileName();
};

void TestSysUtils::strToIntAccepts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");

    QTest::newRow("digits") << "7" << 7;
    QTest::newRow("leading zeros") << "0007" << 7;
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("minus zero") << "-0" << 0;
    QTest::newRow("spaces before") << "   18" << 18;
    QTest::newRow("plus sign") << "+12" << 12;
    QTest::newRow("minus sign") << "-1" << -1;
    QTest::newRow("spaces before sign") << "  -3" << -3;
    // The two ends of the int range; the rejection table holds the numbers just beyond them.
    QTest::newRow("largest int") << "2147483647" << INT_MAX;
    QTest::newRow("smallest int") << "-2147483648" << INT_MIN;
    QTest::newRow("many leading zeros") << "000000000000000000001" << 1;
    QTest::newRow("dollar hex") << "$1F" << 31;
    QTest::newRow("x hex") << "x1f" << 31;
    QTest::newRow("X hex") << "X1F" << 31;
    QTest::newRow("0x hex") << "0x13" << 19;
    // Ten times 16 plus 11 is 171.
    QTest::newRow("0X hex, mixed case digits") << "0XaB" << 171;
    // The sign stands before the prefix and applies to the whole number.
    QTest::newRow("negative hex") << "-$10" << -16;
    QTest::newRow("spaces before hex") << " $A" << 10;
    // Eight hex digits fill all 32 bits and are taken as two's complement, so all bits set give
    // -1, although the same value in decimal would be out of range.
    QTest::newRow("hex is a 32-bit pattern") << "$FFFFFFFF" << -1;
    QTest::newRow("hex sign bit") << "$80000000" << INT_MIN;
    QTest::newRow("hex leading zeros") << "$000000000001" << 1;
}

void TestSysUtils::strToIntAccepts()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QCOMPARE(StrToInt(text), value);
}

void TestSysUtils::strToIntRejects_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << "";
    QTest::newRow("spaces only") << "   ";
    QTest::newRow("trailing space") << "5 ";
    QTest::newRow("space after sign") << "- 5";
    QTest::newRow("sign alone") << "-";
    QTest::newRow("two signs") << "+-1";
    QTest::newRow("dollar alone") << "$";
    QTest::newRow("x alone") << "x";
    QTest::newRow("0x alone") << "0x";
    QTest::newRow("letters") << "abc";
    QTest::newRow("digits then letters") << "12a";
    // Without a prefix the text is decimal, so the letter is refused.
    QTest::newRow("hex letter without prefix") << "1F";
    QTest::newRow("not a hex digit") << "$1G";
    QTest::newRow("decimal point") << "1.5";
    QTest::newRow("tab before") << "\t5";
    QTest::newRow("one above the range") << "2147483648";
    QTest::newRow("one below the range") << "-2147483649";
    QTest::newRow("thirty digits") << QString(30, u'9');
    // This needs 33 bits, one more than the pattern holds; leading zeros, as in the accepted
    // $000000000001, do not count.
    QTest::newRow("hex over 32 bits") << "$100000000";
    // Unicode counts this as a digit too, so a check for digits in general, rather than for 0 to
    // 9, would let it through.
    QTest::newRow("non-ASCII digit") << QString::fromUtf8("\u0663");
    QTest::newRow("full-width digit") << QString::fromUtf8("\uFF11");
    // The explicit length of 2 keeps the NUL in the string; without it the text would end after
    // the 1 and be accepted.
    QTest::newRow("NUL after digits") << QString::fromUtf16(u"1\u0000", 2);
}

void TestSysUtils::strToIntRejects()
{
    QFETCH(QString, text);
    try {
        const int value = StrToInt(text);
        QFAIL(qPrintable(QStringLiteral("accepted as %1").arg(value)));
    } catch (const EConvertError &error) {
        // The message has to quote the input unchanged, blanks and NUL included.
        QCOMPARE(error.Message, u'\'' + text + QStringLiteral("' ist kein gültiger Integerwert"));
    }
}

void TestSysUtils::intToStr_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("zero") << 0 << "0";
    QTest::newRow("positive") << 60 << "60";
    QTest::newRow("negative") << -30 << "-30";
    QTest::newRow("largest") << INT_MAX << "2147483647";
    QTest::newRow("smallest") << INT_MIN << "-2147483648";
}

void TestSysUtils::intToStr()
{
    QFETCH(int, value);
    QFETCH(QString, text);
    QCOMPARE(IntToStr(value), text);
    // Reading the written text back has to give the same number, even for the smallest int, whose
    // positive counterpart does not fit.
    QCOMPARE(StrToInt(IntToStr(value)), value);
}

void TestSysUtils::ansiStringRoundTrip_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << QString();
    QTest::newRow("umlauts and sharp s") << QStringLiteral("Jürgen Großmann");
    QTest::newRow("Polish") << QStringLiteral("Łucja Wąż");
    QTest::newRow("Greek") << QStringLiteral("Αθηνά");
    QTest::newRow("CJK") << QStringLiteral("山田太郎");
    QTest::newRow("emoji") << QStringLiteral("Anna 🎭");
    // Three characters are passed on by count, so the part behind the NUL has to survive as well.
    QTest::newRow("NUL inside") << QString::fromUtf16(u"a\u0000b", 3);
}

void TestSysUtils::ansiStringRoundTrip()
{
    QFETCH(QString, text);
    const AnsiString stored = text;
    QCOMPARE(UnicodeString(stored), text);
    // Joins a literal with an umlaut to the stored text, so both have to use the same encoding for
    // the result to come out right.
    QCOMPARE(UnicodeString(AnsiString("Dieser Platz gehört ") + stored), QStringLiteral("Dieser Platz gehört ") + text);
}

void TestSysUtils::titleFromFileName_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("title");

    QTest::newRow("the program") << "Kulissenhof" << "Kulissenhof";
    // The first letter stays, the rest turns to lower case, and everything from the dot on goes.
    QTest::newRow("upper case") << "KULISSENHOF.EXE" << "Kulissenhof";
    QTest::newRow("first letter kept") << "kulissenhof" << "kulissenhof";
    QTest::newRow("up to the first dot") << "Kasse.Test.bin" << "Kasse";
}

void TestSysUtils::titleFromFileName()
{
    QFETCH(QString, fileName);
    QFETCH(QString, title);
    QCOMPARE(TApplication::TitleFromFileName(fileName), title);
}

// This main creates no GUI application, so the tests need no display.
QTEST_GUILESS_MAIN(TestSysUtils)
#include "tst_sysutils.moc"
