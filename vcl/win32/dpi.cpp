/*
 * Answers DPI questions through user32 functions found by name at run time, each with an older
 * call to fall back on. Every public function keeps its looked-up pointer in a static, so the
 * search runs once and a missing function stays null. The screen's own DPI is the last resort for
 * windows and the base for scaling the font.
 */
#include "vcl/win32/winapi.h"

#include "vcl/win32/dpi.h"
#include "vcl/win32/gdi.h"

namespace {

template <class Function>
Function *user32(const char *name)
{
    // The detour over void (*)() avoids compiler warnings about casting between unlike function
    // types; null stays null.
    return reinterpret_cast<Function *>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

UINT screenDpi()
{
    const TWindowDc screen(nullptr);
    const int dpi = screen.get() ? GetDeviceCaps(screen.get(), LOGPIXELSX) : 0;
    // Never zero, so MessageFontForDpi can divide by it.
    return dpi > 0 ? UINT(dpi) : DesignDpi;
}

} // namespace

UINT DpiOf(HWND window)
{
    using GetDpiForWindowFunction = UINT WINAPI(HWND);
    static auto *const getDpiForWindow = user32<GetDpiForWindowFunction>("GetDpiForWindow");
    // A null window or an answer of 0 falls through to the screen's DPI.
    if (getDpiForWindow && window)
        if (const UINT dpi = getDpiForWindow(window))
            return dpi;
    return screenDpi();
}

UINT SystemDpi()
{
    using GetDpiForSystemFunction = UINT WINAPI();
    static auto *const getDpiForSystem = user32<GetDpiForSystemFunction>("GetDpiForSystem");
    if (getDpiForSystem)
        if (const UINT dpi = getDpiForSystem())
            return dpi;
    return screenDpi();
}

BOOL AdjustWindowRectForDpi(RECT *frame, DWORD style, DWORD exStyle, UINT dpi)
{
    using AdjustFunction = BOOL WINAPI(RECT *, DWORD, BOOL, DWORD, UINT);
    static auto *const adjust = user32<AdjustFunction>("AdjustWindowRectExForDpi");
    return adjust ? adjust(frame, style, FALSE, exStyle, dpi) : AdjustWindowRectEx(frame, style, FALSE, exStyle);
}

LOGFONTW MessageFontForDpi(UINT dpi)
{
    using ParametersFunction = BOOL WINAPI(UINT, UINT, void *, UINT, UINT);
    static auto *const parameters = user32<ParametersFunction>("SystemParametersInfoForDpi");
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (parameters && parameters(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi))
        return metrics.lfMessageFont;
    // Without it the font is the screen's: scaled from there.
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof metrics.lfMessageFont, &metrics.lfMessageFont);
    // MulDiv rounds and keeps the sign, negative for a character height: -12 on a 96 DPI screen
    // becomes -18 at 144.
    metrics.lfMessageFont.lfHeight = MulDiv(metrics.lfMessageFont.lfHeight, int(dpi), int(screenDpi()));
    return metrics.lfMessageFont;
}

int SystemMetricForDpi(int index, UINT dpi)
{
    using MetricFunction = int WINAPI(int, UINT);
    static auto *const metric = user32<MetricFunction>("GetSystemMetricsForDpi");
    return metric ? metric(index, dpi) : GetSystemMetrics(index);
}
