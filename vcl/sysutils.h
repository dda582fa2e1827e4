// Strings, exceptions and number conversions of the platform layer.
#pragma once

#include <QByteArray>
#include <QString>

// 16-bit text: what every control shows and every box says.
using UnicodeString = QString;

// 8-bit text in the system's locale code page (UTF-8 on Linux). It converts
// to and from UnicodeString implicitly, like the string it stands in for.
class AnsiString
{
public:
    AnsiString() = default;
    AnsiString(const char *text);
    AnsiString(const UnicodeString &text);

    operator UnicodeString() const;

    bool IsEmpty() const { return bytes.isEmpty(); }
    const QByteArray &Bytes() const { return bytes; }

    friend AnsiString operator+(const AnsiString &left, const AnsiString &right);
    friend bool operator==(const AnsiString &, const AnsiString &) = default;

private:
    QByteArray bytes;
};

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

// Spaces, an optional sign, then decimal digits to the end of the text, or
// hexadecimal digits after "$", "x" or "0x". Anything else throws EConvertError.
int StrToInt(const UnicodeString &text);

UnicodeString IntToStr(int value);
