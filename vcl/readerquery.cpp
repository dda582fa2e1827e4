/*
 * Answers questions about a text in characters while the text itself is stored in UTF-16 units.
 * Offsets that come in are resolved or clamped, turned into units by UnitOf, used there to find
 * pieces or cut text, and turned back by OffsetOf. Pieces are found by walking forward from the
 * start of the text, which At, Before and After share through pieceAround. Nothing is changed
 * here: Edit only works out which units a replacement would cover. The free functions at the end
 * apply the same checks to sent text and to table cells.
 */
#include "vcl/readerquery.h"

#include "vcl/textrules.h"

#include <algorithm>
#include <climits>

namespace {

bool isHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Joins a pair into one code point: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. A half
// standing alone is returned as it is, for CharacterAt to replace.
char32_t codePointAt(const std::u16string &s, std::size_t i)
{
    if (isHigh(s[i]) && i + 1 < s.size() && isLow(s[i + 1]))
        return 0x10000 + ((char32_t(s[i]) - 0xD800) << 10) + (char32_t(s[i + 1]) - 0xDC00);
    return s[i];
}

// Whether a character starts at unit i: not the second half of a pair.
bool startsAt(const std::u16string &s, std::size_t i)
{
    // A low half without a high one before it counts as a character of its own, so every unit
    // belongs to exactly one character.
    return !(i > 0 && isLow(s[i]) && isHigh(s[i - 1]));
}

bool isLineEnd(char32_t c)
{
    return c == u'\n' || c == u'\r' || c == 0x0B || c == 0x0C || c == 0x85 || c == 0x2028 || c == 0x2029;
}

} // namespace

TReaderText::TReaderText(std::u16string text, std::size_t caretUnit) : units(std::move(text)), caret(caretUnit)
{
    std::int64_t count = 0;
    for (std::size_t i = 0; i < units.size(); ++i)
        if (startsAt(units, i))
            ++count;
    // Counted in 64 bits and capped, as a text can hold more characters than an int can express.
    length = int(std::min<std::int64_t>(count, INT_MAX));
}

std::size_t TReaderText::UnitOf(std::int64_t offset) const
{
    if (offset <= 0)
        return 0;
    if (offset >= length)
        return units.size();
    std::int64_t seen = 0;
    // The counter moves only at units that start a character. In "a", U+1F600, "b" the starts are
    // units 0, 1 and 3, so offset 2 gives unit 3.
    for (std::size_t i = 0; i < units.size(); ++i)
        if (startsAt(units, i) && seen++ == offset)
            return i;
    return units.size();
}

int TReaderText::OffsetOf(std::int64_t unit) const
{
    if (unit <= 0)
        return 0;
    // The unit is positive here, so the unsigned cast cannot turn a negative number into a huge
    // one.
    if (std::uint64_t(unit) >= units.size())
        return length;
    std::size_t end = std::size_t(unit);
    // A unit in the middle of a pair belongs to the character that began one unit earlier. With
    // "a", U+1F600, "b", units 1 and 2 both give offset 1.
    if (!startsAt(units, end))
        --end;
    std::int64_t count = 0;
    for (std::size_t i = 0; i < end; ++i)
        if (startsAt(units, i))
            ++count;
    return int(std::min<std::int64_t>(count, INT_MAX));
}

std::int64_t TReaderText::Resolved(std::int64_t offset) const
{
    if (offset == -1)
        return length;
    if (offset == -2)
        return Caret();
    // Other negative offsets pass through unchanged; At, Before and After reject them.
    return offset;
}

TReaderRange TReaderText::Range(std::int64_t start, std::int64_t end) const
{
    if (end == -1)
        end = length;
    const std::int64_t from = std::clamp<std::int64_t>(start, 0, length);
    // The lower bound is from, not 0, so a reversed range collapses: 5 to 2 becomes 5 to 5 in a
    // text that long.
    const std::int64_t to = std::clamp<std::int64_t>(end, from, length);
    return {int(from), int(to)};
}

TReaderRange TReaderText::Span(std::int64_t start, std::int64_t end) const
{
    // Sorted before clamping, so 5 to 2 selects 2 to 5 where Range alone would give nothing.
    return Range(std::min(start, end), std::max(start, end));
}

std::u16string TReaderText::Text(TReaderRange range) const
{
    // Also catches the {-1, -1} that the boundary queries return for no piece.
    if (range.Start < 0 || range.End <= range.Start)
        return {};
    const std::size_t from = UnitOf(range.Start);
    return units.substr(from, UnitOf(range.End) - from);
}

char32_t TReaderText::CharacterAt(std::int64_t offset) const
{
    if (offset < 0 || offset >= length)
        return 0;
    const std::size_t unit = UnitOf(offset);
    const char32_t c = codePointAt(units, unit);
    // Only an unpaired half can still be in this range after codePointAt, and it is no valid
    // character to hand out.
    return c >= 0xD800 && c <= 0xDFFF ? char32_t(0xFFFD) : c;
}

// The unit just past the piece that begins at start, which must itself be the beginning of a
// piece.
std::size_t TReaderText::pieceEnd(std::size_t start, TReaderBoundary boundary) const
{
    const std::size_t size = units.size();
    switch (boundary) {
    case TReaderBoundary::Character:
        return ClusterEnd(units, start);
    case TReaderBoundary::Whole:
        return size;
    case TReaderBoundary::Line:
        for (std::size_t i = start; i < size; ++i)
            if (isLineEnd(units[i]))
                return units[i] == u'\r' && i + 1 < size && units[i + 1] == u'\n' ? i + 2 : i + 1;
        return size;
    case TReaderBoundary::Word:
        return WordEnd(units, start);
    case TReaderBoundary::Sentence:
        return SentenceEnd(units, start);
    }
    return size;
}

std::pair<std::size_t, std::size_t> TReaderText::pieceAround(std::size_t unit, TReaderBoundary boundary) const
{
    std::size_t start = 0;
    for (;;) {
        // At least one unit forward each time, so the walk ends whatever pieceEnd returns.
        const std::size_t end = std::max(pieceEnd(start, boundary), start + 1);
        // For lines in "ab\ncd" and unit 3, the first piece 0 to 3 does not hold it, so the walk
        // goes on and returns 3 to 5.
        if (unit < end || end >= units.size())
            return {start, std::min(end, units.size())};
        start = end;
    }
}

TReaderRange TReaderText::rangeOf(std::size_t startUnit, std::size_t endUnit) const
{
    return {OffsetOf(std::int64_t(startUnit)), OffsetOf(std::int64_t(endUnit))};
}

TReaderRange TReaderText::At(std::int64_t offset, TReaderBoundary boundary) const
{
    offset = Resolved(offset);
    if (offset < 0 || offset > length)
        return {};
    if (offset == length) {
        if (boundary == TReaderBoundary::Character || units.empty())
            return {length, length};
        offset = length - 1;
    }
    const auto [start, end] = pieceAround(UnitOf(offset), boundary);
    return rangeOf(start, end);
}

TReaderRange TReaderText::Before(std::int64_t offset, TReaderBoundary boundary) const
{
    offset = Resolved(offset);
    if (offset < 0 || offset > length)
        return {};
    const std::size_t unit = UnitOf(offset);
    // The end of the text counts as the start of a piece, so that the last piece is the one before
    // it.
    const std::size_t piece = unit >= units.size() ? units.size() : pieceAround(unit, boundary).first;
    if (piece == 0)
        return {0, 0};
    // The unit just before a piece lies in the previous one. For lines in "ab\ncd", offset 4 has
    // its piece at 3, and unit 2 leads to 0 to 3.
    const auto [start, end] = pieceAround(piece - 1, boundary);
    return rangeOf(start, end);
}

TReaderRange TReaderText::After(std::int64_t offset, TReaderBoundary boundary) const
{
    offset = Resolved(offset);
    if (offset < 0 || offset > length)
        return {};
    const std::size_t unit = UnitOf(offset);
    if (unit >= units.size())
        return {length, length};
    const std::size_t next = pieceAround(unit, boundary).second;
    // Offset 4 in "ab\ncd" is on the last line, so the answer is the empty end, 5 to 5.
    if (next >= units.size())
        return {length, length};
    return rangeOf(next, pieceAround(next, boundary).second);
}

std::optional<TReaderEdit> TReaderText::Edit(std::int64_t start, std::int64_t end, std::u16string_view inserted) const
{
    // Two units at most per character: a longer text is refused before it is counted.
    if (inserted.size() > std::size_t(2 * ReaderInsertLimit))
        return std::nullopt;
    std::int64_t added = 0;
    for (std::size_t i = 0; i < inserted.size(); ++i)
        if (!(i > 0 && isLow(inserted[i]) && isHigh(inserted[i - 1])))
            ++added;
    const std::int64_t from = std::clamp<std::int64_t>(start, 0, length);
    // Unlike in Range, an end of -1 has no special meaning here: it is clamped to from and
    // replaces nothing.
    const std::int64_t to = std::clamp<std::int64_t>(end, from, length);
    // What is replaced is subtracted first: in a field of 16777216 characters, ten may give way to
    // ten, but not to eleven.
    if (added > ReaderInsertLimit || std::int64_t(length) - (to - from) + added > ReaderTextLimit)
        return std::nullopt;
    const std::size_t position = UnitOf(from);
    return TReaderEdit{position, UnitOf(to) - position};
}

std::u16string_view ReaderLeading(std::u16string_view text, std::int64_t count)
{
    if (count < 0)
        return text;
    std::int64_t seen = 0;
    // Cuts only where a character starts, so no pair is split; a count of 0 gives an empty view.
    // The result points into the caller's text and is valid only as long as that is.
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(i > 0 && isLow(text[i]) && isHigh(text[i - 1])) && seen++ == count)
            return text.substr(0, i);
    return text;
}

std::optional<std::pair<int, int>> ReaderCell(std::int64_t row, std::int64_t column, int rows, int columns)
{
    // Checked before the casts, so both values fit an int. A table without rows or columns refuses
    // every cell.
    if (row < 0 || column < 0 || row >= rows || column >= columns)
        return std::nullopt;
    return std::pair{int(row), int(column)};
}

std::optional<std::pair<int, int>> ReaderCellOfIndex(std::int64_t index, int rows, int columns)
{
    // The product is taken in 64 bits, as rows times columns can overflow an int. Testing both for
    // positive values also rules out a division by zero below.
    if (rows <= 0 || columns <= 0 || index < 0 || index >= std::int64_t(rows) * columns)
        return std::nullopt;
    // With 3 rows of 4 columns, index 6 is row 1, column 2, and index 12 is already outside.
    return std::pair{int(index / columns), int(index % columns)};
}
