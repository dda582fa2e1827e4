// What a screen reader's calls may ask of a text or a table: every offset a
// client can send, held to the text and counted in characters.
#include <doctest/doctest.h>

#include "vcl/readerquery.h"
#include "vcl/sysutils.h"

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Holds the text and table queries of a screen reader to fixed rules: an offset, range, count or
// cell of any size must be answered within the text or table, or with nothing. A TReaderText is
// built from UTF-16 units and a caret and is then asked for pieces, ranges and edits. Questions
// count in characters, while the caret given and the edits returned count in units, so texts with
// emoji tell the two apart. The small converters here let the tables be written and compared as
// UTF-8.
std::u16string units(const char *utf8)
{
    return UnicodeString(utf8).Units();
}

// The way back from units, so that a failed check prints readable text.
std::string utf8(const std::u16string &text)
{
    return AnsiString(UnicodeString(text)).Bytes();
}

// Used only for the captured message of a failed check. There is no default label, so a compiler
// that warns about unhandled enumerators points here when one is added.
const char *boundaryName(TReaderBoundary boundary)
{
    switch (boundary) {
    case TReaderBoundary::Character: return "character";
    case TReaderBoundary::Word: return "word";
    case TReaderBoundary::Sentence: return "sentence";
    case TReaderBoundary::Line: return "line";
    case TReaderBoundary::Whole: return "whole";
    }
    return "?";
}

// The first test case walks this list; a new boundary has to be added here to be covered.
constexpr TReaderBoundary boundaries[] = {TReaderBoundary::Character, TReaderBoundary::Word,
                                          TReaderBoundary::Sentence, TReaderBoundary::Line,
                                          TReaderBoundary::Whole};

// Texts that begin or end without a word, blanks only, nothing, and
// characters outside the Basic Multilingual Plane.
const char *const hostileTexts[] = {" 5", "+5", "$A", "-1", "🎭 Anna", "   ", " ", "", "Anna 🎭 Bar",
                                    "Zoë 🎭", "🎭", "Anna.", "Wie geht's? Gut.  ", "a\nb", "e\u0301\u0301x"};

// Offsets around both ends of the text and both ends of int. The last two lie one beyond int and
// are widened before the addition, which would otherwise overflow. For an empty text length - 1 is
// -1 again, which does no harm.
std::vector<std::int64_t> offsetsFor(int length)
{
    return {INT_MIN, -2, -1, 0, 1, length - 1, length, length + 1, INT_MAX, std::int64_t(INT_MAX) + 1,
            std::int64_t(INT_MIN) - 1};
}

// The pieces At gives from the start, each beginning where the last ended.
std::vector<std::string> pieces(const TReaderText &text, TReaderBoundary boundary)
{
    // Stays empty for an empty text, as the loop does not run.
    std::vector<std::string> found;
    int offset = 0;
    while (offset < text.Length()) {
        const TReaderRange piece = text.At(offset, boundary);
        // Asked at the end of one piece, At must begin exactly there, or there would be a gap or
        // an overlap.
        REQUIRE(piece.Start == offset);
        // Must be a REQUIRE: an empty piece would leave the offset where it is and the loop would
        // not end.
        REQUIRE(piece.End > offset);
        found.push_back(utf8(text.Text(piece)));
        offset = piece.End;
    }
    return found;
}

} // namespace

TEST_CASE("every offset of every text answers at once within the text, for each boundary")
{
    for (const char *sample : hostileTexts) {
        const TReaderText text(units(sample), 0);
        const int length = text.Length();
        for (const TReaderBoundary boundary : boundaries) {
            for (const std::int64_t offset : offsetsFor(length)) {
                CAPTURE(sample);
                CAPTURE(boundaryName(boundary));
                CAPTURE(offset);
                // Turns the client's offset into a position in the text; a result below 0 or
                // beyond the length marks an offset that names no place.
                const std::int64_t resolved = text.Resolved(offset);
                // The length itself counts as inside, since a caret can stand behind the last
                // character.
                const bool inside = resolved >= 0 && resolved <= length;
                for (const TReaderRange range :
                     {text.At(offset, boundary), text.Before(offset, boundary), text.After(offset, boundary)}) {
                    // An offset outside gets the default range from all three questions and is not
                    // moved to the nearest place.
                    if (!inside) {
                        CHECK(range == TReaderRange{});
                        continue;
                    }
                    CHECK(range.Start >= 0);
                    CHECK(range.Start <= range.End);
                    CHECK(range.End <= length);
                }
                if (!inside)
                    continue;
                const TReaderRange at = text.At(offset, boundary);
                // Before the end there is a piece that holds the offset. Ranges are half open, so
                // its End already belongs to the next piece, and the neighbours meet it without a
                // gap.
                if (resolved < length) {
                    // The second pair of parentheses is needed because doctest cannot take apart
                    // an expression with &&.
                    CHECK((at.Start <= resolved && resolved < at.End));
                    CHECK(text.Before(offset, boundary).End == at.Start);
                    CHECK(text.After(offset, boundary).Start == at.End);
                } else {
                    // At the end: the piece it closes, the one before it, nothing after.
                    if (boundary == TReaderBoundary::Character || length == 0)
                        CHECK(at == TReaderRange{length, length});
                    else
                        CHECK(at.End == length);
                    // At the end Before gives the last piece itself: in "Anna 🎭 Bar", 10
                    // characters long, the word before 10 is "Bar", from 7 to 10.
                    CHECK(text.Before(offset, boundary).End == length);
                    CHECK(text.After(offset, boundary) == TReaderRange{length, length});
                }
            }
            // The pieces cover the text without a gap.
            std::string joined;
            for (const std::string &piece : pieces(text, boundary))
                joined += piece;
            // Joining all pieces must give back the sample byte for byte, so nothing is lost,
            // doubled or converted wrongly.
            CHECK(joined == sample);
        }
    }
}

TEST_CASE("words run from one of Unicode's word boundaries to the next")
{
    struct Row
    {
        const char *text;
        std::vector<std::string> words;
    };
    // Blanks are pieces too, and a run of them is one piece. A mark between digits or letters does
    // not split, as in "12.50", "1,5" and "geht's", but the last full stop of "z.B." has no letter
    // behind it and stands alone. Four regional indicators in a row make two flags of two.
    const Row rows[] = {
        {" 5", {" ", "5"}},
        {"+5", {"+", "5"}},
        {"$A", {"$", "A"}},
        {"-1", {"-", "1"}},
        {"🎭 Anna", {"🎭", " ", "Anna"}},
        {"   ", {"   "}},
        {"Anna Schmidt", {"Anna", " ", "Schmidt"}},
        {"Wie geht's?", {"Wie", " ", "geht's", "?"}},
        {"12.50 EUR", {"12.50", " ", "EUR"}},
        {"Zoë 🎭", {"Zoë", " ", "🎭"}},
        {"Jürgen-Çelik", {"Jürgen", "-", "Çelik"}},
        {"e\u0301x y", {"e\u0301x", " ", "y"}},
        {"Anna  Bar", {"Anna", "  ", "Bar"}},
        {"1,5 kg", {"1,5", " ", "kg"}},
        {"z.B.", {"z.B", "."}},
        {"?!", {"?", "!"}},
        {"Reihe_7", {"Reihe_7"}},
        {"🇩🇪🇫🇷", {"🇩🇪", "🇫🇷"}},
        {"👩\u200D👩 a", {"👩\u200D👩", " ", "a"}},
        {"a\r\nb", {"a", "\r\n", "b"}},
    };
    for (const Row &row : rows) {
        CAPTURE(row.text);
        CHECK(pieces(TReaderText(units(row.text)), TReaderBoundary::Word) == row.words);
    }
}

TEST_CASE("sentences run from one of Unicode's sentence boundaries to the next")
{
    struct Row
    {
        const char *text;
        std::vector<std::string> sentences;
    };
    // Blanks after a sentence belong to it. A full stop ends none between digits, as in "12.5", or
    // before a lower-case word, as in "z.B. gestern", while a line break ends one without any
    // mark.
    const Row rows[] = {
        {"Anna", {"Anna"}},
        {"Hallo Welt. Wie geht's? Gut!", {"Hallo Welt. ", "Wie geht's? ", "Gut!"}},
        {"Er sagte: \"Nein.\" Dann ging er.", {"Er sagte: \"Nein.\" ", "Dann ging er."}},
        {"12.5 und 3", {"12.5 und 3"}},
        {"Ende...  ", {"Ende...  "}},
        {". ", {". "}},
        {"Er kam z.B. gestern. Gut.", {"Er kam z.B. gestern. ", "Gut."}},
        {"Wirklich?! Ja.", {"Wirklich?! ", "Ja."}},
        {"(Ja.) Nein", {"(Ja.) ", "Nein"}},
        {"Eins\nZwei", {"Eins\n", "Zwei"}},
        {"U.S.A. Gut", {"U.S.A. ", "Gut"}},
    };
    for (const Row &row : rows) {
        CAPTURE(row.text);
        CHECK(pieces(TReaderText(units(row.text)), TReaderBoundary::Sentence) == row.sentences);
    }
}

TEST_CASE("a boundary far from where the rules begin to look is still found in one pass")
{
    // Marks between a word's letters, digits before a lower-case letter after
    // a full stop, a row of flags: the rules look past all of them.
    const std::size_t many = std::size_t(1) << 20;
    // Two characters, 1048576 marks, then "b c". The apostrophe joins only if a letter follows, so
    // the rule must look past all the marks to find the b; the word ends behind it, at many + 3.
    const std::u16string marks = u"a'" + std::u16string(many, u'\u0301') + u"b c";
    // Whether the full stop after "Ca" ends a sentence depends on the x behind all the digits. The
    // x is lower case, so the first sentence runs on to 4 + many + 4 = many + 8.
    const std::u16string digits = u"Ca. " + std::u16string(many, u'1') + u" x. Gut";
    std::u16string flags;
    // Each indicator takes two units, so many / 2 of them give a text of many units.
    for (std::size_t i = 0; i < many / 2; ++i)
        flags += u"\U0001F1E9";
    const TReaderText marked(marks), counted(digits), flagged(flags);
    CHECK(marked.At(0, TReaderBoundary::Word) == TReaderRange{0, int(many) + 3});
    // Here -1 stands for the end of the text, so the answer is the last word, the single c.
    CHECK(marked.At(-1, TReaderBoundary::Word) == TReaderRange{int(many) + 4, int(many) + 5});
    CHECK(counted.At(0, TReaderBoundary::Sentence) == TReaderRange{0, int(many) + 8});
    CHECK(counted.After(0, TReaderBoundary::Sentence) == TReaderRange{int(many) + 8, int(many) + 11});
    // Flags are paired from the start of the row. The count of 524288 is even, so the last two
    // indicators form one flag.
    CHECK(flagged.At(-1, TReaderBoundary::Word) == TReaderRange{int(many / 2) - 2, int(many / 2)});
    // At the end there is no character to give, unlike a word, hence the empty range; Before gives
    // the last flag as one character of two code points.
    CHECK(flagged.At(-1, TReaderBoundary::Character) == TReaderRange{int(many / 2), int(many / 2)});
    CHECK(flagged.Before(-1, TReaderBoundary::Character) == TReaderRange{int(many / 2) - 2, int(many / 2)});
}

TEST_CASE("offsets, lengths and ranges count characters, not UTF-16 units")
{
    // The caret is handed over in units, here 6, and comes back from Caret as character 5, because
    // the emoji takes two units.
    const TReaderText zoe(units("Zoë 🎭"), units("Zoë 🎭").size());
    CHECK(zoe.Length() == 5);
    CHECK(zoe.Caret() == 5);
    CHECK(utf8(zoe.Text({4, 5})) == "🎭");
    CHECK(utf8(zoe.Text(zoe.At(4, TReaderBoundary::Character))) == "🎭");
    // The end of the text in both counts: character 5 is unit 6.
    CHECK(zoe.UnitOf(5) == 6);
    CHECK(zoe.OffsetOf(5) == 4); // the second half of the emoji lies in its character
    const TReaderText name(units("Anna 🎭 Bar"));
    CHECK(name.Length() == 10);
    // An end of -1 means the end of the text.
    CHECK(utf8(name.Text(name.Range(0, -1))) == "Anna 🎭 Bar");
    CHECK(utf8(name.Text(name.At(-1, TReaderBoundary::Line))) == "Anna 🎭 Bar");
    CHECK(utf8(name.Text(name.Before(10, TReaderBoundary::Word))) == "Bar");
    // A combining mark is part of its letter.
    const TReaderText marked(units("e\u0301x"));
    // Offset 1 is the combining mark itself. It is counted as a position of its own, yet the
    // character found there begins at the letter.
    CHECK(marked.At(1, TReaderBoundary::Character) == TReaderRange{0, 2});
    CHECK(marked.After(0, TReaderBoundary::Character) == TReaderRange{2, 3});
}

TEST_CASE("the character at an offset is the whole code point, none outside the text")
{
    const TReaderText zoe(units("Zoë 🎭"));
    struct Row
    {
        std::int64_t offset;
        char32_t character;
    };
    // 0 stands for "no character". The offset -1 means the end, where none stands, so it gives 0
    // just as 5 does.
    const Row rows[] = {{INT_MIN, 0}, {-2, 0}, {-1, 0},     {0, U'Z'}, {1, U'o'},     {2, U'ë'},
                        {3, U' '},    {4, U'🎭'}, {5, 0}, {6, 0},    {INT_MAX, 0}, {std::int64_t(INT_MAX) + 1, 0}};
    for (const Row &row : rows) {
        CAPTURE(row.offset);
        CHECK(zoe.CharacterAt(row.offset) == row.character);
    }
    CHECK(TReaderText(u"").CharacterAt(0) == 0);
    // Half of a pair alone is no character of its own.
    CHECK(TReaderText(u"a\xD83C" u"b").CharacterAt(1) == 0xFFFD);
    // The literal is split in two because the b would otherwise be read as a further hex digit of
    // the escape. The lone half counts as one character, so the b is at 2.
    CHECK(TReaderText(u"a\xDFAD" u"b").CharacterAt(2) == U'b');
}

TEST_CASE("a client's text with its length is cut after so many characters, never lengthened")
{
    const std::u16string emoji = units("🎭a");
    struct Row
    {
        std::int64_t count;
        std::size_t units;
    };
    // The text has 3 units in 2 characters. A count of 1 keeps both units of the emoji, a negative
    // count keeps the whole text, and a count beyond the text adds nothing.
    const Row rows[] = {{INT_MIN, 3}, {-1, 3}, {0, 0}, {1, 2}, {2, 3}, {3, 3}, {std::int64_t(1) << 30, 3}, {INT_MAX, 3}};
    for (const Row &row : rows) {
        CAPTURE(row.count);
        CHECK(ReaderLeading(emoji, row.count).size() == row.units);
    }
    CHECK(ReaderLeading(u"", 1).empty());
    CHECK(ReaderLeading(u"\xDC00\xD800", 1).size() == 1); // halves the wrong way round are two characters
}

TEST_CASE("a range a client names is held to the text without overflow")
{
    const TReaderText text(units("Anna 🎭 Bar"));
    struct Row
    {
        std::int64_t start, end;
        TReaderRange range;
    };
    // Both ends are held to 0 to 10, with -1 as the end of the text. A range whose end lies before
    // its start becomes empty at the start: 7 and 3 give 7 to 7.
    const Row rows[] = {
        {INT_MIN, INT_MAX, {0, 10}}, {-2147483647, 2, {0, 2}}, {0, -1, {0, 10}}, {5, 6, {5, 6}},
        {7, 3, {7, 7}},              {INT_MAX, INT_MIN, {10, 10}}, {100000000, 100000001, {10, 10}},
    };
    for (const Row &row : rows) {
        CAPTURE(row.start);
        CAPTURE(row.end);
        CHECK(text.Range(row.start, row.end) == row.range);
    }
    // Span, unlike Range, puts the two ends in order, so 7 and 3 give 3 to 7.
    CHECK(text.Span(7, 3) == TReaderRange{3, 7});
    CHECK(text.Span(INT_MAX, INT_MIN) == TReaderRange{0, 10});
}

TEST_CASE("an edit past the end is an edit at the end, and one that cannot be held is refused")
{
    const std::u16string name = units("Zoë 🎭");
    const TReaderText text(name);
    struct Row
    {
        const char *what;
        std::int64_t start, end;
        std::size_t insertedUnits;
        std::optional<TReaderEdit> edit;
    };
    // An edit holds the first unit and the number of units removed. Replacing characters 4 to 5
    // removes the emoji's two units, hence {4, 2}; a range given backwards removes nothing and
    // inserts at its start.
    const Row rows[] = {
        {"far past the end", 100000000, 100000000, 1, TReaderEdit{6, 0}},
        {"at INT_MAX", INT_MAX, INT_MAX, 1, TReaderEdit{6, 0}},
        {"before the start", INT_MIN, INT_MIN, 1, TReaderEdit{0, 0}},
        {"over the emoji", 4, 5, 1, TReaderEdit{4, 2}},
        {"a range given backwards", 4, 2, 1, TReaderEdit{4, 0}},
        {"the most one insert may add", 2, 2, std::size_t(ReaderInsertLimit), TReaderEdit{2, 0}},
        {"one more", 2, 2, std::size_t(ReaderInsertLimit) + 1, std::nullopt},
        {"more units than so many characters can take", 0, 0, std::size_t(2 * ReaderInsertLimit) + 1, std::nullopt},
    };
    for (const Row &row : rows) {
        CAPTURE(row.what);
        const std::u16string inserted(row.insertedUnits, u'a');
        CHECK(text.Edit(row.start, row.end, inserted) == row.edit);
    }
    // A pair of units is one character.
    const std::u16string emoji = units("🎭");
    std::u16string emojis;
    // Gives exactly ReaderInsertLimit characters in twice as many units. The limit counts
    // characters, so this is accepted and a single "a" more is not.
    for (std::int64_t i = 0; i < ReaderInsertLimit; ++i)
        emojis += emoji;
    CHECK(text.Edit(0, 0, emojis).has_value());
    CHECK_FALSE(text.Edit(0, 0, emojis + u"a").has_value());
    // Nor may edits fill a field beyond what it holds.
    const TReaderText full(std::u16string(std::size_t(ReaderTextLimit), u'x'));
    CHECK_FALSE(full.Edit(0, 0, u"a").has_value());
    // Replacing one character keeps the length at the limit, so a full field can still be edited.
    CHECK(full.Edit(0, 1, u"a") == TReaderEdit{0, 1});
}

TEST_CASE("a cell a client names lies inside the table, or there is none")
{
    struct Row
    {
        std::int64_t row, column;
        bool inside;
    };
    // The table has 18 rows and 10 columns, so 17 and 9 are the last valid pair and 18 or 10 the
    // first outside.
    const Row rows[] = {{0, 0, true},   {17, 9, true},    {18, 0, false},     {0, 10, false}, {0, -1, false},
                        {-1, 0, false}, {99, 99, false},  {INT_MIN, INT_MIN, false}, {INT_MAX, 0, false}};
    for (const Row &row : rows) {
        CAPTURE(row.row);
        CAPTURE(row.column);
        CHECK(ReaderCell(row.row, row.column, 18, 10).has_value() == row.inside);
    }
    // Cells are numbered row by row: 179 is 17 * 10 + 9, the last cell, and 180 would begin a row
    // that does not exist.
    CHECK(ReaderCellOfIndex(0, 18, 10) == std::pair{0, 0});
    CHECK(ReaderCellOfIndex(179, 18, 10) == std::pair{17, 9});
    CHECK_FALSE(ReaderCellOfIndex(180, 18, 10).has_value());
    CHECK_FALSE(ReaderCellOfIndex(-1, 18, 10).has_value());
    CHECK_FALSE(ReaderCellOfIndex(INT_MAX, 18, 10).has_value());
    // A table without rows and columns has no cell 0 and no column count to divide by.
    CHECK_FALSE(ReaderCellOfIndex(0, 0, 0).has_value());
}
