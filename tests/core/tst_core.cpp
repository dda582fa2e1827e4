// The portable core, the same table on every platform.
#define DOCTEST_CONFIG_IMPLEMENT_WITH_MAIN
#include <doctest/doctest.h>

#include "vcl/classes.h"
#include "vcl/formlayout.h"
#include "vcl/graphics.h"
#include "vcl/modal.h"
#include "vcl/sysutils.h"
#include "vcl/textrules.h"

#include <graphemebreaktest.inc>
#include <sentencebreaktest.inc>
#include <wordbreaktest.inc>

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <new>
#include <stdexcept>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace doctest {
// doctest calls this to print a text in the message of a failed check or a CAPTURE. Without it the
// failure output could not show the text as readable UTF-8.
template <>
struct StringMaker<UnicodeString>
{
    static String convert(const UnicodeString &text)
    {
        const std::string utf8 = Utf16ToUtf8(text.Units());
        // The cut at 400 bytes keeps a row of a megabyte from flooding the log. It counts bytes,
        // not characters, so the last character printed may be incomplete, and c_str() also ends
        // the printout at a NUL inside the text. Only the log is affected, as the checks compare
        // the full texts.
        return String(utf8.substr(0, 400).c_str());
    }
};
} // namespace doctest

namespace {

// Takes a std::u16string rather than a pointer so that the length can be given:
// u16(std::u16string(u"1\0", 2)) keeps its NUL as a second unit. Lone surrogates pass through here
// unchanged as well.
UnicodeString u16(std::u16string text)
{
    return UnicodeString(std::move(text));
}

// The count is of pieces, not of units: repeat(3000, u"山田") has 6000 units. The piece is read up
// to its first NUL, so a piece cannot contain one. A count of 0 gives an empty text.
UnicodeString repeat(std::size_t count, const char16_t *piece)
{
    std::u16string text;
    for (std::size_t i = 0; i < count; ++i)
        text += piece;
    return UnicodeString(std::move(text));
}

} // namespace

TEST_CASE("StrToInt accepts its grammar")
{
    struct Row
    {
        const char *name;
        UnicodeString text;
        int value;
    };
    // A sign applies to hex as well: -$10 is 16 negated. Eight hex digits fill the int's bits
    // directly, so $FFFFFFFF reads as -1 and $80000000 as INT_MIN, although both are above INT_MAX
    // as plain numbers. Leading zeros do not count towards the 32 bits.
    const Row rows[] = {
        {"digits", "7", 7},
        {"leading zeros", "0007", 7},
        {"zero", "0", 0},
        {"minus zero", "-0", 0},
        {"spaces before", "   18", 18},
        {"plus sign", "+12", 12},
        {"minus sign", "-1", -1},
        {"spaces before sign", "  -3", -3},
        {"largest int", "2147483647", INT_MAX},
        {"smallest int", "-2147483648", INT_MIN},
        {"many leading zeros", "000000000000000000001", 1},
        {"dollar hex", "$1F", 31},
        {"x hex", "x1f", 31},
        {"X hex", "X1F", 31},
        {"0x hex", "0x13", 19},
        {"0X hex, mixed case digits", "0XaB", 171},
        {"negative hex", "-$10", -16},
        {"spaces before hex", " $A", 10},
        {"hex is a 32-bit pattern", "$FFFFFFFF", -1},
        {"hex sign bit", "$80000000", INT_MIN},
        {"hex leading zeros", "$000000000001", 1},
    };
    for (const Row &row : rows) {
        // doctest prints a captured value only when a check fails later in the same scope, so it
        // has to stand before the check. It tells which row of the table failed.
        CAPTURE(std::string(row.name));
        CHECK(StrToInt(row.text) == row.value);
    }
}

TEST_CASE("StrToInt refuses everything else with the whole text in its message")
{
    struct Row
    {
        const char *name;
        UnicodeString text;
    };
    // Several rows look like numbers to a careless reader. One that stops at the first NUL would
    // take "1\0" as 1. One that keeps only the low 16 bits of U+10031 would see 0x0031, the digit
    // 1. The two range rows lie exactly one beyond INT_MAX and INT_MIN, and $100000000 needs a
    // 33rd bit.
    const Row rows[] = {
        {"empty", ""},
        {"spaces only", "   "},
        {"trailing space", "5 "},
        {"space after sign", "- 5"},
        {"sign alone", "-"},
        {"two signs", "+-1"},
        {"dollar alone", "$"},
        {"x alone", "x"},
        {"0x alone", "0x"},
        {"letters", "abc"},
        {"digits then letters", "12a"},
        {"hex letter without prefix", "1F"},
        {"not a hex digit", "$1G"},
        {"decimal point", "1.5"},
        {"tab before", "\t5"},
        {"one above the range", "2147483648"},
        {"one below the range", "-2147483649"},
        {"thirty digits", repeat(30, u"9")},
        {"hex over 32 bits", "$100000000"},
        {"Arabic-Indic digit", u16(u"\u0663")},
        {"full-width digit", u16(u"\uFF11")},
        {"NUL after digits", u16(std::u16string(u"1\0", 2))},
        {"a digit's code plus 65536", u16(u"\U00010031")},
        {"lone surrogate", u16(std::u16string(1, char16_t(0xD800)))},
    };
    for (const Row &row : rows) {
        CAPTURE(std::string(row.name));
        try {
            const int value = StrToInt(row.text);
            // FAIL ends the test case by throwing a type of doctest's own, which the handler below
            // does not catch. An exception other than EConvertError also leaves the loop and fails
            // the case.
            FAIL("accepted as " << value);
        } catch (const EConvertError &error) {
            // The text is quoted as it was given, blanks included: "5 " must come back as '5 '
            // with its trailing space, and the row with thirty digits in full.
            CHECK(error.Message == "'" + row.text + "' ist kein gültiger Integerwert");
        }
    }
}

TEST_CASE("IntToStr reads back through StrToInt")
{
    // INT_MIN is the row to watch: its magnitude, 2147483648, does not fit in an int, so code that
    // negates the value before writing or after reading its digits would overflow.
    const std::pair<int, const char *> rows[] = {
        {0, "0"}, {60, "60"}, {-30, "-30"}, {INT_MAX, "2147483647"}, {INT_MIN, "-2147483648"},
    };
    for (const auto &row : rows) {
        const auto &value = row.first;
        const auto &text = row.second;
        CAPTURE(std::string(text));
        CHECK(IntToStr(value) == text);
        CHECK(StrToInt(IntToStr(value)) == value);
    }
}

TEST_CASE("AnsiString keeps every character")
{
    struct Row
    {
        const char *name;
        UnicodeString text;
    };
    const Row rows[] = {
        {"empty", ""},
        {"umlauts and sharp s", "Jürgen Großmann"},
        {"Polish", "Łucja Wąż"},
        {"Greek", "Αθηνά"},
        {"CJK", "山田太郎"},
        {"emoji", "Anna 🎭"},
        {"NUL inside", u16(std::u16string(u"a\0b", 3))},
    };
    for (const Row &row : rows) {
        CAPTURE(std::string(row.name));
        const AnsiString stored = row.text;
        CHECK(UnicodeString(stored) == row.text);
        // The prefix has an umlaut of its own, so joining works only if both AnsiStrings hold
        // their bytes in the same encoding. The row with a NUL shows that joining goes by length
        // and does not stop at a zero byte.
        CHECK(UnicodeString(AnsiString("Dieser Platz gehört ") + stored) == "Dieser Platz gehört " + row.text);
    }
    // The 8-bit text is UTF-8, whatever the system's code page.
    CHECK(AnsiString(UnicodeString("ä🎭")).Bytes() == "\xC3\xA4\xF0\x9F\x8E\xAD");
}

TEST_CASE("Text that is not well-formed comes out with U+FFFD in its place")
{
    // 0xDC00 is the second half of a surrogate pair with no first half before it, so it stands for
    // no character and has no UTF-8 form. EF BF BD, expected below, is U+FFFD in UTF-8.
    const UnicodeString lone = u16(std::u16string{u'a', char16_t(0xDC00), u'b'});
    CHECK(AnsiString(lone).Bytes() == "a\xEF\xBF\xBD" "b");
    // Each row breaks a different rule of UTF-8. C3 announces one more byte that is not there, C0
    // AF would spell "/" (0x2F) in two bytes instead of one, ED A0 80 would give the surrogate
    // U+D800, and F4 90 80 80 would give U+110000. The literals are split before "b" because b is
    // a hex digit and would otherwise join the escape.
    const std::pair<const char *, const char *> rows[] = {
        {"a lone continuation byte", "a\x80" "b"},
        {"a cut sequence", "a\xC3"},
        {"an overlong slash", "a\xC0\xAF" "b"},
        {"an encoded surrogate", "a\xED\xA0\x80" "b"},
        {"beyond U+10FFFF", "a\xF4\x90\x80\x80" "b"},
    };
    for (const auto &row : rows) {
        const auto &name = row.first;
        const auto &bytes = row.second;
        CAPTURE(std::string(name));
        const UnicodeString text = AnsiString::FromBytes(bytes);
        // How many U+FFFD one bad sequence yields is left open. What counts is that the fault
        // stays visible and that the good character before it survives.
        CHECK(text.Units().find(u'\uFFFD') != std::u16string::npos);
        CHECK(text.Units().front() == u'a');
    }
}

TEST_CASE("The error box adds a full stop only after a character above it")
{
    // The last character is compared by its code with the full stop, 0x2E. Blank (0x20), "!"
    // (0x21), ")" (0x29), "-" (0x2D) and the full stop itself are not above it, so nothing is
    // added. "/" (0x2F), digits, "?" (0x3F) and letters are, which is why "Wirklich?" becomes
    // "Wirklich?.". An empty message has no last character and stays empty.
    const std::pair<UnicodeString, UnicodeString> rows[] = {
        {"Fehler", "Fehler."},       {"Zahl 5", "Zahl 5."},   {"Wirklich?", "Wirklich?."},
        {"a/", "a/."},               {"Fehler.", "Fehler."},  {"Fehler!", "Fehler!"},
        {"Fehler ", "Fehler "},      {"Wert (5)", "Wert (5)"}, {"Ende-", "Ende-"},
        {"", ""},                    {"Größe", "Größe."},
        {"'abc' ist kein gültiger Integerwert", "'abc' ist kein gültiger Integerwert."},
    };
    for (const auto &row : rows) {
        const auto &message = row.first;
        const auto &shown = row.second;
        CAPTURE(message);
        CHECK(ExceptionBoxText(message) == shown);
    }
}

TEST_CASE("The guard turns whatever a command throws into a message that says what happened")
{
    const UnicodeString unexpected = "Ein unerwarteter interner Fehler ist aufgetreten.";
    struct Row
    {
        const char *name;
        std::function<void()> command;
        UnicodeString message;
    };
    // std::bad_array_new_length derives from std::bad_alloc and so gets the same message. The text
    // of another standard exception is shown only if it is worth reading: blanks alone, a line
    // break, bytes that are not UTF-8 (F6 DF is "öß" in Latin-1) or 5000 characters lead to the
    // general message. Thrown values that are no exceptions at all, such as 42, do too.
    const Row rows[] = {
        {"an Exception keeps its message", [] { throw Exception("Kaputt"); }, "Kaputt"},
        {"an Exception with an empty message stays empty", [] { throw Exception(""); }, ""},
        {"a conversion error", [] { StrToInt("abc"); }, "'abc' ist kein gültiger Integerwert"},
        {"no memory", [] { throw std::bad_alloc(); }, "Nicht genügend Arbeitsspeicher."},
        {"an array too long for memory", [] { throw std::bad_array_new_length(); },
         "Nicht genügend Arbeitsspeicher."},
        {"a library error with a readable text", [] { throw std::runtime_error("vector::at"); },
         "Interner Fehler: vector::at"},
        {"a library error's text in UTF-8", [] { throw std::logic_error("Größe ungültig"); },
         "Interner Fehler: Größe ungültig"},
        {"a library error without text", [] { throw std::runtime_error(""); }, unexpected},
        {"a library error of blanks", [] { throw std::runtime_error("   "); }, unexpected},
        {"a library error with a line break", [] { throw std::runtime_error("eins\nzwei"); }, unexpected},
        {"a library error in another encoding", [] { throw std::runtime_error("Gr\xF6\xDF" "e"); }, unexpected},
        {"a library error of a page of text", [] { throw std::runtime_error(std::string(5000, 'x')); },
         unexpected},
        {"a plain value", [] { throw 42; }, unexpected},
        {"a pointer", [] { throw "kaputt"; }, unexpected},
    };
    for (const Row &row : rows) {
        CAPTURE(std::string(row.name));
        int reports = 0;
        // Starts as a text that no row expects. Had it started empty, the row with the empty
        // message could not tell a report of "" from no report at all.
        UnicodeString reported = "(nichts)";
        CallGuarded(row.command, [&](const Exception &exception) {
            ++reports;
            reported = exception.Message;
        });
        CHECK(reports == 1);
        CHECK(reported == row.message);
    }
}

TEST_CASE("A command runs only while no modal box is open")
{
    // What the command does when it runs: counts, and may open a box and ask
    // for another command from inside it, as a posted click would.
    struct Row
    {
        const char *name;
        int boxesAround;
        bool opensBox;
        bool runs;
    };
    const Row rows[] = {
        {"no box open", 0, false, true},
        {"a box open", 1, false, false},
        {"a box open inside another", 2, false, false},
        {"a click inside the box of the command", 0, true, true},
    };
    for (const Row &row : rows) {
        CAPTURE(std::string(row.name));
        int runs = 0;
        int innerRuns = 0;
        int reports = 0;
        const auto report = [&reports](const Exception &) { ++reports; };
        bool ran = false;
        {
            // The boxes live only in this block. They must be gone before the checks after it,
            // which expect ModalBoxOpen() to be false and a fresh command to run. Two boxes at
            // once show that boxes may be open one inside another.
            std::vector<std::unique_ptr<TModalBoxOpen>> around;
            for (int i = 0; i < row.boxesAround; ++i)
                around.push_back(std::make_unique<TModalBoxOpen>());
            ran = CallCommand(
                [&] {
                    ++runs;
                    if (row.opensBox) {
                        // The box stays open until the end of this if block, so the inner
                        // CallCommand finds it open, answers false and does not call its lambda.
                        // The outer command is already running and is not disturbed by that.
                        const TModalBoxOpen box;
                        CHECK_FALSE(CallCommand([&innerRuns] { ++innerRuns; }, report));
                    }
                },
                report);
        }
        // The answer of CallCommand says whether the command was run, not whether it succeeded:
        // the next test expects true for a command that throws. A refused command is dropped
        // without a report, hence reports stays 0.
        CHECK(ran == row.runs);
        CHECK(runs == (row.runs ? 1 : 0));
        CHECK(innerRuns == 0);
        CHECK(reports == 0);
        // Every box closed: commands run again.
        CHECK_FALSE(ModalBoxOpen());
        CHECK(CallCommand([] {}, report));
    }
}

TEST_CASE("A box that a throwing command opened is closed for the next command")
{
    UnicodeString reported = "(nichts)";
    CHECK(CallCommand(
        [] {
            // The exception from StrToInt unwinds this lambda and destroys the box before
            // CallCommand hands the exception to the report. That order is checked inside the
            // report: if the box still counted as open there, later commands would be refused.
            const TModalBoxOpen box;
            StrToInt("abc");
        },
        [&reported](const Exception &exception) {
            CHECK_FALSE(ModalBoxOpen());
            reported = exception.Message;
        }));
    CHECK(reported == "'abc' ist kein gültiger Integerwert");
    CHECK_FALSE(ModalBoxOpen());
}

TEST_CASE("A focus frame keeps its colour at 3:1 against its ground, else turns black or white")
{
    const TColor black{0, 0, 0}, white{255, 255, 255};
    // Contrast is (lighter + 0.05) / (darker + 0.05) over the relative luminances, as WCAG defines
    // it. White on black is 1.05 / 0.05 = 21, the largest value possible, and the order of the
    // arguments does not matter.
    CHECK(ContrastRatio(black, white) == doctest::Approx(21.0));
    CHECK(ContrastRatio(white, black) == doctest::Approx(21.0));
    CHECK(ContrastRatio({0x76, 0x76, 0x76}, white) == doctest::Approx(4.54).epsilon(0.01));

    struct Row
    {
        const char *name;
        TColor preferred, ground, frame;
    };
    // The preferred colour is kept from a ratio of 3 upwards. The grey on the light tint reaches
    // only about 2.2 and gives way to black. A colour on itself has a ratio of 1; on that blue
    // both black (about 5.7) and white (about 3.7) would pass, and the expected frame is black,
    // the stronger of the two.
    const Row rows[] = {
        {"text on a light base", black, {0xf5, 0xf5, 0xf5}, black},
        {"text on a dark base", {0xee, 0xee, 0xee}, {0x1e, 0x1e, 0x1e}, {0xee, 0xee, 0xee}},
        {"dim selection colour on a dark ground", {0x3a, 0x3a, 0x5a}, {0x30, 0x30, 0x30}, white},
        {"selection colour on itself", {0x30, 0x8c, 0xc6}, {0x30, 0x8c, 0xc6}, black},
        {"grey on a light tint", {0xa0, 0xa0, 0xa0}, {0xfb, 0xe4, 0xe3}, black},
    };
    for (const Row &row : rows) {
        CAPTURE(std::string(row.name));
        const TColor frame = FocusFrameColor(row.preferred, row.ground);
        CHECK(frame == row.frame);
        CHECK(ContrastRatio(frame, row.ground) >= 3.0);
    }
}

TEST_CASE("The title is the file name up to its first dot, lower case after the first character")
{
    // The first dot counts, not the last: "Kasse.Test.bin" gives "Kasse". The first character
    // keeps its case, so "kulissenhof" is not capitalised and "ÄRGER" keeps its "Ä". A name that
    // starts with a dot has nothing before it and gives an empty title.
    const std::pair<UnicodeString, UnicodeString> rows[] = {
        {"Kulissenhof", "Kulissenhof"},
        {"Kulissenhof.exe", "Kulissenhof"},
        {"KULISSENHOF.EXE", "Kulissenhof"},
        {"kulissenhof", "kulissenhof"},
        {"Kasse.Test.bin", "Kasse"},
        {"ÄRGER.EXE", "Ärger"},
        {".hidden", ""},
    };
    for (const auto &row : rows) {
        const auto &fileName = row.first;
        const auto &title = row.second;
        CAPTURE(fileName);
        CHECK(TitleFromFileName(fileName) == title);
    }
}

namespace {

// No stretch longer than the run limit without a place to break, and no
// character of more units than a cluster may have.
bool layable(const UnicodeString &shown)
{
    std::size_t run = 0;
    for (char16_t c : shown.Units()) {
        // A blank, a zero width space (0x200B) and the ellipsis count as places to break. A line
        // end does not reset the run here and is counted like a letter.
        run = (c == u' ' || c == 0x200B || c == u'…') ? 0 : run + 1;
        // The cluster limit is added because a break may fall only between characters: one that
        // starts just inside the run limit is let through to its end.
        if (run > BoxTextRunLimit + BoxTextClusterLimit)
            return false;
    }
    return true;
}

} // namespace

TEST_CASE("A box shows a plain text whole")
{
    // 400 pieces of 24 units, 9600 units in all. The last check of this test keeps it within
    // BoxTextWholeLimit; if that limit is lowered below 9600, it shows at once why the note row
    // fails.
    const UnicodeString note = repeat(400, u"Müller, Rollstuhlplatz, ");
    const std::pair<const char *, UnicodeString> rows[] = {
        {"a name", "Dieser Platz gehört Anna"},
        {"empty", ""},
        {"umlauts, emoji, a family", "Jürgen 🎭 👩‍👩‍👧‍👦"},
        {"a flag with tags", u16(u"\U0001F3F4\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F")},
        {"a long German word", "Donaudampfschifffahrtsgesellschaftskapitänsmütze"},
        {"a note of 10000 characters", note},
        {"CJK without blanks", repeat(3000, u"山田")},
        {"40 ideographs", "Dieser Platz gehört " + repeat(20, u"山田")},
        {"a Korean name in words", "Dieser Platz gehört " + repeat(10, u"김민서준 ")},
        {"names joined by dashes", repeat(20, u"Anna\u2014Berta\u2014")},
    };
    for (const auto &row : rows) {
        const auto &name = row.first;
        const auto &text = row.second;
        CAPTURE(std::string(name));
        const TBoxText shown = BoxText(text);
        CHECK(shown.Whole);
        // Whole means unchanged to the unit: no break may have been slipped in, not even into the
        // 6000 ideographs without a blank. Ideographs therefore need no added breaks, while 200
        // letters "x" in a row do, as the next test shows.
        CHECK(shown.Shown == text);
    }
    CHECK(note.Length() <= BoxTextWholeLimit);
}

TEST_CASE("A box shows any other text shortened and safe to lay out")
{
    const UnicodeString a100 = repeat(100, u"a"), b100 = repeat(100, u"b");
    struct Row
    {
        const char *name;
        UnicodeString text;
    };
    const Row rows[] = {
        {"one unit over the whole limit", repeat(BoxTextWholeLimit + 1, u"a ")},
        {"a megabyte of digits", repeat(1 << 20, u"1")},
        {"a megabyte of spaces", repeat(1 << 20, u" ")},
        {"a combining flood", "A" + repeat(20000, u"\u0301")},
        {"Hangul jamo", repeat(5000, u"\u1100")},
        {"Hangul syllables", repeat(3000, u"김민")},
        {"an emoji ZWJ chain", repeat(3000, u"👩\u200D")},
        {"bidi overrides", repeat(3000, u"\u202Eab\u202C")},
        {"lone surrogates", repeat(3000, u"\xD800x")},
        {"a lone surrogate in a name", u16(u"Anna \xDC00Weber")},
        {"a line without blanks", repeat(200, u"x")},
        {"a cluster just too long", "e" + repeat(BoxTextClusterLimit, u"\u0301")},
        {"a megabyte of line ends", repeat(1 << 20, u"\n")},
        {"a pasted page of lines", repeat(2000, u"Reihe 1, Platz 2\n")},
    };
    for (const Row &row : rows) {
        CAPTURE(std::string(row.name));
        const TBoxText shown = BoxText(row.text);
        CHECK_FALSE(shown.Whole);
        // The bound depends only on the constants, not on the input, so a megabyte must come out
        // as short as a page. It allows for two kept parts, a cluster of overhang for each, and a
        // few units for the ellipsis and added breaks.
        CHECK(shown.Shown.Length() <= 2 * BoxTextPartLength + 2 * BoxTextClusterLimit + 10);
        CHECK(layable(shown.Shown));
        // Only characters: a lone surrogate would be drawn as U+FFFD, which few fonts have.
        CHECK(Utf8ToUtf16(Utf16ToUtf8(shown.Shown.Units())) == shown.Shown.Units());
        // A box of a few lines, however many the text had.
        CHECK(std::count(shown.Shown.Units().begin(), shown.Shown.Units().end(), u'\n') <= 10);
    }
}

TEST_CASE("A shortened text keeps its beginning and end, cut between characters")
{
    const UnicodeString a100 = repeat(100, u"a "), b100 = repeat(100, u"b ");
    const UnicodeString middle = repeat(BoxTextWholeLimit, u"m ");
    // 50 pieces of two units remain on either side, so each kept part is 100 units long. The
    // numbers in the checks below rest on that length.
    CHECK(BoxText(a100 + middle + b100).Shown == repeat(50, u"a ") + "…" + repeat(50, u"b "));

    // An emoji's surrogate pair is never split at the cut.
    const UnicodeString emoji = "🎭";
    // The first emoji takes units 99 and 100, so a cut after 100 units would split its pair. The
    // beginning therefore ends at 99 and loses the emoji. At the end the last 100 units would
    // start inside the second emoji; there the cut moves back as well, so the emoji is kept and
    // the tail has 101 units. Both cuts move towards the start of the text.
    const UnicodeString text = repeat(99, u" ") + emoji + middle + emoji + repeat(99, u" ");
    const UnicodeString shown = BoxText(text).Shown;
    CHECK(shown == repeat(99, u" ") + "…" + emoji + repeat(99, u" "));

    // A combining mark stays with its letter.
    const UnicodeString e = u16(u"e\u0301");
    // The letter is unit 99 and its mark unit 100, so the cut has to move back before the letter.
    // The first 100 units shown are then 99 blanks and the ellipsis.
    const UnicodeString marked = repeat(99, u" ") + e + middle;
    CHECK(BoxText(marked).Shown.Units().substr(0, 100) == repeat(99, u" ").Units() + u"…");
}

TEST_CASE("A cut in a long run of flags falls between two flags")
{
    // Regional indicators pair from the run's start, further back than a cluster may be long.
    const UnicodeString flags = repeat(110, u"\U0001F1E9\U0001F1EA");
    const std::pair<const char *, UnicodeString> rows[] = {
        {"a letter before, the beginning's cut", "a" + flags},
        {"two letters before", "ab" + flags},
        {"two letters after, the end's cut", flags + "bc"},
        {"a letter on both sides", "a" + flags + "b"},
        {"flags only", flags},
    };
    for (const auto &row : rows) {
        CAPTURE(std::string(row.first));
        const std::u16string &text = row.second.Units();
        std::vector<std::size_t> boundaries{0};
        // Each boundary is found from the one before it, starting at 0, so the pairing of the
        // indicators is right by construction. The loop ends only because ClusterEnd answers a
        // position beyond the one it is given.
        for (std::size_t at = 0; at < text.size();)
            boundaries.push_back(at = ClusterEnd(text, at));
        std::u16string shown = BoxText(row.second).Shown.Units();
        // Added breaks are taken out so that head and tail can be compared with the original unit
        // by unit. This works because none of the inputs contains the break character itself.
        std::erase(shown, UnicodeBoxLines.Break);
        const std::size_t cut = shown.find(u'…');
        REQUIRE(cut != std::u16string::npos);
        const std::u16string head = shown.substr(0, cut), tail = shown.substr(cut + 1);
        CHECK(text.starts_with(head));
        CHECK(text.ends_with(tail));
        // The head's length is the position of the first cut in the original, and the full size
        // less the tail's is the position of the second. Each has to be one of the boundaries
        // collected above.
        CHECK(std::count(boundaries.begin(), boundaries.end(), head.size()) == 1);
        CHECK(std::count(boundaries.begin(), boundaries.end(), text.size() - tail.size()) == 1);
    }
}

namespace {

// Checks every case of one of Unicode's break tests ("/" where the text
// breaks, "x" where it does not) against the boundaries end finds one after
// the other from the start; answers how many cases there were.
std::size_t checkBreakCases(const char *cases, std::size_t (*end)(const std::u16string &, std::size_t))
{
    std::istringstream lines(cases);
    std::size_t checked = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty())
            continue;
        std::u16string text;
        std::vector<std::size_t> expected, breaks;
        std::istringstream fields(line);
        // For example, "/ 000D x 000A /" puts 0 into expected, adds the CR, skips the "x", adds
        // the LF and puts 2 into expected: CR and LF stay together. Positions count UTF-16 units,
        // so a character above U+FFFF moves them on by two.
        for (std::string field; fields >> field;) {
            if (field == "/")
                expected.push_back(text.size());
            else if (field != "x")
                text += [&] {
                    const char32_t c = char32_t(std::stoul(field, nullptr, 16));
                    if (c < 0x10000)
                        return std::u16string(1, char16_t(c));
                    // Builds the surrogate pair. For U+1F3AD, subtracting 0x10000 leaves 0xF3AD;
                    // its upper bits, 0x3C, give 0xD83C and its lower ten, 0x3AD, give 0xDFAD.
                    return std::u16string{char16_t(0xD800 + ((c - 0x10000) >> 10)), char16_t(0xDC00 + ((c - 0x10000) & 0x3FF))};
                }();
        }
        // The boundary before the first character is set by hand, since end only finds those after
        // a given position. The cases mark it with their leading "/".
        breaks.push_back(0);
        for (std::size_t at = 0; at < text.size();)
            breaks.push_back(at = end(text, at));
        CAPTURE(line);
        CHECK(breaks == expected);
        ++checked;
    }
    return checked;
}

} // namespace

TEST_CASE("Characters break where Unicode's own conformance cases say, every one of them")
{
    // The count guards against an empty table: the loop would then check nothing and the test
    // would pass without having tested anything.
    CHECK(checkBreakCases(graphemeBreakTest, ClusterEnd) > 0);
}

TEST_CASE("Words break where Unicode's own conformance cases say, every one of them")
{
    CHECK(checkBreakCases(wordBreakTest, WordEnd) > 0);
}

TEST_CASE("Sentences break where Unicode's own conformance cases say, every one of them")
{
    CHECK(checkBreakCases(sentenceBreakTest, SentenceEnd) > 0);
}

TEST_CASE("A shortened message keeps every character outside the quoted input")
{
    const UnicodeString mask = u16(u"\U0001F3AD");
    // The inputs are chosen to pull the fixed words into a character of their own. U+0600 joins
    // the character after it, so the last one forms a single cluster with the closing quote, and a
    // joiner or a mark attaches to what stands before it. Cutting by clusters alone could then
    // swallow the quote.
    const std::pair<const char *, UnicodeString> inputs[] = {
        {"masks each followed by a joiner", repeat(20, u"\U0001F3AD\u200D")},
        {"masks joined by joiners", mask + repeat(25, u"\u200D\U0001F3AD")},
        {"a long family", repeat(3000, u"\U0001F469\u200D")},
        {"signs prepended to the quote", repeat(40, u"\u0600")},
        {"a combining flood", "A" + repeat(20000, u"\u0301")},
        {"Hangul jamo", repeat(5000, u"\u1100")},
        {"flags", repeat(64, u"\U0001F1E9")},
        {"control characters", repeat(100, u"\x01\x1b")},
        {"lone surrogates", repeat(300, u"\xD800x")},
        {"a megabyte of digits", repeat(1 << 20, u"1")},
        {"a line without blanks", repeat(300, u"W")},
    };
    const std::pair<const char *, TBoxLines> platforms[] = {{"Unicode", UnicodeBoxLines}, {"blanks", BlankBoxLines}};
    // No structured bindings: clang 14 cannot capture them in CAPTURE's lambdas.
    for (const auto &row : inputs) {
        const char *name = row.first;
        const UnicodeString &input = row.second;
        UnicodeString message;
        try {
            // Has to throw for every input here. Were one accepted, message would stay empty and
            // the REQUIRE below would stop the test. Taking the message from StrToInt and
            // ExceptionBoxText tests the text a user would see, with its added full stop.
            StrToInt(input);
        } catch (const Exception &e) {
            message = ExceptionBoxText(e.Message);
        }
        const std::pair<UnicodeString, UnicodeString> boxes[] = {
            {"'", "' ist kein gültiger Integerwert."},
            {"Dieser Platz gehört ", ""},
        };
        for (const auto &on : platforms) {
            const char *platform = on.first;
            const TBoxLines &lines = on.second;
            // The limit of 2 forces breaks nearly everywhere, so it would show a break or a cut
            // that damages the fixed words even where the usual limit leaves them alone.
            for (std::size_t runLimit : {BoxTextRunLimit, std::size_t(2)}) {
                for (const auto &[before, after] : boxes) {
                    CAPTURE(std::string(name));
                    CAPTURE(std::string(platform));
                    CAPTURE(runLimit);
                    // An empty after marks the case where the input stands last. The text is then
                    // put together here, and the check of the ending holds trivially.
                    const UnicodeString text = after.IsEmpty() ? before + input : message;
                    REQUIRE(text.Units().starts_with(before.Units()));
                    const TBoxText shown = BoxText(text, runLimit, lines);
                    CHECK_FALSE(shown.Whole);
                    std::u16string characters = shown.Shown.Units();
                    std::erase(characters, lines.Break);
                    CHECK(characters.starts_with(before.Units()));
                    CHECK(characters.ends_with(after.Units()));
                }
            }
        }
    }
}

TEST_CASE("A name up to the limit is shown whole with the message around it")
{
    // "Anna " has five units, so the division gives the longest such name that does not exceed
    // BoxTextNameLimit. The message around it must not count against the name, with either kind of
    // line breaks.
    const UnicodeString name = repeat(BoxTextNameLimit / 5, u"Anna ");
    const UnicodeString texts[] = {"Dieser Platz gehört " + name, "'" + name + "' ist kein gültiger Integerwert."};
    for (const UnicodeString &text : texts) {
        CHECK(BoxText(text).Whole);
        CHECK(BoxText(text, BoxTextRunLimit, BlankBoxLines).Whole);
    }
    CHECK_FALSE(BoxText("Dieser Platz gehört " + name + repeat(100, u"a")).Whole);
}

TEST_CASE("A box that breaks only at blanks gets line breaks, never an invisible break")
{
    const std::pair<const char *, UnicodeString> rows[] = {
        {"wide letters", repeat(300, u"W")},
        {"CJK without blanks", repeat(3000, u"山田")},
        {"Hangul jamo", repeat(5000, u"\u1100")},
        {"an emoji chain", repeat(3000, u"\U0001F469\u200D")},
        {"bidi overrides", repeat(3000, u"\u202Eab\u202C")},
    };
    for (const auto &row : rows) {
        const char *name = row.first;
        const UnicodeString &text = row.second;
        // Halves the limit down to 2, so that the rules are checked for tight boxes as well as for
        // the usual width.
        for (std::size_t runLimit = BoxTextRunLimit; runLimit > 1; runLimit /= 2) {
            CAPTURE(std::string(name));
            CAPTURE(runLimit);
            const TBoxText shown = BoxText(text, runLimit, BlankBoxLines);
            CHECK_FALSE(shown.Whole);
            CHECK(shown.Shown.Units().find(char16_t(0x200B)) == std::u16string::npos);
            std::size_t run = 0, longest = 0;
            for (char16_t c : shown.Shown.Units()) {
                // Only a line end or a blank ends a run here; unlike in layable, the ellipsis
                // counts as part of it, because such a box would not break there.
                run = c == u'\n' || c == u' ' ? 0 : run + 1;
                longest = std::max(longest, run);
            }
            // The 8 units of allowance leave room for a character that straddles the limit, as a
            // break cannot fall inside it.
            CHECK(longest <= std::max<std::size_t>(runLimit, 2) + 8);
        }
    }
}

TEST_CASE("The fitting asks with more breaks until the box fits, and shortens what never fits whole")
{
    // A box that holds lines of up to 20 units and 250 units in all.
    const auto fits = [](const UnicodeString &shown) {
        std::size_t run = 0;
        for (char16_t c : shown.Units()) {
            run = c == u'\n' || c == u' ' ? 0 : run + 1;
            if (run > 20)
                return false;
        }
        return shown.Length() <= 250;
    };
    struct Row
    {
        const char *name;
        UnicodeString text;
        bool whole;
    };
    const Row rows[] = {
        {"short words", "Dieser Platz gehört Anna", true},
        {"a long word", repeat(100, u"W"), false},
        {"words that make it too long", repeat(60, u"Anna "), false},
        {"a megabyte without a break", repeat(1 << 20, u"m"), false},
    };
    for (const Row &row : rows) {
        CAPTURE(std::string(row.name));
        std::size_t asked = 0;
        const TBoxText shown = FitBoxText(row.text, BlankBoxLines, [&](const UnicodeString &text) {
            ++asked;
            return fits(text);
        });
        CHECK(shown.Whole == row.whole);
        // Whatever way the text was changed, the final one has to pass the same test that refused
        // the first. The limit on asked keeps the search short, even for a megabyte, as each
        // question would mean measuring a box.
        CHECK(fits(shown.Shown));
        CHECK(asked < 20);
    }
    // A box that never fits still gets a text, shortened, after a few tries.
    std::size_t asked = 0;
    // This text has 100 units and short words, so only the answer of the callback keeps it from
    // being whole. The comma expression counts the question and then answers no. The search must
    // give up by itself instead of asking until it hears yes.
    const TBoxText shown = FitBoxText(repeat(20, u"Anna "), BlankBoxLines,
                                      [&](const UnicodeString &) { return ++asked, false; });
    CHECK_FALSE(shown.Whole);
    CHECK(asked < 20);
}

TEST_CASE("Only a plainly short text goes unmeasured")
{
    struct Row
    {
        const char *name;
        UnicodeString text;
        bool measured;
    };
    // The limits show in pairs: 80 units pass unmeasured and 81 do not, and a single word of 17
    // letters is measured too. The last rows are short, but their width or height cannot be told
    // from their length: U+FDFD is one unit and yet a very wide glyph, and a line end adds a line.
    const Row rows[] = {
        {"the program's longest message", "Diesen Platz gibt es nicht. Gültig sind die Plätze 1 bis 10.", false},
        {"Greek and Cyrillic", "Αθηνά Παπαδοπούλου, Наталья Иванова", false},
        {"80 characters", repeat(16, u"Anna "), false},
        {"81 characters", repeat(16, u"Anna ") + "x", true},
        {"a word of 17 letters", repeat(17, u"W"), true},
        {"a line end", "Anna\nBerta", true},
        {"a combining mark", "Anna\u0301", true},
        {"a wide glyph", "\uFDFD", true},
        {"a surrogate pair", "Anna \U0001F3AD", true},
    };
    for (const Row &row : rows) {
        CAPTURE(std::string(row.name));
        std::size_t asked = 0;
        // The callback accepts everything, so each text comes out whole either way. Whether it was
        // asked at all is the only difference between the rows.
        const TBoxText shown = FitBoxText(row.text, BlankBoxLines, [&](const UnicodeString &) { return ++asked, true; });
        CHECK(shown.Whole);
        CHECK((asked > 0) == row.measured);
    }
}

TEST_CASE("Stored layouts are read as Designer writes them")
{
    // Besides nesting, this covers what a reader of XML easily misses: a comment before the root,
    // an attribute in single quotes, an empty element, named entities, and character references in
    // decimal (&#228; is ä) and hex (&#x1F3AD; is 🎭, beyond 16 bits).
    const char *ui = R"(<?xml version="1.0" encoding="UTF-8"?>
<!-- a comment -->
<ui version="4.0">
 <class>TKasse</class>
 <widget class="QWidget" name="Kasse">
  <property name="geometry"><rect><x>0</x><y>0</y><width>413</width><height>485</height></rect></property>
  <property name="windowTitle"><string>K&amp;H &lt;1&gt; &#228;&#x1F3AD;</string></property>
  <property name="font">
   <font>
    <family>Tahoma</family>
    <pointsize>8</pointsize>
   </font>
  </property>
  <widget class="TGroupBox" name="grp">
   <property name="title"><string>Plätze</string></property>
   <widget class="TButton" name="cmd">
    <property name="OnClick"><string notr="true">cmdClick</string></property>
    <property name="text"><string/></property>
   </widget>
  </widget>
  <widget class="TStringGrid" name='grid'>
   <property name="ColCount"><number>11</number></property>
  </widget>
 </widget>
 <tabstops><tabstop>grid</tabstop><tabstop>cmd</tabstop></tabstops>
</ui>
)";
    const TFormLayout layout = ParseFormLayout(ui);
    CHECK(layout.ClassName == "TKasse");
    CHECK(layout.Form.Name == "Kasse");
    CHECK(layout.Form.Property("geometry")->Rect == TRect{0, 0, 413, 485});
    CHECK(layout.Form.String("windowTitle") == "K&H <1> ä🎭");
    CHECK(layout.Form.Property("font")->Font.Family == "Tahoma");
    CHECK(layout.Form.Property("font")->Font.PointSize == 8);
    // REQUIRE, not CHECK: the lines below index into Children, and with fewer entries they would
    // read past its end. The same holds for the group's own child.
    REQUIRE(layout.Form.Children.size() == 2);
    const TLayoutControl &group = layout.Form.Children[0];
    CHECK(group.ClassName == "TGroupBox");
    CHECK(group.String("title") == "Plätze");
    REQUIRE(group.Children.size() == 1);
    CHECK(group.Children[0].Property("OnClick")->Text == "cmdClick");
    CHECK(group.Children[0].String("text") == "");
    CHECK(layout.Form.Children[1].Number("ColCount") == 11);
    // A property that is absent gives no value rather than 0, so a caller can tell "not stored"
    // from a stored zero.
    CHECK_FALSE(layout.Form.Children[1].Number("RowCount").has_value());
    // The order is that of the tabstop entries, not of the widgets: the grid comes first although
    // the button stands earlier in the tree.
    CHECK(layout.TabOrder == std::vector<std::string>{"grid", "cmd"});
}

TEST_CASE("A broken layout is refused with a message")
{
    // In order: no text at all, a root that is not closed, no widget, an end tag with another
    // name, a coordinate that is not a number, an unknown entity, and text after the root. Most
    // rows are otherwise well-formed, so each tests one refusal of its own.
    const char *rows[] = {
        "",
        "<ui>",
        "<ui><class>T</class></ui>",
        "<ui><class>T</class><widget class=\"QWidget\" name=\"F\"></wodget></ui>",
        "<ui><class>T</class><widget class=\"QWidget\" name=\"F\"><property name=\"g\"><rect><x>a</x></rect></property></widget></ui>",
        "<ui><class>T</class><widget class=\"QWidget\" name=\"F\"><property name=\"t\"><string>&bogus;</string></property></widget></ui>",
        "<ui><class>T</class><widget class=\"QWidget\" name=\"F\"/></ui> trailing",
    };
    for (const char *text : rows) {
        CAPTURE(std::string(text));
        CHECK_THROWS_AS(ParseFormLayout(text), Exception);
    }
}

TEST_CASE("A stored length at a monitor's DPI rounds to the nearest pixel, halves away from zero")
{
    struct Row
    {
        int length;
        unsigned dpi;
        int scaled;
    };
    // Lengths are stored for 96 DPI, so the result is length * dpi / 96. 413 at 144 is 619.5 and
    // becomes 620; -11 at 144 is -16.5 and becomes -17, away from zero; 5 at 120 is 6.25 and
    // becomes 6. As dpi is unsigned, multiplying a negative length without a cast would wrap to a
    // huge number, which the negative rows would reveal.
    const Row rows[] = {
        {413, 96, 413},  {413, 144, 620},  {485, 144, 728}, {20, 120, 25}, {1, 144, 2},
        {3, 120, 4},     {1, 48, 1},       {-11, 144, -17}, {-11, 120, -14}, {-1, 48, -1},
        {0, 192, 0},     {25, 72, 19},     {64, 168, 112}, {5, 120, 6},   {-5, 120, -6},
    };
    for (const Row &row : rows) {
        CAPTURE(row.length);
        CAPTURE(row.dpi);
        CHECK(ScaledToDpi(row.length, row.dpi) == row.scaled);
    }
}

namespace {

// Notes a name when it ends; as the first base of a component it ends after
// the component has deleted what it owns.
struct EndNote
{
    ~EndNote() { ends.push_back(name); }
    // A reference, so the vector has to outlive every component that notes its end in it.
    std::vector<std::string> &ends;
    std::string name;
};

// The order of the bases matters. They are destroyed in reverse, so TComponent goes first and
// deletes the owned components, each noting its own name, and EndNote adds the owner's name last.
// Swapped, an owner would appear before what it owns.
class Noted : private EndNote, public TComponent
{
public:
    Noted(TComponent *owner, const std::string &named, std::vector<std::string> &noted)
        : EndNote{noted, named}, TComponent(owner)
    {
        SetName(named);
    }
};

} // namespace

TEST_CASE("A component owns what was made with it and finds it by name")
{
    // Declared before form so that it is destroyed after it: in the first subcase the form ends
    // only with the test case and still writes its names here.
    std::vector<std::string> ends;
    auto form = std::make_unique<Noted>(nullptr, "form", ends);
    // Plain pointers, because form owns these components and deletes them. Holding them in a
    // unique_ptr as well would delete them twice. The label is not even kept in a variable and is
    // still cleaned up.
    auto *group = new Noted(form.get(), "group", ends);
    auto *button = new Noted(form.get(), "button", ends);
    new Noted(form.get(), "label", ends);

    // doctest runs the test case again from the top for each subcase, so each one starts with a
    // fresh form and an empty list, and one may destroy the form without harming the others.
    SUBCASE("by name, among its own only")
    {
        CHECK(form->FindComponent("group") == group);
        CHECK(form->FindComponent("button") == button);
        CHECK(form->FindComponent("form") == nullptr);
        CHECK(form->FindComponent("") == nullptr);
        // The button is owned by the form, not by the group, so the group does not find it. The
        // search goes by ownership.
        CHECK(group->FindComponent("button") == nullptr);
    }
    SUBCASE("deleted with its owner, the last made first")
    {
        // A control goes before the group it was placed in.
        form.reset();
        CHECK(ends == std::vector<std::string>{"label", "button", "group", "form"});
    }
    SUBCASE("deleted alone, it leaves its owner")
    {
        // The button has to take itself off the form's list while it is destroyed. If it stayed
        // there, resetting the form below would delete it a second time; the expected list, with
        // "button" once and first, checks this.
        delete button;
        CHECK(form->FindComponent("button") == nullptr);
        CHECK(form->Components().size() == 2);
        form.reset();
        CHECK(ends == std::vector<std::string>{"button", "label", "group", "form"});
    }
}
