// The controls of a form, as the stored layout names them. All but the grid
// are Windows' standard controls, so themes, the keyboard and screen readers
// treat them as they treat every other program's.
#pragma once

#include "vcl/graphics.h"
#include "vcl/grids.h"
#include "vcl/stdctrls.h"
#include "vcl/win32/com.h"
#include "vcl/win32/forms.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

struct IAccessible;

// A grid of text cells addressed as (column, row), a window of the layer's
// own class. The first row and column are fixed: button face, empty, out of
// reach of the cursor and the selection. Nobody types into a cell; only
// SetCells writes them. Arrow keys move the cursor, Shift and the mouse
// select a range; each normal cell has a tooltip, made when the mouse first
// comes. A screen reader sees a table with a cell per normal cell, named by
// the cell hints, follows the cursor and hears of a cell's change; the
// cursor's cell is also the grid window's text.
class TStringGrid : public TWinControl
{
public:
    static constexpr int FixedCols = TGridCells::FixedCols;
    static constexpr int FixedRows = TGridCells::FixedRows;
    static constexpr int GridLineWidth = 1;

    explicit TStringGrid(TComponent *Owner);
    ~TStringGrid() override;

    // Places the grid inside parentControl (a form or a control that holds others).
    void CreateIn(TComponent &parentControl, const TRect &bounds);

    int ColCount() const { return cells.ColCount(); }
    void SetColCount(int count);
    int RowCount() const { return cells.RowCount(); }
    void SetRowCount(int count);
    // Sizes of a cell's inside in the stored layout's pixels (96 per inch);
    // the grid line is drawn beyond them. The grid draws them at its DPI.
    int DefaultColWidth() const { return colWidth; }
    void SetDefaultColWidth(int width);
    int DefaultRowHeight() const { return rowHeight; }
    void SetDefaultRowHeight(int height);

    UnicodeString Cells(int ACol, int ARow) const;
    void SetCells(int ACol, int ARow, const UnicodeString &text);

    // Asked for a normal cell's hints when they are first needed and again
    // after its text changes.
    void SetCellHints(TCellHintsFunction hints);

    // The cursor's cell, and the selected range (empty before any is made).
    int Col() const { return cursor.Col(); }
    int Row() const { return cursor.Row(); }
    std::optional<TGridRect> Selection() const { return cursor.Selection(); }
    // A cell's inside in client coordinates, at the grid's DPI.
    TRect CellRect(int ACol, int ARow) const;

    void ChangeScale(unsigned newDpi) override;

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    friend class TGridAccessible;

    // Cell and line at the grid's DPI; cells of size 0 still have their line.
    int cellWidth() const { return Scaled(colWidth); }
    int cellHeight() const { return Scaled(rowHeight); }
    int lineWidth() const;
    void resize(int newColumns, int newRows);
    void relayToToolTip(UINT message, WPARAM wParam, LPARAM lParam);
    void makeTools();
    void moveCursor(int column, int row, bool extend);
    void moveBy(TGridKey key, bool extend);
    void invalidateCell(int column, int row);
    void invalidateSelection();
    void updateName();
    void paint(HDC dc, const tagRECT &dirty);
    LRESULT accessibleObject(WPARAM wParam, LPARAM lParam);
    void releaseAccessible();
    void notifyCell(DWORD event, int column, int row) const;
    std::optional<std::pair<int, int>> cellAt(int x, int y) const;

    int colWidth = 64;
    int rowHeight = 24;
    TGridCells cells;
    TGridCursor cursor;
    bool selecting = false;
    HWND toolTip = nullptr;
    bool toolsMade = false;
    std::wstring toolTipText;
    // A TGridAccessible, made when a screen reader first asks.
    TComPtr<IAccessible> accessible;
};
