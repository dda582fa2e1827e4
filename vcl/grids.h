// What a grid holds, the same on every platform: the texts of its cells
// addressed as (column, row), which of them are fixed, the hints of the
// normal ones, and how a screen reader's table numbers them.
#pragma once

#include "vcl/graphics.h"
#include "vcl/sysutils.h"

#include <optional>
#include <utility>
#include <vector>

// Cells from (Left, Top) to (Right, Bottom), both corners included.
struct TGridRect
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    friend bool operator==(const TGridRect &, const TGridRect &) = default;
};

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

// The keys that move a grid's cursor.
enum class TGridKey
{
    Left,
    Right,
    Up,
    Down,
    Home,     // first normal cell of the row
    End,      // last cell of the row
    PageUp,   // first normal cell of the column
    PageDown, // last cell of the column
};

// The cursor of a grid and the range it selects. The cursor stays on normal
// cells; it starts on the first one, without a selection. Moving selects the
// cursor's cell; moving with extend keeps the anchor and selects the range
// between anchor and cursor.
class TGridCursor
{
public:
    int Col() const { return column; }
    int Row() const { return row; }
    // Empty before the first move.
    std::optional<TGridRect> Selection() const;
    // Whether the selection holds the cell: what a screen reader hears as selected.
    bool Selects(int cellColumn, int cellRow) const;

    // Back to the first normal cell, nothing selected, as after new counts.
    void Reset();
    // Held to the normal cells of cells; false, and nothing moves, when there are none.
    bool MoveTo(const TGridCells &cells, int newColumn, int newRow, bool extend);
    // Where key takes the cursor (before holding it to the normal cells).
    std::pair<int, int> Target(const TGridCells &cells, TGridKey key) const;

private:
    int column = TGridCells::FixedCols;
    int row = TGridCells::FixedRows;
    int anchorColumn = TGridCells::FixedCols;
    int anchorRow = TGridCells::FixedRows;
    bool selected = false;
};
