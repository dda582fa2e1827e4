// Strings, exceptions and number conversions: the portable core of the
// platform layer. Nothing here knows a window system; the backends convert
// to and from their own strings at their edge.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

class AnsiString;

// 16-bit text (UTF-16): what every control shows and every box says.
class UnicodeString
{
public:
    UnicodeString() = default;
    // A literal of the program's sources, which are UTF-8.
    UnicodeString(const char *utf8);
    UnicodeString(std::u16string text) : units(std::move(text)) {}
    UnicodeString(const char16_t *data, std::size_t length) : units(data, length) {}

    bool IsEmpty() const { return units.empty(); }
    // In UTF-16 code units, as the platforms count.
    std::size_t Length() const { return units.size(); }
    const char16_t *Data() const { return units.data(); }
    const std::u16string &Units() const { return units; }

    UnicodeString &operator+=(const UnicodeString &text)
    {
        units += text.units;
        return *this;
    }
    friend UnicodeString operator+(UnicodeString left, const UnicodeString &right) { return left += right; }
    friend UnicodeString operator+(const char *left, const UnicodeString &right) { return UnicodeString(left) += right; }
    friend UnicodeString operator+(UnicodeString left, const char *right) { return left += UnicodeString(right); }

    friend bool operator==(const UnicodeString &, const UnicodeString &) = default;
    friend bool operator==(const UnicodeString &left, const char *right) { return left == UnicodeString(right); }

private:
    std::u16string units;
};

// 8-bit text. UTF-8 on every platform, so a name keeps every character it was
// typed with, whatever the system's code page. Converts to and from
// UnicodeString implicitly, like the string it stands in for; text that is
// not well-formed on either side comes out with U+FFFD in its place.
class AnsiString
{
public:
    AnsiString() = default;
    AnsiString(const char *text) : bytes(text ? text : "") {}
    AnsiString(const UnicodeString &text);

    static AnsiString FromBytes(std::string bytes);

    operator UnicodeString() const;

    bool IsEmpty() const { return bytes.empty(); }
    const std::string &Bytes() const { return bytes; }
    const char *c_str() const { return bytes.c_str(); }

    friend AnsiString operator+(const AnsiString &left, const AnsiString &right)
    {
        return FromBytes(left.bytes + right.bytes);
    }
    friend bool operator==(const AnsiString &, const AnsiString &) = default;

private:
    std::string bytes;
};

// The two conversions behind AnsiString, for the backends' own use.
std::string Utf16ToUtf8(std::u16string_view text);
std::u16string Utf8ToUtf16(std::string_view text);

class Exception
{
public:
    explicit Exception(const UnicodeString &message) : Message(message) {}
    virtual ~Exception() = default;

    UnicodeString Message;
};

class EConvertError : public Exception
{
public:
    using Exception::Exception;
};

// Runs handler; whatever it throws reaches report as an Exception: itself if
// it is one, otherwise an Exception whose German message says what happened
// (no memory, an internal error with the library's text if it is readable).
// The one guard of every backend, so that nothing unwinds through a window
// system's frames.
void CallGuarded(const std::function<void()> &handler, const std::function<void(const Exception &)> &report);

// Spaces, an optional sign, then decimal digits to the end of the text, or
// hexadecimal digits after "$", "x" or "0x". Anything else throws EConvertError.
int StrToInt(const UnicodeString &text);

UnicodeString IntToStr(int value);
