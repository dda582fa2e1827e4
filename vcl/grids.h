// What a grid holds, the same on every platform: the texts of its cells
// addressed as (column, row), which of them are fixed, the hints of the
// normal ones, and how a screen reader's table numbers them.
#pragma once

#include "vcl/graphics.h"
#include "vcl/sysutils.h"

#include <optional>
#include <utility>
#include <vector>

class TGridCells
{
public:
    // The first row and column are fixed: empty, out of reach of the cursor
    // and the selection, and no cells of the accessible table.
    static constexpr int FixedCols = 1;
    static constexpr int FixedRows = 1;

    int ColCount() const { return columns; }
    int RowCount() const { return rows; }
    // New counts clear every cell; a negative count is none.
    void Resize(int newColumns, int newRows);

    bool Inside(int column, int row) const { return column >= 0 && column < columns && row >= 0 && row < rows; }
    bool Normal(int column, int row) const { return Inside(column, row) && column >= FixedCols && row >= FixedRows; }

    // Empty outside the grid.
    const UnicodeString &Text(int column, int row) const;
    // False when the cell is outside the grid or already held the text.
    bool SetText(int column, int row, const UnicodeString &text);

    // Asked for a normal cell's hints when they are first needed and again
    // after its text changes.
    void SetHints(TCellHintsFunction function);
    // Null for a fixed cell or without a hints function. They are asked for
    // while the grid paints, where nothing may throw: a function that throws
    // leaves the cell without hints.
    const TCellHints *Hints(int column, int row) const;

    // The accessible table: the normal cells are its children 1, 2, ... in
    // reading order, row by row, left to right.
    int NormalCount() const;
    long ChildId(int column, int row) const;
    std::optional<std::pair<int, int>> CellOfChild(long id) const;

private:
    std::size_t slot(int column, int row) const { return std::size_t(row) * std::size_t(columns) + std::size_t(column); }

    int columns = 0;
    int rows = 0;
    std::vector<UnicodeString> texts;
    mutable std::vector<std::optional<TCellHints>> hints;
    TCellHintsFunction describe;
};
