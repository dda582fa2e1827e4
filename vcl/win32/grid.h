// The native part of a grid on Windows: a window of the layer's own class
// that paints the cells its grid holds and reports the keys and the mouse
// back. Each normal cell has a tooltip, made when the mouse first comes; the
// cursor's cell is also the window's text, which readers name the grid by.
#pragma once

#include "vcl/grids.h"
#include "vcl/win32/com.h"
#include "vcl/win32/forms.h"

#include <optional>
#include <string>
#include <utility>

class TGridAccessible;
struct IAccessible;

class TWin32GridWindow : public TWin32Window, public TNativeGrid
{
public:
    TWin32GridWindow(TStringGrid &owner, const TNativeParent &parent, TNativeGridEvents &input);
    ~TWin32GridWindow() override;

    void Reshape() override;
    void CellsChanged(const TGridRect &cells) override;
    void Repaint(const TGridRect &cells) override;
    void ShowCursor(bool extend) override;
    void Announce(TGridEvent event, int column, int row) override;
    void SetEnabled(bool enabled) override;
    void SetVisible(bool visible) override;
    void SetBounds(const TRect &) override { Place(); }
    // At the grid's DPI, in client coordinates.
    TRect CellRect(int column, int row) const override;

    void ChangeScale(unsigned newDpi) override;

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    friend class TGridAccessible;

    // Cell and line at the grid's DPI; cells of size 0 still have their line.
    int cellWidth() const { return Scaled(grid.DefaultColWidth()); }
    int cellHeight() const { return Scaled(grid.DefaultRowHeight()); }
    int lineWidth() const;
    void relayToToolTip(UINT message, WPARAM wParam, LPARAM lParam);
    void makeTools();
    void updateName();
    // What a paint asks of the system once, not for each row.
    struct PaintState
    {
        bool highContrast;
    };
    void paint(HDC dc, const tagRECT &dirty, const PaintState &state);
    LRESULT accessibleObject(WPARAM wParam, LPARAM lParam);
    void releaseAccessible();
    std::optional<std::pair<int, int>> cellAt(int x, int y) const;

    const TStringGrid &grid;
    TNativeGridEvents &events;
    mutable unsigned lineDpi = 0;
    mutable int linePixels = 1;
    HWND toolTip = nullptr;
    bool toolsMade = false;
    std::wstring toolTipText;
    // A TGridAccessible, made when a screen reader first asks.
    TComPtr<IAccessible> accessible;
};
