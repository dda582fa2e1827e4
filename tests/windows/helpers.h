// Helpers of the Windows suites: the program's texts, the boxes seen, texts
// and fonts of controls, the grid's tooltips and pixels.
#pragma once

#include "kasse.h"

#include <cwchar>


inline UnicodeString keinInteger(const UnicodeString &text)
{
    return format(texte::keinInteger, text) + ".";
}

// Rows up to 6 cost 30, rows 7 to 12 cost 20 and rows from 13 on 10, so row 8 gives 20. The row is
// not checked: 0 would also give 30.
inline int zonePreis(int reihe)
{
    return reihe <= 6 ? 30 : reihe <= 12 ? 20 : 10;
}

inline std::vector<UnicodeString> one(const UnicodeString &text)
{
    return {text};
}

inline const SeenBox &onlyBox(const BoxWatcher &boxes)
{
    // REQUIRE ends the test here if the count is wrong, so front() is never called on an empty
    // vector.
    REQUIRE(boxes.seen.size() == 1);
    return boxes.seen.front();
}

inline const wchar_t *wide(const UnicodeString &text)
{
    // Both types are 16 bits wide on Windows. The pointer lasts no longer than the text it was
    // taken from.
    return reinterpret_cast<const wchar_t *>(text.Data());
}

inline UnicodeString fromWide(const wchar_t *text)
{
    return UnicodeString(reinterpret_cast<const char16_t *>(text), std::wcslen(text));
}

inline SIZE textExtent(HWND window, HFONT font, const UnicodeString &text)
{
    HDC dc = GetDC(window);
    // A fresh DC carries the system font, so the control's font has to be selected before
    // measuring, and the old one put back before the DC is released.
    const HGDIOBJ previous = SelectObject(dc, font);
    SIZE extent{0, 0};
    GetTextExtentPoint32W(dc, wide(text), int(text.Length()), &extent);
    SelectObject(dc, previous);
    ReleaseDC(window, dc);
    return extent;
}

inline HFONT fontOf(HWND window)
{
    return reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
}

struct ToolTipSearch
{
    HWND grid;
    HWND found = nullptr;
};

// Called for each top-level window of the thread; FALSE ends the search at the first match. Only a
// tooltip's first tool is compared with the grid.
inline BOOL CALLBACK findToolTip(HWND window, LPARAM data)
{
    auto *search = reinterpret_cast<ToolTipSearch *>(data);
    wchar_t name[64] = L"";
    GetClassNameW(window, name, 64);
    if (lstrcmpW(name, TOOLTIPS_CLASSW) != 0)
        return TRUE;
    TTTOOLINFOW tool{};
    // The size without the trailing lpReserved field, which older versions of the common controls
    // do not accept.
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    if (SendMessageW(window, TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(&tool)) && tool.hwnd == search->grid) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// The tooltip control that holds the grid's tools.
inline HWND toolTipOf(HWND grid)
{
    ToolTipSearch search{grid};
    EnumThreadWindows(GetCurrentThreadId(), findToolTip, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// What the tooltip shows over a cell: the tool under its centre, asked as the tooltip asks.
inline UnicodeString toolTipAt(TStringGrid *grid, int column, int row)
{
    HWND tip = toolTipOf(NativeHandle(grid));
    REQUIRE(tip);
    const TRect cell = grid->CellRect(column, row);
    TTHITTESTINFOW hit{};
    hit.hwnd = NativeHandle(grid);
    hit.pt = {cell.Left + cell.Width / 2, cell.Top + cell.Height / 2};
    hit.ti.cbSize = TTTOOLINFOW_V2_SIZE;
    if (!SendMessageW(tip, TTM_HITTESTW, 0, reinterpret_cast<LPARAM>(&hit)))
        return "(kein Tooltip)";
    // The hit test only finds the tool. Its text is requested from the grid with the notification
    // a tooltip sends.
    NMTTDISPINFOW info{};
    info.hdr.hwndFrom = tip;
    info.hdr.idFrom = hit.ti.uId;
    info.hdr.code = TTN_GETDISPINFOW;
    SendMessageW(NativeHandle(grid), WM_NOTIFY, hit.ti.uId, reinterpret_cast<LPARAM>(&info));
    // lpszText may point into info itself, so the string has to be built before info goes out of
    // scope.
    return info.lpszText ? fromWide(info.lpszText) : UnicodeString();
}

inline COLORREF pixel(HWND window, int x, int y)
{
    // Paints what is still invalid first; otherwise GetPixel could read the picture from before
    // the last change.
    UpdateWindow(window);
    HDC dc = GetDC(window);
    const COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return colour;
}
