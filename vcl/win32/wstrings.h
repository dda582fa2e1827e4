// The edge between the core's strings and Windows' W functions.
#pragma once

#include "vcl/sysutils.h"
#include "vcl/win32/winapi.h"

#include <string>

static_assert(sizeof(wchar_t) == sizeof(char16_t), "UTF-16 on both sides");

// The core's strings are UTF-16 as Windows' are: only the element type differs.
inline const wchar_t *Wide(const UnicodeString &text)
{
    return reinterpret_cast<const wchar_t *>(text.Data());
}

inline UnicodeString FromWide(const wchar_t *text, std::size_t length)
{
    return UnicodeString(reinterpret_cast<const char16_t *>(text), length);
}

inline UnicodeString FromWide(const std::wstring &text)
{
    return FromWide(text.data(), text.size());
}

// A window's whole text, however long.
UnicodeString WindowText(HWND window);
