// The controls of a form, as the stored layout names them.
#pragma once

#include "vcl/graphics.h"
#include "vcl/grids.h"
#include "vcl/stdctrls.h"

#include <QHeaderView>
#include <QTableView>

class TStringGridCells;

// A grid of text cells addressed as (column, row). The first row and column
// are fixed: grey, empty, out of reach of the cursor and the selection.
// Nobody types into a cell; only SetCells writes them.
class TStringGrid : public QTableView, public TComponent
{
    Q_OBJECT

public:
    static constexpr int FixedCols = TGridCells::FixedCols;
    static constexpr int FixedRows = TGridCells::FixedRows;
    static constexpr int GridLineWidth = 1;
    static constexpr int FrameWidth = 2;

    explicit TStringGrid(TComponent *Owner);

    // Places the grid inside parentControl (a form or a control that holds others).
    void CreateIn(TComponent &parentControl, const TRect &bounds);

    int ColCount() const;
    void SetColCount(int count);
    int RowCount() const;
    void SetRowCount(int count);
    // Sizes of a cell's inside; the grid line is drawn beyond them.
    int DefaultColWidth() const { return horizontalHeader()->defaultSectionSize() - GridLineWidth; }
    void SetDefaultColWidth(int width);
    int DefaultRowHeight() const { return verticalHeader()->defaultSectionSize() - GridLineWidth; }
    void SetDefaultRowHeight(int height);

    UnicodeString Cells(int ACol, int ARow) const;
    void SetCells(int ACol, int ARow, const UnicodeString &text);

    // Asked for a normal cell's hints when they are first needed and again
    // after its text changes.
    void SetCellHints(TCellHintsFunction hints);

    int Col() const { return cursor.Col(); }
    int Row() const { return cursor.Row(); }
    std::optional<TGridRect> Selection() const { return cursor.Selection(); }
    const TGridCells &CellStore() const;

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    // The cursor keys move the portable cursor; QTableView's own would skip
    // past it and stop short of the fixed row on Page Up.
    void keyPressEvent(QKeyEvent *event) override;
    // A click moves the cursor, Shift or a drag extends its range.
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override { mousePressEvent(event); }
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    // Screen readers hear of the cursor and the selection by normal cell, not by
    // Qt's numbering that counts the fixed row and column.
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;

private:
    void placeCursor();
    void moveBy(TGridKey key, bool extend);
    // The cursor and its range shown through the selection model.
    void showCursor(bool extend);
    QColor lineColour() const;

    TStringGridCells *cells;
    TGridCursor cursor;
    // Set while the cursor itself moves the selection model.
    bool showing = false;
    bool selecting = false;
};
