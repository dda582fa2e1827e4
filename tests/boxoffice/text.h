// Texts in the tests of every platform: UTF-8 for messages, the program's
// texts with their placeholder filled, and how doctest prints them.
#pragma once

#include "vcl/sysutils.h"

#include <doctest/doctest.h>

#include <string>
#include <vector>

std::string utf8(const UnicodeString &text);
// A text of the program's sources, with "%s" replaced.
UnicodeString format(const char *text, const UnicodeString &argument);

namespace doctest {
template <>
struct StringMaker<UnicodeString>
{
    static String convert(const UnicodeString &text);
};
template <>
struct StringMaker<std::vector<UnicodeString>>
{
    static String convert(const std::vector<UnicodeString> &texts);
};
} // namespace doctest
