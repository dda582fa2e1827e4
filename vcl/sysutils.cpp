/*
 * Converts text between UTF-16 and UTF-8, reads and writes integers as text, and runs handlers so
 * that what they throw arrives as an Exception. Both string classes convert through Utf16ToUtf8
 * and Utf8ToUtf16, which put U+FFFD in place of ill-formed input instead of failing; worthShowing
 * relies on that mark to recognise bytes that are not UTF-8. StrToInt tries short runs of digits
 * itself and leaves other text to parseInteger, whose refusal becomes an EConvertError. Thrown
 * inside a handler, that error reaches the report callback of CallGuarded as it is.
 */
#include "vcl/sysutils.h"

#include <cstdint>
#include <exception>
#include <new>

namespace {

constexpr char32_t replacement = 0xFFFD;

// Writes one to four bytes by the size of c and checks nothing: callers must already have replaced
// lone surrogates.
void appendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

void appendUtf16(std::u16string &out, char32_t c)
{
    if (c < 0x10000) {
        out += char16_t(c);
    } else {
        // What remains fits in 20 bits, ten for each surrogate: U+1F600 leaves 0xF600, which gives
        // 0xD83D and 0xDE00.
        c -= 0x10000;
        out += char16_t(0xD800 | (c >> 10));
        out += char16_t(0xDC00 | (c & 0x3FF));
    }
}

bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

} // namespace

std::string Utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    // Exact for ASCII; other text can need up to three bytes per unit, and then the string grows.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (isHighSurrogate(c) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            appendUtf8(out, 0x10000 + ((char32_t(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            // The low half is used up here; without this step it would be read again as a lone
            // surrogate and add a U+FFFD.
            ++i;
        } else if (isHighSurrogate(c) || isLowSurrogate(c)) {
            appendUtf8(out, replacement);
        } else {
            appendUtf8(out, c);
        }
    }
    return out;
}

// Each ill-formed sequence becomes one U+FFFD; overlong forms and surrogates count as ill-formed.
std::u16string Utf8ToUtf16(std::string_view text)
{
    std::u16string out;
    // Enough for any input, since no sequence yields more units than it has bytes: four bytes give
    // at most two units.
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            out += char16_t(lead);
            ++i;
            continue;
        }
        int length = 0;
        char32_t c = 0;
        // The smallest value that needs this length. C1 81 decodes to 0x41, below 0x80, and is
        // refused as overlong.
        char32_t least = 0;
        if ((lead & 0xE0) == 0xC0) {
            length = 2, c = lead & 0x1F, least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, c = lead & 0x0F, least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, c = lead & 0x07, least = 0x10000;
        }
        // Counts the lead byte and the continuation bytes accepted after it, so i moves on even
        // past a stray byte. The byte that ends a sequence early is not counted and is read again
        // as a lead: E2 82 41 gives one U+FFFD, then "A".
        int taken = 1;
        bool ok = length > 0;
        for (; ok && taken < length; ++taken) {
            if (i + taken >= text.size() || (static_cast<unsigned char>(text[i + taken]) & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (static_cast<unsigned char>(text[i + taken]) & 0x3F);
        }
        if (ok && (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)))
            ok = false;
        appendUtf16(out, ok ? c : replacement);
        i += taken;
    }
    return out;
}

// A null pointer gives an empty string.
UnicodeString::UnicodeString(const char *utf8) : units(utf8 ? Utf8ToUtf16(utf8) : std::u16string()) {}

AnsiString::AnsiString(const UnicodeString &text) : bytes(Utf16ToUtf8(text.Units())) {}

// Takes the bytes unchecked; ill-formed ones stay in the string and turn into U+FFFD only on
// conversion to UnicodeString.
AnsiString AnsiString::FromBytes(std::string bytes)
{
    AnsiString text;
    text.bytes = std::move(bytes);
    return text;
}

AnsiString::operator UnicodeString() const
{
    return UnicodeString(Utf8ToUtf16(bytes));
}

namespace {

// Made at start-up, so that reporting a lack of memory needs none.
const Exception outOfMemory("Nicht genügend Arbeitsspeicher.");

// A library's what() is shown only if it reads as a short line of text: not
// empty, well-formed UTF-8, no control characters, something to read in it.
bool worthShowing(const char *what)
{
    if (!what)
        return false;
    const std::string_view text(what);
    // The limit counts bytes, not characters.
    if (text.empty() || text.size() > 200)
        return false;
    bool readable = false;
    for (const char16_t c : Utf8ToUtf16(text)) {
        // The decoder marks ill-formed bytes with U+FFFD, so this one test covers them; a genuine
        // U+FFFD in the text is refused too.
        if (c < 0x20 || c == 0x7F || c == 0xFFFD)
            return false;
        if (c != u' ')
            readable = true;
    }
    return readable;
}

} // namespace

void CallGuarded(const std::function<void()> &handler, const std::function<void(const Exception &)> &report)
{
    try {
        handler();
    } catch (const Exception &exception) {
        // Caught by reference, so a derived EConvertError keeps its type on the way to report.
        report(exception);
    } catch (const std::bad_alloc &) {
        // This clause must precede the one for std::exception, the base of std::bad_alloc, which
        // would otherwise take it and build a new message.
        report(outOfMemory);
    } catch (const std::exception &exception) {
        const char *what = exception.what();
        report(Exception(worthShowing(what) ? "Interner Fehler: " + UnicodeString(what)
                                            : UnicodeString("Ein unerwarteter interner Fehler ist aufgetreten.")));
    } catch (...) {
        report(Exception("Ein unerwarteter interner Fehler ist aufgetreten."));
    }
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
    // Setting bit 0x20 folds upper case onto lower: "F" (0x46) becomes "f" (0x66), giving 15.
    const char16_t lower = c | 0x20;
    if (lower >= u'a' && lower <= u'f')
        return lower - u'a' + 10;
    return -1;
}

// One pass over the UTF-16 units; false for any text outside the grammar.
bool parseInteger(const UnicodeString &text, int &value)
{
    const char16_t *p = text.Data();
    const char16_t *const end = p + text.Length();
    // Only leading blanks are skipped; a trailing one fails later as a digit.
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
    // Nothing is left to read: empty text, blanks only, a lone sign or a bare prefix such as "0x".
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
            // Checked after each digit, so the 64-bit magnitude cannot overflow however long the
            // text is, and leading zeros do no harm.
            if (magnitude > 0xFFFFFFFFu)
                return false;
        }
    } else {
        // The negative side reaches one further: "-2147483648" is accepted, "2147483648" is not.
        const std::uint64_t limit = negative ? 0x80000000u : 0x7FFFFFFFu;
        for (; p < end; ++p) {
            // Characters below "0" wrap round to huge values, so the single comparison refuses
            // both sides.
            const unsigned digit = unsigned(*p) - u'0';
            if (digit > 9)
                return false;
            magnitude = magnitude * 10 + digit;
            if (magnitude > limit)
                return false;
        }
    }

    std::uint32_t bits = static_cast<std::uint32_t>(magnitude);
    // Negates modulo 2^32, so 0x80000000 stays itself and becomes the smallest int.
    if (negative)
        bits = 0u - bits;
    value = static_cast<std::int32_t>(bits);
    return true;
}

// Kept out of line, so that the accepting path stays small.
[[noreturn, gnu::cold, gnu::noinline]] void throwNotAnInteger(const UnicodeString &text)
{
    throw EConvertError("'" + text + "' ist kein gültiger Integerwert");
}

} // namespace

int StrToInt(const UnicodeString &text)
{
    // Numbers typed into a field are short: up to nine plain digits cannot overflow.
    const char16_t *digits = text.Data();
    const std::size_t size = text.Length();
    if (size > 0 && size <= 9) {
        unsigned value = 0;
        std::size_t i = 0;
        for (; i < size; ++i) {
            const unsigned digit = unsigned(digits[i]) - u'0';
            if (digit > 9)
                break;
            value = value * 10 + digit;
        }
        // The loop ran to the end, so every character was a digit. Otherwise the partial value is
        // dropped and parseInteger starts again from the first character.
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
    // The longest result, "-2147483648", has 11 characters; no terminator is needed because the
    // length is passed along.
    char16_t buffer[12];
    char16_t *p = buffer + 12;
    // Through unsigned, so that the smallest int has a magnitude too.
    std::uint32_t magnitude = value < 0 ? 0u - std::uint32_t(value) : std::uint32_t(value);
    // Digits come out lowest first, so the buffer fills from its end. The body runs at least once,
    // which makes 0 come out as "0".
    do {
        *--p = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (value < 0)
        *--p = u'-';
    return UnicodeString(p, std::size_t(buffer + 12 - p));
}
