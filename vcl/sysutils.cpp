#include "vcl/sysutils.h"

#include <cstdint>
#include <optional>

AnsiString::AnsiString(const char *text) : bytes(text) {}

AnsiString::AnsiString(const UnicodeString &text) : bytes(text.toLocal8Bit()) {}

AnsiString::operator UnicodeString() const
{
    return QString::fromLocal8Bit(bytes);
}

AnsiString operator+(const AnsiString &left, const AnsiString &right)
{
    AnsiString sum;
    sum.bytes = left.bytes + right.bytes;
    return sum;
}

namespace {

int digitValue(QChar c, int base)
{
    const char16_t u = c.unicode();
    int value = -1;
    if (u >= u'0' && u <= u'9')
        value = u - u'0';
    else if (u >= u'a' && u <= u'f')
        value = u - u'a' + 10;
    else if (u >= u'A' && u <= u'F')
        value = u - u'A' + 10;
    return value < base ? value : -1;
}

bool isX(QChar c)
{
    return c == u'x' || c == u'X';
}

std::optional<int> parseInteger(const UnicodeString &text)
{
    const qsizetype end = text.size();
    qsizetype i = 0;
    while (i < end && text[i] == u' ')
        ++i;

    bool negative = false;
    if (i < end && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }

    int base = 10;
    if (i < end && (text[i] == u'$' || isX(text[i]))) {
        base = 16;
        ++i;
    } else if (i + 1 < end && text[i] == u'0' && isX(text[i + 1])) {
        base = 16;
        i += 2;
    }

    if (i == end)
        return std::nullopt;

    // Decimal stops at the signed range; hexadecimal reads a 32-bit pattern,
    // so "$FFFFFFFF" is -1.
    const std::uint64_t limit = base == 16 ? 0xFFFFFFFFu : (negative ? 0x80000000u : 0x7FFFFFFFu);
    std::uint64_t magnitude = 0;
    for (; i < end; ++i) {
        const int digit = digitValue(text[i], base);
        if (digit < 0)
            return std::nullopt;
        magnitude = magnitude * base + digit;
        if (magnitude > limit)
            return std::nullopt;
    }

    std::uint32_t bits = static_cast<std::uint32_t>(magnitude);
    if (negative)
        bits = 0u - bits;
    return static_cast<std::int32_t>(bits);
}

} // namespace

int StrToInt(const UnicodeString &text)
{
    if (const std::optional<int> value = parseInteger(text))
        return *value;
    throw EConvertError(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(text));
}

UnicodeString IntToStr(int value)
{
    return QString::number(value);
}
