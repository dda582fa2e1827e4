/*
 * Turns the program's UTF-16 texts into UTF-8 for messages and doctest output, and fills a text's
 * placeholder.
 */
#include "text.h"

std::string utf8(const UnicodeString &text)
{
    return Utf16ToUtf8(text.Units());
}

UnicodeString format(const char *text, const UnicodeString &argument)
{
    std::u16string result = UnicodeString(text).Units();
    const std::size_t at = result.find(u"%s");
    // Just the first "%s" is filled, so "%s/%s" with "A" gives "A/%s"; without one the text comes
    // back unchanged.
    if (at != std::u16string::npos)
        result.replace(at, 2, argument.Units());
    return UnicodeString(std::move(result));
}

namespace doctest {
String StringMaker<UnicodeString>::convert(const UnicodeString &text)
{
    // The limit of 400 counts UTF-8 bytes, not characters.
    return ('"' + utf8(text).substr(0, 400) + '"').c_str();
}

String StringMaker<std::vector<UnicodeString>>::convert(const std::vector<UnicodeString> &texts)
{
    std::string list = "{";
    for (const UnicodeString &text : texts)
        list += (list.size() > 1 ? ", \"" : "\"") + utf8(text).substr(0, 400) + '"';
    return (list + '}').c_str();
}
} // namespace doctest
