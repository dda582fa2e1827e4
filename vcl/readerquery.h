// What a screen reader may ask of a text or a table, checked and held to
// what is there, for every platform's bridge alike. A client may send any
// number: offsets far outside the text, ranges whose length overflows an int,
// cells beyond the grid, an insert of a gigabyte. Every answer counts
// characters (code points), as AT-SPI does, however the platform stores the
// text; arithmetic on what a client sent is done in 64 bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// How a text is cut into pieces for a reader's "at", "before" and "after".
enum class TReaderBoundary
{
    Character, // a character as the reader sees it (Unicode's grapheme cluster)
    Word,      // from one of Unicode's word boundaries to the next (UAX #29): a word, a run of blanks, a sign
    Sentence,  // from one of Unicode's sentence boundaries to the next (UAX #29)
    Line,      // up to and including a line end
    Whole,     // the whole text
};

// A stretch of a text in characters, Start <= End; {-1, -1} where there is none.
struct TReaderRange
{
    int Start = -1;
    int End = -1;
    friend bool operator==(const TReaderRange &, const TReaderRange &) = default;
};

// What one insert from a client may add, and what a client's edit may leave
// in a field, in characters. Typing and the clipboard's own paste are not
// held to them; a reader's insert beyond them is refused, the text unchanged.
constexpr std::int64_t ReaderInsertLimit = std::int64_t(1) << 20;
constexpr std::int64_t ReaderTextLimit = std::int64_t(1) << 24;

// A replacement in the text's own units: Count units from Position give way
// to the inserted text.
struct TReaderEdit
{
    std::size_t Position = 0;
    std::size_t Count = 0;
    friend bool operator==(const TReaderEdit &, const TReaderEdit &) = default;
};

class TReaderText
{
public:
    // The text in UTF-16 units, and the caret's unit.
    explicit TReaderText(std::u16string text, std::size_t caretUnit = 0);

    // Characters, at most INT_MAX.
    int Length() const { return length; }
    int Caret() const { return OffsetOf(std::int64_t(caret)); }

    // The unit where a character offset starts, the offset held to [0, Length].
    std::size_t UnitOf(std::int64_t offset) const;
    // The character a unit index lies in, held to [0, Length].
    int OffsetOf(std::int64_t unit) const;
    // A client's offset for a boundary query: -1 is the end and -2 the caret.
    std::int64_t Resolved(std::int64_t offset) const;

    // A client's range held to the text; an end of -1 is the end. A range
    // that ends before it starts is empty, at its start.
    TReaderRange Range(std::int64_t start, std::int64_t end) const;
    // The same put in order: a selection may be given from either end.
    TReaderRange Span(std::int64_t start, std::int64_t end) const;
    std::u16string Text(TReaderRange range) const;
    // The character (code point) at offset: 0 outside the text, U+FFFD for
    // half of a UTF-16 pair standing alone.
    char32_t CharacterAt(std::int64_t offset) const;

    // The piece at, before or after offset (after Resolved). Outside the text
    // there is none. At the end, the piece the end closes (for a character,
    // the empty end itself); before the first piece and after the last, the
    // empty start or end.
    TReaderRange At(std::int64_t offset, TReaderBoundary boundary) const;
    TReaderRange Before(std::int64_t offset, TReaderBoundary boundary) const;
    TReaderRange After(std::int64_t offset, TReaderBoundary boundary) const;

    // A client's replacement of start to end by inserted (an insert: start ==
    // end), held to the text: an offset past the end is the end. None when
    // it would add more than ReaderInsertLimit characters or leave more than
    // ReaderTextLimit.
    std::optional<TReaderEdit> Edit(std::int64_t start, std::int64_t end, std::u16string_view inserted) const;

private:
    std::size_t pieceEnd(std::size_t start, TReaderBoundary boundary) const;
    // The units of the piece that holds unit (unit < the text's size).
    std::pair<std::size_t, std::size_t> pieceAround(std::size_t unit, TReaderBoundary boundary) const;
    TReaderRange rangeOf(std::size_t startUnit, std::size_t endUnit) const;

    std::u16string units;
    std::size_t caret;
    int length;
};

// The first count characters of a text a client sends with its length;
// all of it where count is negative (ATK's -1, "up to the end") or beyond
// its end. Only ever a part of what was sent, never more.
std::u16string_view ReaderLeading(std::u16string_view text, std::int64_t count);

// The cell (row, column) a client names, when it lies in a table of rows ×
// columns; none outside.
std::optional<std::pair<int, int>> ReaderCell(std::int64_t row, std::int64_t column, int rows, int columns);
// The cell of a client's index, counted row by row from 0; none outside.
std::optional<std::pair<int, int>> ReaderCellOfIndex(std::int64_t index, int rows, int columns);
