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
