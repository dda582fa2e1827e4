// Properties of StrToInt over any text: it never crashes; it throws nothing but
// EConvertError, whose message holds the whole text; what it returns reads back
// the same through IntToStr; and on decimal text it agrees with std::from_chars.
#include "vcl/sysutils.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

[[noreturn]] void fail(const char *what, const UnicodeString &text)
{
    std::fprintf(stderr, "%s: '%s'\n", what, AnsiString(text).c_str());
    std::abort();
}

// Spaces, an optional sign and decimal digits to the end: the value std::from_chars gives,
// or nullopt for a text of that shape out of range. Not of that shape: nothing to compare.
std::optional<std::optional<int>> decimalReference(const std::u16string &text, bool &isDecimal)
{
    isDecimal = false;
    std::size_t i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    const std::size_t signAt = i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    const std::size_t digitsAt = i;
    if (digitsAt == text.size())
        return std::nullopt;
    for (; i < text.size(); ++i)
        if (text[i] < u'0' || text[i] > u'9')
            return std::nullopt;
    isDecimal = true;

    // from_chars takes no "+", so give it the minus and the digits alone.
    std::string digits = text[signAt] == u'-' ? "-" : "";
    for (std::size_t d = digitsAt; d < text.size(); ++d)
        digits += char(text[d]);
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::optional<int>();
    return std::optional<int>(value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const UnicodeString text = AnsiString::FromBytes(std::string(reinterpret_cast<const char *>(data), size));

    std::optional<int> result;
    try {
        result = StrToInt(text);
    } catch (const EConvertError &error) {
        if (!(error.Message == "'" + text + "' ist kein gültiger Integerwert"))
            fail("message does not quote the text", text);
    } catch (...) {
        fail("threw something other than EConvertError", text);
    }

    if (result) {
        try {
            if (StrToInt(IntToStr(*result)) != *result)
                fail("IntToStr does not read back", text);
        } catch (...) {
            fail("IntToStr gave a text StrToInt refuses", text);
        }
    }

    bool isDecimal = false;
    const auto reference = decimalReference(text.Units(), isDecimal);
    if (isDecimal && reference && *reference != result)
        fail("disagrees with std::from_chars", text);
    return 0;
}
