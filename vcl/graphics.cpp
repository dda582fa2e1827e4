/*
 * Measures how far apart two colours stand and chooses colours by that measure. ContrastRatio
 * rests on luminance, and ReadableColor and BlendedTint both test their candidates with it, so a
 * change to the formula shifts their choices too.
 */
#include "vcl/graphics.h"

#include <algorithm>
#include <cmath>

namespace {

double luminance(TColor c)
{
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
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TColor ReadableColor(TColor preferred, TColor ground, double ratio)
{
    if (ContrastRatio(preferred, ground) >= ratio)
        return preferred;
    const TColor black{0, 0, 0}, white{255, 255, 255};
    // The two ratios multiply to 21 on any ground, so the better one is at least about 4.58:1 and
    // meets both TextContrast and FocusContrast.
    return ContrastRatio(black, ground) >= ContrastRatio(white, ground) ? black : white;
}

TColor BlendedTint(TColor window, TColor text, TColor hue)
{
    const auto blend = [&](int percent) {
        const auto mix = [percent](std::uint8_t from, std::uint8_t to) {
            // Adding 0.5 before the cut rounds to nearest: from 255 towards 0 at 15 percent is
            // 216.75, which becomes 217.
            return std::uint8_t(int(from + (to - from) * (percent / 100.0) + 0.5));
        };
        return TColor{mix(window.Red, hue.Red), mix(window.Green, hue.Green), mix(window.Blue, hue.Blue)};
    };
    // A scheme whose text is weak on its own window colour loses nothing more.
    const double wanted = std::min(TextContrast, ContrastRatio(text, window));
    for (int percent = 15; percent > 0; percent -= 3) {
        if (const TColor tint = blend(percent); ContrastRatio(text, tint) >= wanted)
            return tint;
    }
    return window;
}
