// The edge between the core's strings and Qt's: both are UTF-16.
#pragma once

#include "vcl/sysutils.h"

#include <QString>

inline QString ToQString(const UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.Data()), qsizetype(text.Length()));
}

inline UnicodeString FromQString(const QString &text)
{
    return UnicodeString(reinterpret_cast<const char16_t *>(text.constData()), std::size_t(text.size()));
}
