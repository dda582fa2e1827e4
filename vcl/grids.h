// A grid of text cells, the same on every platform: the texts of its cells
// addressed as (column, row), which of them are fixed, the hints of the
// normal ones, the cursor and its range and the input that moves them, and
// how a screen reader's table numbers and names them. Its native part only
// paints, measures and reports input.
#pragma once

#include "vcl/graphics.h"
#include "vcl/stdctrls.h"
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

// The colours of the scheme in use, as the platform gives them, and whether
// the user asked the system for high contrast (its own colours and no others).
struct TGridColours
{
    TColor Window{255, 255, 255};
    TColor WindowText{0, 0, 0};
    TColor Face{240, 240, 240};
    TColor FaceText{0, 0, 0};
    TColor Highlight{0, 120, 215};
    TColor HighlightText{255, 255, 255};
    bool HighContrast = false;
    friend bool operator==(const TGridColours &, const TGridColours &) = default;
};

// How a cell is painted: its fill, its text's colour, and where its text sits.
struct TCellLook
{
    TColor Fill;
    TColor Text;
    bool Centred = true;
    friend bool operator==(const TCellLook &, const TCellLook &) = default;
};

// What a screen reader hears of a cell.
enum class TGridEvent
{
    Focus,           // the cursor is on it and the grid has the focus
    NameChange,      // its text changed, and with it its name
    SelectionAdd,    // the range grew or moved to hold it
    SelectionRemove, // the range no longer holds it
};

// Input a grid's native part reports back to its grid.
class TNativeGridEvents
{
public:
    // A key pressed while the grid has the focus; true when the grid took it,
    // else it goes on to the window.
    virtual bool NativeGridKey(const TKeyPress &key) = 0;
    // The left button went down at (x, y), in the pixels of the native part's
    // CellRect; true when that starts a drag (on a normal cell), for which the
    // native part may hold the mouse until the release.
    virtual bool NativeGridPress(int x, int y, bool extend) = 0;
    // The mouse moved with the left button down to (x, y), which may lie
    // beyond the grid's edges: during a drag the cursor follows, stopping at the edge.
    virtual void NativeGridDrag(int x, int y) = 0;
    // The left button went up, or the native part lost the mouse: the drag ends.
    virtual void NativeGridRelease() = 0;
    // A screen reader moved the cursor to that cell.
    virtual void NativeGridSelect(int column, int row) = 0;
    // The keyboard focus came to the native part or left it, as the platform
    // says (also when its window turns active or inactive).
    virtual void NativeGridFocus(bool focused) = 0;
    // The scheme's colours, whenever they may have changed: the grid keeps
    // what it worked out from them until they do.
    virtual void NativeGridColours(const TGridColours &colours) = 0;

protected:
    ~TNativeGridEvents() = default;
};

// The native part of a grid: it paints the cells its grid holds, as its
// grid tells it, and answers the platform's accessibility API from the grid.
class TNativeGrid : public TNativeControl
{
public:
    // New counts or cell sizes: everything laid out and shown anew from the grid.
    virtual void Reshape() = 0;
    // The texts or hints of these cells changed.
    virtual void CellsChanged(const TGridRect &cells) = 0;
    // These cells look different (cursor, range, focus): paint them again.
    virtual void Repaint(const TGridRect &cells) = 0;
    // The cursor or its range moved; extend: the range grew from its anchor.
    virtual void ShowCursor(bool extend) = 0;
    virtual void Announce(TGridEvent event, int column, int row) = 0;
    // A cell's inside in the native window's pixels.
    virtual TRect CellRect(int column, int row) const = 0;

    // A grid has no text of its own and does not size itself.
    void SetText(const UnicodeString &) override {}
    void FitToText() override {}
    void AnnounceText(const UnicodeString &) override {}
};

class TStringGrid;

// The platform's factory for a grid's native part inside parent (the native
// part of the form or control it is placed in), showing the grid's state as
// CreateNativeControl does. Throws Exception when it cannot be made.
std::unique_ptr<TNativeGrid> CreateNativeGrid(TStringGrid &grid, TNativeParent &parent, TNativeGridEvents &events);

// A grid of text cells whose first row and column are fixed: empty, out of
// reach of the cursor and the selection. Nobody types into a cell; only
// SetCells writes them. The cursor keys move the cursor, Shift and the mouse
// select a range (press on a normal cell, drag, or Shift and click). A screen
// reader sees a table of the normal cells, named by the cell hints, follows
// the cursor while the grid has the focus and hears of a cell's new text.
class TStringGrid : public TControl, public TNativeGridEvents
{
public:
    static constexpr int FixedCols = TGridCells::FixedCols;
    static constexpr int FixedRows = TGridCells::FixedRows;
    static constexpr int GridLineWidth = 1;

    // The line in device pixels at a scale (device pixels per layout pixel):
    // whole pixels, as wide as each other, one up to 199 %, two from 200 %.
    static int LineWidthAt(double scale);
    // The cursor's focus frame lies inside its cell's lines, two lines wide.
    static int FocusFrameWidthAt(double scale) { return 2 * LineWidthAt(scale); }

    explicit TStringGrid(TComponent *Owner);
    ~TStringGrid() override;

    void CreateIn(TComponent &parentControl, const TRect &bounds);

    int ColCount() const { return cells.ColCount(); }
    void SetColCount(int count);
    int RowCount() const { return cells.RowCount(); }
    void SetRowCount(int count);
    // Sizes of a cell's inside in the stored layout's pixels (96 per inch);
    // the grid line is drawn beyond them.
    int DefaultColWidth() const { return colWidth; }
    void SetDefaultColWidth(int width);
    int DefaultRowHeight() const { return rowHeight; }
    void SetDefaultRowHeight(int height);

    UnicodeString Cells(int ACol, int ARow) const { return cells.Text(ACol, ARow); }
    void SetCells(int ACol, int ARow, const UnicodeString &text);

    // Asked for a normal cell's hints when they are first needed and again
    // after its text changes.
    void SetCellHints(TCellHintsFunction hints);

    // The cursor's cell, and the selected range (empty before any is made).
    int Col() const { return cursor.Col(); }
    int Row() const { return cursor.Row(); }
    std::optional<TGridRect> Selection() const { return cursor.Selection(); }
    // Whether it has the keyboard focus, as its native part last reported:
    // what its paint, a screen reader and its own events all go by.
    bool Focused() const { return focused; }
    // A cell's inside in its native window's pixels; empty before it is made.
    TRect CellRect(int ACol, int ARow) const;
    // The cell at a point of the native window (a cell's line is its own), if any.
    std::optional<std::pair<int, int>> CellAt(int x, int y) const;
    // Whether the mouse is selecting a range: pressed on a normal cell, not yet let go.
    bool Dragging() const { return selecting; }

    // For the native part: what it paints and what a reader asks for.
    const TGridCells &CellStore() const { return cells; }
    const TGridCursor &Cursor() const { return cursor; }
    // A normal cell as a reader hears it: its hints' words, else its text;
    // its tooltip, which also describes it to a reader. Empty for a fixed cell.
    UnicodeString CellName(int ACol, int ARow) const;
    UnicodeString CellDescription(int ACol, int ARow) const;
    // A cell as it is painted in the scheme last reported: a fixed cell in the
    // scheme's face colours, the range in its highlight, a tinted cell in its
    // hue blended into the scheme's window colour (none in high contrast), its
    // text readable on its fill; every text centred.
    TCellLook CellLook(int ACol, int ARow) const;
    // The cursor's frame: its cell's text colour where that stands 3:1.
    TColor FocusFrameColour() const;

protected:
    bool NativeGridKey(const TKeyPress &key) override;
    bool NativeGridPress(int x, int y, bool extend) override;
    void NativeGridDrag(int x, int y) override;
    void NativeGridRelease() override { selecting = false; }
    void NativeGridSelect(int column, int row) override;
    void NativeGridFocus(bool focused) override;
    void NativeGridColours(const TGridColours &scheme) override;

private:
    void resize(int newColumns, int newRows);
    void moveCursor(int column, int row, bool extend);
    void repaintCursor();
    void lookAgain();
    std::pair<int, int> cellUnder(int x, int y) const;

    TNativeGrid *grid = nullptr;
    TGridCells cells;
    TGridCursor cursor;
    int colWidth = 64;
    int rowHeight = 24;
    bool selecting = false;
    bool focused = false;
    TGridColours colours;
    TCellLook normalLook, fixedLook, selectedLook;
    // Worked out once per hue and scheme, not each time a cell is painted.
    mutable std::vector<std::pair<TColor, TCellLook>> tintLooks;
};
