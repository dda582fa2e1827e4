/*
 * Keeps a grid's texts, cached hints, cursor and selected range, and turns reported keys, mouse
 * input and focus into repaints and announcements by the native part. Keys, presses, drags and a
 * reader's selection end in moveCursor, where TGridCursor::MoveTo clamps the target and the old
 * and new ranges are compared. Painting comes back through CellLook, which combines the range, the
 * cell's hints and looks derived from the last reported colours. The grid pointer is null until
 * CreateIn and again during destruction, so the setters and moveCursor update the stored state
 * first and test it before telling the native part.
 */
#include "vcl/grids.h"

#include <algorithm>

void TGridCells::Resize(int newColumns, int newRows)
{
    columns = std::max(newColumns, 0);
    rows = std::max(newRows, 0);
    // Both vectors hold columns times rows entries, so one slot index serves texts and hints. Old
    // content cannot stay in place, since the column count is part of the index: cell (1, 2) is
    // slot 9 with 4 columns but slot 11 with 5.
    texts.assign(std::size_t(columns) * std::size_t(rows), UnicodeString());
    hints.assign(texts.size(), std::nullopt);
}

const UnicodeString &TGridCells::Text(int column, int row) const
{
    // The result is a reference, so the empty text must outlive the call.
    static const UnicodeString none;
    return Inside(column, row) ? texts[slot(column, row)] : none;
}

bool TGridCells::SetText(int column, int row, const UnicodeString &text)
{
    if (!Inside(column, row))
        return false;
    // The reset comes before the comparison: after it, writing the same text again would keep the
    // old hints, while SetCells counts on their being asked for anew.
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
    // The cache is filled on first need even through a const grid. The pointer handed out leads
    // into this vector, so it must not be kept across a change of the cell's text, the hints
    // function or the counts.
    std::optional<TCellHints> &cached = hints[slot(column, row)];
    if (!cached) {
        try {
            cached = describe(column, row, texts[slot(column, row)]);
        } catch (...) {
            // Empty hints are stored instead of leaving the entry unset, so a function that throws
            // is not called again at every paint, only after the entry is reset.
            cached = TCellHints{};
        }
    }
    return &*cached;
}

int TGridCells::NormalCount() const
{
    // Without this test a grid of 0 by 0 would count (-1) * (-1) = 1 normal cell.
    if (columns <= FixedCols || rows <= FixedRows)
        return 0;
    return (columns - FixedCols) * (rows - FixedRows);
}

long TGridCells::ChildId(int column, int row) const
{
    // With 4 columns and 4 rows, cell (2, 3) is 2 * 3 + 1 + 1 = 8, and CellOfChild turns 8 back
    // into column 7 % 3 + 1 = 2 and row 7 / 3 + 1 = 3. The cell is not checked here, so the caller
    // must pass a normal one.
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
    // The cursor may lie left of or above the anchor, so the corners are sorted: anchor (3, 2) and
    // cursor (1, 4) give columns 1 to 3 and rows 2 to 4.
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
    // This must come before the clamps: std::clamp needs a lower bound no greater than the upper,
    // and a single column would give the bounds 1 and 0.
    if (cells.NormalCount() == 0)
        return false;
    column = std::clamp(newColumn, TGridCells::FixedCols, cells.ColCount() - 1);
    row = std::clamp(newRow, TGridCells::FixedRows, cells.RowCount() - 1);
    // The first move sets the anchor even with extend, since there is no range yet to grow.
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

int TStringGrid::LineWidthAt(double scale)
{
    // The small addend keeps a scale computed a hair under 2 from being cut to 1; the maximum
    // keeps a line visible at scales below 1.
    return std::max(1, int(scale + 1e-6)) * GridLineWidth;
}

TStringGrid::TStringGrid(TComponent *Owner) : TControl(Owner)
{
    lookAgain();
}

// The native part goes first: while its window goes it may still report input.
TStringGrid::~TStringGrid()
{
    // Cleared before the native part is destroyed, so that a focus loss or a drag reported
    // meanwhile does not call into it.
    grid = nullptr;
    DestroyNative();
}

void TStringGrid::CreateIn(TComponent &parentControl, const TRect &bounds)
{
    CreateNative(parentControl, bounds, [this](TNativeParent &window) -> std::unique_ptr<TNativeControl> {
        std::unique_ptr<TNativeGrid> made = CreateNativeGrid(*this, window, *this);
        // This pointer does not own the native part; ownership leaves with the returned
        // unique_ptr. It must be set here, because Reshape below is called through it.
        grid = made.get();
        return made;
    });
    grid->Reshape();
}

void TStringGrid::SetColCount(int count)
{
    resize(count, cells.RowCount());
}

void TStringGrid::SetRowCount(int count)
{
    resize(cells.ColCount(), count);
}

// New counts clear every cell; the cursor goes back to the first normal cell.
void TStringGrid::resize(int newColumns, int newRows)
{
    cells.Resize(newColumns, newRows);
    cursor.Reset();
    // The cells a drag started from are gone, so it ends as well; Reshape follows last, to lay out
    // from the new counts.
    selecting = false;
    if (grid)
        grid->Reshape();
}

void TStringGrid::SetDefaultColWidth(int width)
{
    colWidth = std::max(width, 0);
    if (grid)
        grid->Reshape();
}

void TStringGrid::SetDefaultRowHeight(int height)
{
    rowHeight = std::max(height, 0);
    if (grid)
        grid->Reshape();
}

void TStringGrid::SetCells(int ACol, int ARow, const UnicodeString &text)
{
    if (!cells.Inside(ACol, ARow))
        return;
    const bool changed = cells.SetText(ACol, ARow, text);
    if (!grid)
        return;
    // Its hints are asked for again even for the same text.
    grid->CellsChanged({ACol, ARow, ACol, ARow});
    // A fixed cell has no place in the accessible table, so its new text is shown but not
    // announced.
    if (changed && cells.Normal(ACol, ARow))
        grid->Announce(TGridEvent::NameChange, ACol, ARow);
}

void TStringGrid::SetCellHints(TCellHintsFunction hints)
{
    cells.SetHints(std::move(hints));
    // Without cells the last column or row would be -1, which is no valid range.
    if (grid && cells.ColCount() > 0 && cells.RowCount() > 0)
        grid->CellsChanged({0, 0, cells.ColCount() - 1, cells.RowCount() - 1});
}

UnicodeString TStringGrid::CellName(int ACol, int ARow) const
{
    if (!cells.Normal(ACol, ARow))
        return UnicodeString();
    const TCellHints *hints = cells.Hints(ACol, ARow);
    return hints && !hints->AccessibleText.IsEmpty() ? hints->AccessibleText : cells.Text(ACol, ARow);
}

UnicodeString TStringGrid::CellDescription(int ACol, int ARow) const
{
    const TCellHints *hints = cells.Hints(ACol, ARow);
    return hints ? hints->ToolTip : UnicodeString();
}

TRect TStringGrid::CellRect(int ACol, int ARow) const
{
    return grid ? grid->CellRect(ACol, ARow) : TRect{};
}

void TStringGrid::repaintCursor()
{
    if (grid)
        grid->Repaint({cursor.Col(), cursor.Row(), cursor.Col(), cursor.Row()});
}

namespace {

// The smallest range that holds both.
TGridRect spanning(const TGridRect &a, const TGridRect &b)
{
    return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right), std::max(a.Bottom, b.Bottom)};
}

// The first cell in reading order that one cursor's range holds and the other's does not.
std::optional<std::pair<int, int>> firstOnlyIn(const TGridCursor &in, const TGridCursor &notIn, const TGridRect &within)
{
    for (int row = within.Top; row <= within.Bottom; ++row)
        for (int column = within.Left; column <= within.Right; ++column)
            if (in.Selects(column, row) && !notIn.Selects(column, row))
                return std::pair{column, row};
    return std::nullopt;
}

} // namespace

// Every move repaints what it leaves and what it reaches; a reader hears the
// range's change and, while the grid has the focus, the cursor's new cell:
// a new range before the cursor, a grown one after it.
void TStringGrid::moveCursor(int column, int row, bool extend)
{
    const TGridCursor before = cursor;
    if (!cursor.MoveTo(cells, column, row, extend) || !grid)
        return;
    const bool moved = before.Col() != cursor.Col() || before.Row() != cursor.Row();
    // A moved cursor always has a range, which holds it; the old cursor may have had none.
    const TGridRect now = *cursor.Selection();
    // The span of both ranges holds every cell whose selection can have changed, so firstOnlyIn
    // needs to search no further.
    const TGridRect touched = before.Selection() ? spanning(*before.Selection(), now) : now;
    grid->Repaint(touched);
    // Before the first move there is no range, so the repaint above can miss the old cursor cell,
    // which would keep its focus frame.
    grid->Repaint({before.Col(), before.Row(), before.Col(), before.Row()});
    grid->ShowCursor(extend);

    // At most one cell is named for each direction, however many changed. A plain move from (1, 1)
    // to (2, 1) adds (2, 1) and removes (1, 1); extending instead adds (2, 1) and removes nothing.
    const auto announceRange = [&] {
        if (const auto added = firstOnlyIn(cursor, before, touched))
            grid->Announce(TGridEvent::SelectionAdd, added->first, added->second);
        if (const auto removed = firstOnlyIn(before, cursor, touched))
            grid->Announce(TGridEvent::SelectionRemove, removed->first, removed->second);
    };
    if (!extend)
        announceRange();
    if (moved && focused)
        grid->Announce(TGridEvent::Focus, cursor.Col(), cursor.Row());
    if (extend)
        announceRange();
}

namespace {

std::optional<TGridKey> gridKey(TKey key)
{
    switch (key) {
    case TKey::Left: return TGridKey::Left;
    case TKey::Right: return TGridKey::Right;
    case TKey::Up: return TGridKey::Up;
    case TKey::Down: return TGridKey::Down;
    case TKey::Home: return TGridKey::Home;
    case TKey::End: return TGridKey::End;
    case TKey::PageUp: return TGridKey::PageUp;
    case TKey::PageDown: return TGridKey::PageDown;
    case TKey::Enter:
    case TKey::Other: break;
    }
    return std::nullopt;
}

} // namespace

// The cursor keys, Shift extending; with Alt a key is the window's (its
// shortcuts, the system's menu), and every other key goes on to the window:
// no typed search, no select-all, no Space selecting.
bool TStringGrid::NativeGridKey(const TKeyPress &key)
{
    const std::optional<TGridKey> move = gridKey(key.Key);
    if (!move || key.Alt)
        return false;
    const auto [column, row] = cursor.Target(cells, *move);
    moveCursor(column, row, key.Shift);
    // The key counts as taken even when the cursor is already at the edge, so it does not go on to
    // the window.
    return true;
}

// Cells lie side by side at one pitch from the first one's corner; the
// division rounds down, so a point before the first cell is in a column or
// row before it.
std::pair<int, int> TStringGrid::cellUnder(int x, int y) const
{
    // The pitch is measured between two cells' corners, so it includes the grid line that CellRect
    // leaves out. Callers must have tested grid.
    const TRect first = grid->CellRect(0, 0), next = grid->CellRect(1, 1);
    const int across = std::max(1, next.Left - first.Left), down = std::max(1, next.Top - first.Top);
    // At a pitch of 65, offsets 0 to 64 give 0, 65 gives 1, -1 to -65 give -1 and -66 gives -2.
    // Plain division would put -1 into cell 0.
    const auto below = [](int offset, int pitch) { return offset >= 0 ? offset / pitch : -((pitch - 1 - offset) / pitch); };
    return {below(x - first.Left, across), below(y - first.Top, down)};
}

std::optional<std::pair<int, int>> TStringGrid::CellAt(int x, int y) const
{
    if (!grid || cells.NormalCount() == 0)
        return std::nullopt;
    const std::pair<int, int> cell = cellUnder(x, y);
    if (!cells.Inside(cell.first, cell.second))
        return std::nullopt;
    return cell;
}

bool TStringGrid::NativeGridPress(int x, int y, bool extend)
{
    const std::optional<std::pair<int, int>> cell = CellAt(x, y);
    if (!cell || !cells.Normal(cell->first, cell->second))
        return false;
    moveCursor(cell->first, cell->second, extend);
    selecting = true;
    return true;
}

// Beyond an edge the cursor stops at the edge: MoveTo holds it to the normal cells.
void TStringGrid::NativeGridDrag(int x, int y)
{
    if (!selecting || !grid)
        return;
    const auto [column, row] = cellUnder(x, y);
    moveCursor(column, row, true);
}

void TStringGrid::NativeGridSelect(int column, int row)
{
    // Tested here because MoveTo would clamp a fixed or outside cell to a neighbour the reader did
    // not ask for.
    if (cells.Normal(column, row))
        moveCursor(column, row, false);
}

// The focus frame comes and goes with the focus; a reader that heard of the
// grid goes on to the cursor's cell.
void TStringGrid::NativeGridFocus(bool nowFocused)
{
    // Set before the repaint, since painting goes by Focused().
    focused = nowFocused;
    repaintCursor();
    if (!focused)
        selecting = false;
    else if (grid && cells.Normal(cursor.Col(), cursor.Row()))
        grid->Announce(TGridEvent::Focus, cursor.Col(), cursor.Row());
}

void TStringGrid::NativeGridColours(const TGridColours &scheme)
{
    if (scheme != colours) {
        colours = scheme;
        lookAgain();
    }
}

void TStringGrid::lookAgain()
{
    // Cached tints were blended from the former window and text colours, so they must go whenever
    // the three looks are worked out again.
    tintLooks.clear();
    normalLook = {colours.Window, ReadableColor(colours.WindowText, colours.Window, TextContrast)};
    fixedLook = {colours.Face, ReadableColor(colours.FaceText, colours.Face, TextContrast)};
    selectedLook = {colours.Highlight, ReadableColor(colours.HighlightText, colours.Highlight, TextContrast)};
}

TCellLook TStringGrid::CellLook(int ACol, int ARow) const
{
    // The order decides: a cell that is fixed or outside gets the fixed look, and a selected cell
    // shows the highlight even when it is tinted.
    if (!cells.Normal(ACol, ARow))
        return fixedLook;
    if (cursor.Selects(ACol, ARow))
        return selectedLook;
    const TCellHints *hints = cells.Hints(ACol, ARow);
    if (!hints || !hints->Tinted || colours.HighContrast)
        return normalLook;
    for (const auto &[hue, look] : tintLooks) {
        if (hue == hints->Tint)
            return look;
    }
    const TColor fill = BlendedTint(colours.Window, normalLook.Text, hints->Tint);
    tintLooks.push_back({hints->Tint, {fill, ReadableColor(normalLook.Text, fill, TextContrast)}});
    // The look is returned by value, as a later push_back may move the vector's entries.
    return tintLooks.back().second;
}

TColor TStringGrid::FocusFrameColour() const
{
    const TCellLook look = CellLook(cursor.Col(), cursor.Row());
    // Each look's text already reaches 4.5:1 on its fill, so the 3:1 test passes and the frame
    // takes the text's colour.
    return FocusFrameColor(look.Text, look.Fill);
}
