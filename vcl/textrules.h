// Rules for texts the layer shows, the same on every platform.
#pragma once

#include "vcl/sysutils.h"

#include <cstddef>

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
// reader sees it longer than BoxTextClusterLimit units, no stretch without a
// place to break wider than BoxTextRunLimit, where a wide letter or a mark
// counts twice) is shown whole. Of any other text the box shows a safe
// rendering (its beginning and end around "…", over-long characters cut
// short, invisible break opportunities in long stretches) and Whole is false:
// the box must then hold the exact text elsewhere, where it can be read and
// copied. A backend whose font still draws a stretch too wide asks again
// with a smaller runLimit.
struct TBoxText
{
    UnicodeString Shown;
    bool Whole;
};
TBoxText BoxText(const UnicodeString &text, std::size_t runLimit);

constexpr std::size_t BoxTextWholeLimit = 10000;
constexpr std::size_t BoxTextPartLength = 100;
constexpr std::size_t BoxTextClusterLimit = 32;
constexpr std::size_t BoxTextRunLimit = 60;

inline TBoxText BoxText(const UnicodeString &text)
{
    return BoxText(text, BoxTextRunLimit);
}
