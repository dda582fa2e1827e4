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

// Text needs 4.5:1 against its ground to be read, a focus indicator 3:1
// against what it surrounds.
constexpr double TextContrast = 4.5;
constexpr double FocusContrast = 3.0;

// The preferred colour if it stands ratio:1 against ground, else black or
// white, whichever stands out more.
TColor ReadableColor(TColor preferred, TColor ground, double ratio);
inline TColor FocusFrameColor(TColor preferred, TColor ground)
{
    return ReadableColor(preferred, ground, FocusContrast);
}

// A hue laid thinly (15 %) over a scheme's window colour: pale in a light
// scheme, dim in a dark one. Where that would leave the scheme's text below
// 4.5:1, the hue is laid thinner, down to none, so the text stays readable.
TColor BlendedTint(TColor window, TColor text, TColor hue);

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
