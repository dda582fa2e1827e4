#include "vcl/grids.h"

#include <algorithm>

void TGridCells::Resize(int newColumns, int newRows)
{
    columns = std::max(newColumns, 0);
    rows = std::max(newRows, 0);
    texts.assign(std::size_t(columns) * std::size_t(rows), UnicodeString());
    hints.assign(texts.size(), std::nullopt);
}

const UnicodeString &TGridCells::Text(int column, int row) const
{
    static const UnicodeString none;
    return Inside(column, row) ? texts[slot(column, row)] : none;
}

bool TGridCells::SetText(int column, int row, const UnicodeString &text)
{
    if (!Inside(column, row))
        return false;
    hints[slot(column, row)].reset();
    if (texts[slot(column, row)] == text)
        return false;
    texts[slot(column, row)] = text;
    return true;
}

void TGridCells::SetHints(TCellHintsFunction function)
{
    describe = std::move(function);
    std::fill(hints.begin(), hints.end(), std::nullopt);
}

const TCellHints *TGridCells::Hints(int column, int row) const
{
    if (!describe || !Normal(column, row))
        return nullptr;
    std::optional<TCellHints> &cached = hints[slot(column, row)];
    if (!cached) {
        try {
            cached = describe(column, row, texts[slot(column, row)]);
        } catch (...) {
            cached = TCellHints{};
        }
    }
    return &*cached;
}

int TGridCells::NormalCount() const
{
    if (columns <= FixedCols || rows <= FixedRows)
        return 0;
    return (columns - FixedCols) * (rows - FixedRows);
}

long TGridCells::ChildId(int column, int row) const
{
    return long(row - FixedRows) * (columns - FixedCols) + (column - FixedCols) + 1;
}

std::optional<std::pair<int, int>> TGridCells::CellOfChild(long id) const
{
    if (id < 1 || id > NormalCount())
        return std::nullopt;
    const int perRow = columns - FixedCols;
    return std::pair{int((id - 1) % perRow) + FixedCols, int((id - 1) / perRow) + FixedRows};
}

std::optional<TGridRect> TGridCursor::Selection() const
{
    if (!selected)
        return std::nullopt;
    return TGridRect{std::min(anchorColumn, column), std::min(anchorRow, row), std::max(anchorColumn, column),
                     std::max(anchorRow, row)};
}

bool TGridCursor::Selects(int cellColumn, int cellRow) const
{
    const std::optional<TGridRect> range = Selection();
    return range && cellColumn >= range->Left && cellColumn <= range->Right && cellRow >= range->Top
        && cellRow <= range->Bottom;
}

void TGridCursor::Reset()
{
    *this = TGridCursor();
}

bool TGridCursor::MoveTo(const TGridCells &cells, int newColumn, int newRow, bool extend)
{
    if (cells.NormalCount() == 0)
        return false;
    column = std::clamp(newColumn, TGridCells::FixedCols, cells.ColCount() - 1);
    row = std::clamp(newRow, TGridCells::FixedRows, cells.RowCount() - 1);
    if (!extend || !selected) {
        anchorColumn = column;
        anchorRow = row;
    }
    selected = true;
    return true;
}

std::pair<int, int> TGridCursor::Target(const TGridCells &cells, TGridKey key) const
{
    switch (key) {
    case TGridKey::Left: return {column - 1, row};
    case TGridKey::Right: return {column + 1, row};
    case TGridKey::Up: return {column, row - 1};
    case TGridKey::Down: return {column, row + 1};
    case TGridKey::Home: return {TGridCells::FixedCols, row};
    case TGridKey::End: return {cells.ColCount() - 1, row};
    case TGridKey::PageUp: return {column, TGridCells::FixedRows};
    case TGridKey::PageDown: return {column, cells.RowCount() - 1};
    }
    return {column, row};
}
