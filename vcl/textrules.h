// Rules for texts the layer shows, the same on every platform.
#pragma once

#include "vcl/sysutils.h"

#include <cstddef>
#include <functional>
#include <string>

// The error box's text: the message, with a full stop appended unless it is
// empty or its last character is a full stop or lies at or below it in code
// order (a blank, "!", ")" and the like).
UnicodeString ExceptionBoxText(const UnicodeString &message);

// The application title: the program file's name up to its first ".", every
// character after the first in lower case.
UnicodeString TitleFromFileName(const UnicodeString &fileName);

// What a message box shows of a text. Every box must come at once and fit the
// screen, whatever a field held: a pasted megabyte, a flood of combining
// marks on one letter, a line without any place to break.
//
// A text that is plain (up to BoxTextWholeLimit units, no character as the
// reader sees it longer than BoxTextClusterLimit units, no control character
// but tab and line ends, no lone surrogate, no stretch without a place to
// break wider than runLimit, where a wide letter or a mark counts twice) is
// shown whole. Of any other text the box shows a safe rendering (its
// beginning and end around "…", over-long characters cut short, control
// characters and lone surrogates left out, breaks put into long stretches)
// and Whole is false: the box must then hold the exact text elsewhere, where
// it can be read and copied.
struct TBoxText
{
    UnicodeString Shown;
    bool Whole;
};

// Where a platform's box breaks its lines, and what the rule puts into a
// stretch that would grow too long.
struct TBoxLines
{
    bool OnlyAtBlanks; // false: wherever Unicode's line breaking allows
    char16_t Break;
};
// Qt's label breaks as Unicode does, at an invisible zero-width space too.
constexpr TBoxLines UnicodeBoxLines{false, 0x200B};
// Windows' box breaks at blanks and line ends only, and draws a zero-width
// space as an empty square.
constexpr TBoxLines BlankBoxLines{true, u'\n'};

// A name of up to BoxTextNameLimit characters may be shown whole, with room
// for the message's own words around it, as long as the box still fits the
// work area (FitBoxText's measure decides).
constexpr std::size_t BoxTextNameLimit = 10000;
constexpr std::size_t BoxTextWholeLimit = BoxTextNameLimit + 100;
constexpr std::size_t BoxTextPartLength = 100;
constexpr std::size_t BoxTextClusterLimit = 32;
constexpr std::size_t BoxTextRunLimit = 60;

TBoxText BoxText(const UnicodeString &text, std::size_t runLimit, const TBoxLines &lines = UnicodeBoxLines);

inline TBoxText BoxText(const UnicodeString &text)
{
    return BoxText(text, BoxTextRunLimit);
}

// A few short words in the common Latin, Greek and Cyrillic letters: a box
// of them fits any screen a box can be shown on, so it is not measured.
bool BoxTextPlainlyShort(const UnicodeString &text);

// The box's text for a backend that can measure it: asks the rule with ever
// more frequent breaks until fits says the box would lie within the screen's
// work area, and shows a text that never fits whole shortened. The text
// returned is always the one fits was last asked about, unless it is
// plainly short: then fits is not asked.
TBoxText FitBoxText(const UnicodeString &text, const TBoxLines &lines,
                    const std::function<bool(const UnicodeString &shown)> &fits);

// The end of the character, as the reader sees it, that starts at start:
// Unicode's extended grapheme cluster (UAX #29).
std::size_t ClusterEnd(const std::u16string &text, std::size_t start);

// The next word boundary after start (Unicode's word boundaries, UAX #29),
// where start is 0 or itself a boundary; the text's size at its end. A word
// in this sense is also a run of blanks or a single sign.
std::size_t WordEnd(const std::u16string &text, std::size_t start);

// The next sentence boundary after start (UAX #29), where start is 0 or
// itself a boundary: a sentence ends after its closing marks, the quotes and
// brackets after them, the blanks after those and one paragraph end.
std::size_t SentenceEnd(const std::u16string &text, std::size_t start);
