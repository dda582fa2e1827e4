// A form's stored layout, read from the Qt Designer file it is kept in.
//
// Each backend builds its controls from this one description, so both
// platforms show the same window from the same file.
#pragma once

#include "vcl/sysutils.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TRect
{
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    friend bool operator==(const TRect &, const TRect &) = default;
};

// The pixels per inch a stored layout is measured at.
constexpr unsigned DesignDpi = 96;

// A length of the stored layout in pixels at dpi, rounded to the nearest
// pixel, halves away from zero (as Windows' MulDiv does): a font height of
// -11 is -17 at 144 per inch.
int ScaledToDpi(int length, unsigned dpi);

struct TLayoutFont
{
    std::string Family;
    int PointSize = 0;
};

// One property as Designer stores it: a string, a number, a rectangle or a font.
struct TLayoutProperty
{
    std::string Name;
    std::string Kind; // "string", "cstring", "number", "bool", "rect", "font", ...
    std::string Text;
    int Number = 0;
    TRect Rect;
    TLayoutFont Font;
};

struct TLayoutControl
{
    std::string ClassName;
    std::string Name;
    std::vector<TLayoutProperty> Properties;
    std::vector<TLayoutControl> Children;

    const TLayoutProperty *Property(std::string_view name) const;
    // The text of a string property, empty when the control has none.
    UnicodeString String(std::string_view name) const;
    std::optional<int> Number(std::string_view name) const;
};

struct TFormLayout
{
    std::string ClassName; // the form class the layout belongs to
    TLayoutControl Form;   // the form itself; its children are the controls
    std::vector<std::string> TabOrder;
};

// Throws Exception when the text is not a layout.
TFormLayout ParseFormLayout(std::string_view text);
