/*
 * Measures how strongly two colours contrast and picks a focus frame colour that shows on its
 * ground.
 */
#include "vcl/graphics.h"

#include <algorithm>
#include <cmath>

namespace {

double luminance(TColor c)
{
    // Undoes the sRGB curve, since the weights below apply to linear light.
    const auto channel = [](std::uint8_t value) {
        const double v = value / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.Red) + 0.7152 * channel(c.Green) + 0.0722 * channel(c.Blue);
}

} // namespace

double ContrastRatio(TColor a, TColor b)
{
    const double la = luminance(a), lb = luminance(b);
    // Lighter over darker, so the order of arguments does not matter; white and black give 1.05 /
    // 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TColor FocusFrameColor(TColor preferred, TColor ground)
{
    if (ContrastRatio(preferred, ground) >= 3.0)
        return preferred;
    const TColor black{0, 0, 0}, white{255, 255, 255};
    return ContrastRatio(black, ground) >= ContrastRatio(white, ground) ? black : white;
}
