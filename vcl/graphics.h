// Colours and what a grid cell tells beyond its text.
#pragma once

#include "vcl/sysutils.h"

#include <cstdint>
#include <functional>

struct TColor
{
    std::uint8_t Red = 0;
    std::uint8_t Green = 0;
    std::uint8_t Blue = 0;
    friend bool operator==(const TColor &, const TColor &) = default;
};

// Contrast ratio of two colours by their relative luminance, 1 to 21.
double ContrastRatio(TColor a, TColor b);

// A focus indicator needs 3:1 against what it surrounds: the preferred
// colour if it has that, else black or white, whichever stands out more.
TColor FocusFrameColor(TColor preferred, TColor ground);

// Tooltip, screen-reader text and tint of a grid cell. The tint is a hue: the
// grid blends it into the background of the colour scheme in use, so that
// the cell's text stays readable in light and dark schemes alike.
struct TCellHints
{
    UnicodeString ToolTip;
    UnicodeString AccessibleText;
    bool Tinted = false;
    TColor Tint;
};
using TCellHintsFunction = std::function<TCellHints(int ACol, int ARow, const UnicodeString &text)>;
