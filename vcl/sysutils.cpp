#include "vcl/sysutils.h"

#include <cstdint>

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

bool isX(char16_t c)
{
    return (c | 0x20) == u'x';
}

// Hexadecimal digit value, or -1.
int hexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    const char16_t lower = c | 0x20;
    if (lower >= u'a' && lower <= u'f')
        return lower - u'a' + 10;
    return -1;
}

// One pass over the UTF-16 units; false for any text outside the grammar.
bool parseInteger(const UnicodeString &text, int &value)
{
    const auto *p = reinterpret_cast<const char16_t *>(text.constData());
    const char16_t *const end = p + text.size();
    while (p < end && *p == u' ')
        ++p;

    bool negative = false;
    if (p < end && (*p == u'+' || *p == u'-')) {
        negative = *p == u'-';
        ++p;
    }

    bool hex = false;
    if (p < end && (*p == u'$' || isX(*p))) {
        hex = true;
        ++p;
    } else if (end - p >= 2 && p[0] == u'0' && isX(p[1])) {
        hex = true;
        p += 2;
    }
    if (p == end)
        return false;

    // Decimal stops at the signed range; hexadecimal reads a 32-bit pattern,
    // so "$FFFFFFFF" is -1.
    std::uint64_t magnitude = 0;
    if (hex) {
        for (; p < end; ++p) {
            const int digit = hexDigit(*p);
            if (digit < 0)
                return false;
            magnitude = magnitude * 16 + unsigned(digit);
            if (magnitude > 0xFFFFFFFFu)
                return false;
        }
    } else {
        const std::uint64_t limit = negative ? 0x80000000u : 0x7FFFFFFFu;
        for (; p < end; ++p) {
            const unsigned digit = unsigned(*p) - u'0';
            if (digit > 9)
                return false;
            magnitude = magnitude * 10 + digit;
            if (magnitude > limit)
                return false;
        }
    }

    std::uint32_t bits = static_cast<std::uint32_t>(magnitude);
    if (negative)
        bits = 0u - bits;
    value = static_cast<std::int32_t>(bits);
    return true;
}

// Kept out of line, so that the accepting path stays small.
[[noreturn]] Q_DECL_COLD_FUNCTION Q_NEVER_INLINE void throwNotAnInteger(const UnicodeString &text)
{
    throw EConvertError(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(text));
}

} // namespace

int StrToInt(const UnicodeString &text)
{
    // Rows and seats are a digit or two: up to nine plain digits cannot overflow.
    const auto *digits = reinterpret_cast<const char16_t *>(text.constData());
    const qsizetype size = text.size();
    if (size > 0 && size <= 9) {
        unsigned value = 0;
        qsizetype i = 0;
        for (; i < size; ++i) {
            const unsigned digit = unsigned(digits[i]) - u'0';
            if (digit > 9)
                break;
            value = value * 10 + digit;
        }
        if (i == size)
            return int(value);
    }

    int value;
    if (!parseInteger(text, value)) [[unlikely]]
        throwNotAnInteger(text);
    return value;
}

UnicodeString IntToStr(int value)
{
    return QString::number(value);
}
