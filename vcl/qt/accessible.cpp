/*
 * Gives assistive technology its view of the Qt widgets: a factory makes accessible objects for
 * the form, edit and grid widgets, picked by class name, and leaves other widgets to Qt. The
 * grid's object makes its cell objects on demand, registers them with Qt and keeps their ids, so
 * asking twice for a cell yields the same object. A cell holds only its position and reads its
 * name, selection and focus from the TStringGrid behind the widget. Announcements go through one
 * registered object for each announcing widget, which lives until that widget is destroyed.
 * Install the factory before Qt is first asked about a widget, because Qt keeps the interface it
 * has made.
 */
#include "vcl/qt/accessible.h"
#include "vcl/forms.h"
#include "vcl/qt/grid.h"
#include "vcl/qt/qtstrings.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPointer>
#include <QWindow>

#include <map>

namespace {

// A form is a window of its own; Qt would give a plain widget the role of a filler.
class TFormAccessible : public QAccessibleWidget
{
public:
    explicit TFormAccessible(QWidget *form) : QAccessibleWidget(form, QAccessible::Window) {}
};

// Qt's text interface for line edits, with one fault less: Qt 6.4 asked for
// the word or sentence at the end of the text loops for ever.
class TEditAccessible : public QAccessibleWidget,
                        public QAccessibleTextInterface,
                        public QAccessibleEditableTextInterface
{
public:
    explicit TEditAccessible(QLineEdit *edit) : QAccessibleWidget(edit, QAccessible::EditableText)
    {
        // Objects connected to these signals are reported as controlled by the field. The strings
        // have to match the signals' signatures, since Qt looks them up by text.
        addControllingSignal(QStringLiteral("textChanged(const QString&)"));
        addControllingSignal(QStringLiteral("returnPressed()"));
    }

    // The cast holds because the constructor takes nothing but a QLineEdit.
    QLineEdit *edit() const { return static_cast<QLineEdit *>(widget()); }

    // Qt reaches the text interfaces only through this function. Each base lies at its own address
    // within the object, so the pointer is cast to the exact base before it becomes a void
    // pointer; returning plain this would call into the wrong table of functions.
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return edit()->text();
        return QAccessibleWidget::text(t);
    }

    void setText(QAccessible::Text t, const QString &text) override
    {
        if (t == QAccessible::Value)
            edit()->setText(text);
        else
            QAccessibleWidget::setText(t, text);
    }

    // QAccessibleWidget knows nothing of line edits, so what a reader needs to treat this as a
    // text field is added to its state here.
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = !edit()->isReadOnly();
        state.readOnly = edit()->isReadOnly();
        state.selectableText = true;
        return state;
    }

    // Text interface
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        // The end offset is the one after the last selected character: with "cde" selected in
        // "abcdef" the answer is 2 and 5. Without a selection both stay 0.
        if (selectionIndex == 0 && edit()->hasSelectedText()) {
            *startOffset = edit()->selectionStart();
            *endOffset = edit()->selectionEnd();
        }
    }
    int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
    // A line edit has a single selection, number 0, so adding one replaces whatever was selected.
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0)
            edit()->deselect();
    }
    // The interface speaks of start and end, QLineEdit of start and length: 2 to 5 becomes start
    // 2, length 3.
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex == 0)
            edit()->setSelection(startOffset, endOffset - startOffset);
    }
    int cursorPosition() const override { return edit()->cursorPosition(); }
    void setCursorPosition(int position) override { edit()->setCursorPosition(position); }
    QString text(int startOffset, int endOffset) const override
    {
        // mid takes a negative length as "all the rest", so offsets 3 and 2 would otherwise return
        // the text from 3 on instead of nothing.
        if (startOffset > endOffset)
            return QString();
        return edit()->text().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(edit()->text().size()); }

    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                             int *endOffset) const override
    {
        // Only the offsets with a special meaning are translated here. The search for the boundary
        // stays Qt's, which reads the field through text and characterCount of this class.
        return QAccessibleTextInterface::textBeforeOffset(resolved(offset), boundaryType, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                            int *endOffset) const override
    {
        return QAccessibleTextInterface::textAfterOffset(resolved(offset), boundaryType, startOffset, endOffset);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                         int *endOffset) const override
    {
        // Resolved first, so that the comparisons below see a real position. Take "ab cd", length
        // 5: offset 4 goes straight to Qt, the word at 5 is asked for at 4 and so is "cd", the
        // character at 5 is empty with both offsets 5, and offset 6 answers -1 for both.
        offset = resolved(offset);
        const int length = characterCount();
        if (offset < length)
            return QAccessibleTextInterface::textAtOffset(offset, boundaryType, startOffset, endOffset);
        // Past the end there is nothing, as Qt answers for an offset outside the text.
        if (offset > length) {
            *startOffset = *endOffset = -1;
            return QString();
        }
        // At the end there is no character; a word, sentence, line or
        // paragraph is the one the end closes, as at the last character.
        if (boundaryType == QAccessible::CharBoundary || length == 0) {
            *startOffset = *endOffset = length;
            return QString();
        }
        // The empty text has been answered above, so length - 1 is the index of a real character.
        return QAccessibleTextInterface::textAtOffset(length - 1, boundaryType, startOffset, endOffset);
    }

    QRect characterRect(int offset) const override
    {
        // The end of the text is a place for the cursor but not a character, so an offset equal to
        // the length gets an empty rectangle.
        const QString all = edit()->text();
        if (offset < 0 || offset >= all.size())
            return QRect();
        // The cursor's place is the one position Qt tells; others are measured from it.
        const QFontMetrics metrics(edit()->font());
        const int cursor = edit()->cursorPosition();
        const QRect cursorRect = edit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        // The distance to the cursor is the difference of two text widths. With characters 7
        // pixels wide, the cursor after 5 of them at x = 100 and offset 2, x is 100 + 14 - 35 =
        // 79. As the cursor rectangle already follows the field's horizontal scrolling, no scroll
        // offset is needed.
        const int x = cursorRect.center().x() + metrics.horizontalAdvance(all.left(offset))
            - metrics.horizontalAdvance(all.left(cursor));
        const QRect rect(x, cursorRect.top(), metrics.horizontalAdvance(all.mid(offset, 1)), cursorRect.height());
        return QRect(edit()->mapToGlobal(rect.topLeft()), rect.size());
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        // The answer is a cursor position, so it runs from 0 to the length, one more value than
        // there are characters.
        return edit()->cursorPositionAt(edit()->mapFromGlobal(point));
    }
    void scrollToSubstring(int startIndex, int endIndex) override
    {
        // A line edit scrolls to keep its cursor in view. Going to the end first and then to the
        // start shows as much of the range as fits, with the start certain to be visible. The
        // cursor really moves and stays at startIndex.
        edit()->setCursorPosition(endIndex);
        edit()->setCursorPosition(startIndex);
    }
    // A field's text is one run without attributes. An empty run, as Qt
    // answers, makes Orca 43 cut the last character off the line it reads.
    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        // An offset equal to the length counts as inside, so a reader whose cursor stands at the
        // end still gets the run: for "abc" the offsets 0 to 3 answer 0 and 3, while 4 answers -1
        // for both.
        const int length = characterCount();
        if (offset < 0 || offset > length) {
            *startOffset = *endOffset = -1;
            return QString();
        }
        *startOffset = 0;
        *endOffset = length;
        return QString();
    }

    // Editable text interface
    void deleteText(int startOffset, int endOffset) override
    {
        // The change is made on a copy and the whole text is set again, here and in the two
        // functions below. setText puts the cursor at the end, drops the selection and the undo
        // history, and sends textChanged but not textEdited.
        edit()->setText(edit()->text().remove(startOffset, endOffset - startOffset));
    }
    void insertText(int offset, const QString &text) override
    {
        edit()->setText(edit()->text().insert(offset, text));
    }
    void replaceText(int startOffset, int endOffset, const QString &text) override
    {
        edit()->setText(edit()->text().replace(startOffset, endOffset - startOffset, text));
    }

private:
    // -1 stands for the end and -2 for the cursor, as assistive clients send them.
    int resolved(int offset) const
    {
        // With 8 characters and the cursor at 3, -1 becomes 8, -2 becomes 3 and 5 stays 5.
        if (offset == -1)
            return characterCount();
        if (offset == -2)
            return cursorPosition();
        return offset;
    }
};

// A normal cell of the grid. Row and column count from the first normal cell.
class TGridCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface
{
public:
    // Takes row before column, as Qt's table interface does, while TStringGrid's functions take
    // column before row. Qt owns the object once cellAt has registered it.
    TGridCellAccessible(TGridWidget *cellGrid, int cellRow, int cellColumn)
        : widget(cellGrid), row(cellRow), column(cellColumn)
    {
    }

    // A client may hold a cell after the grid has shrunk or gone. The widget is tested first
    // because grid() goes through it. In a grid of 5 rows, row 3 is grid row 4 and valid; row 4
    // would be grid row 5 and is not.
    bool isValid() const override
    {
        return widget && row >= 0 && column >= 0 && row + TStringGrid::FixedRows < grid().RowCount()
            && column + TStringGrid::FixedCols < grid().ColCount();
    }
    // Without a QObject, Qt cannot tie the cell's life to anything, so the table has to delete it
    // by its id.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return widget ? widget->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(widget); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid() || t != QAccessible::Name)
            return QString();
        return ToQString(grid().CellName(gridColumn(), gridRow()));
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        // visualRect answers in the coordinates of the viewport, not of the widget around it, so
        // the viewport does the mapping to the screen.
        const QRect inView = widget->visualRect(index());
        return QRect(widget->viewport()->mapToGlobal(inView.topLeft()), inView.size());
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.focusable = true;
        state.selectable = true;
        state.selected = isSelected();
        // The grid's cursor stays on a cell while the focus is elsewhere, so both are asked: the
        // cursor's cell is focused only while the widget has the focus.
        state.focused = widget->hasFocus() && grid().Col() == gridColumn() && grid().Row() == gridRow();
        state.disabled = !widget->isEnabled();
        // A cell scrolled out of the viewport counts as invisible although the grid itself shows.
        state.invisible = !widget->isVisible() || !widget->viewport()->rect().intersects(widget->visualRect(index()));
        return state;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface *>(this)
                                                       : nullptr;
    }

    // Table cell interface. The fixed row and column hold nothing: no headers.
    bool isSelected() const override { return isValid() && grid().Cursor().Selects(gridColumn(), gridRow()); }
    QList<QAccessibleInterface *> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return column; }
    int rowIndex() const override { return row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return parent(); }

private:
    // Goes through the widget without a test, so callers must have checked isValid or the widget
    // first.
    const TStringGrid &grid() const { return widget->Grid(); }
    int gridColumn() const { return column + TStringGrid::FixedCols; }
    int gridRow() const { return row + TStringGrid::FixedRows; }
    // The model includes the fixed row and column, so its index takes grid numbers, row first: the
    // cell at row 0, column 0 here is index (1, 1) there.
    QModelIndex index() const { return widget->model()->index(gridRow(), gridColumn()); }

    // Turns null when the widget is destroyed, which makes a cell still held by a client invalid
    // instead of leaving it with a dangling pointer.
    QPointer<TGridWidget> widget;
    int row;
    int column;
};

// The grid as a table of its normal cells, as the Windows grid shows it: the
// fixed row and column are neither cells nor headers, so a reader's row and
// column numbers count from the first normal cell. What it holds, and which
// cells are selected and focused, is the grid's own state.
class TGridAccessible : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit TGridAccessible(TGridWidget *widget) : QAccessibleWidget(widget, QAccessible::Table) {}
    // The cells are registered with Qt on their own and would outlive the table if it did not
    // delete them.
    ~TGridAccessible() override { forgetCells(); }

    TGridWidget *view() const { return static_cast<TGridWidget *>(widget()); }
    const TStringGrid &grid() const { return view()->Grid(); }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // Its group's caption names the group already; Qt would name the grid after it too.
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return view()->accessibleName();
        return QAccessibleWidget::text(t);
    }

    // Qt counts children from 0, the cell store's table from 1.
    int childCount() const override { return grid().CellStore().NormalCount(); }
    QAccessibleInterface *child(int index) const override
    {
        // The pair holds the column first and the row second, the reverse of cellAt's arguments.
        // With 3 columns and 3 rows there are 4 normal cells: index 2 is child 3, at column 1 and
        // row 2, so cellAt(1, 0).
        const auto at = grid().CellStore().CellOfChild(long(index) + 1);
        return at ? cellAt(at->second - TStringGrid::FixedRows, at->first - TStringGrid::FixedCols) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // The reverse of child, by comparing pointers: only cells that cellAt has made can be
        // found, and the rest answer -1. The keys hold row and column from the first normal cell,
        // so the fixed counts are added back and swapped for ChildId.
        for (const auto &[place, id] : cells)
            if (QAccessible::accessibleInterface(id) == child)
                return int(grid().CellStore().ChildId(place.second + TStringGrid::FixedCols,
                                                      place.first + TStringGrid::FixedRows))
                    - 1;
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // The point comes in screen coordinates. Over the fixed row or column, or beyond the last
        // cell, there is no child.
        const QModelIndex at = view()->indexAt(view()->viewport()->mapFromGlobal(QPoint(x, y)));
        if (!at.isValid() || !grid().CellStore().Normal(at.column(), at.row()))
            return nullptr;
        return cellAt(at.row() - TStringGrid::FixedRows, at.column() - TStringGrid::FixedCols);
    }
    QAccessibleInterface *focusChild() const override
    {
        if (!view()->hasFocus())
            return nullptr;
        // In a grid without normal cells the cursor still reads as the first one; cellAt then
        // answers null because a count is 0.
        return cellAt(grid().Row() - TStringGrid::FixedRows, grid().Col() - TStringGrid::FixedCols);
    }

    // Table interface
    QAccessibleInterface *cellAt(int row, int column) const override
    {
        if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
            return nullptr;
        // A cell already made is handed out again, so a client sees one identity for each place
        // and indexOfChild can compare pointers.
        const auto found = cells.find({row, column});
        if (found != cells.end())
            return QAccessible::accessibleInterface(found->second);
        auto *cell = new TGridCellAccessible(view(), row, column);
        // Registering gives the object to Qt. Only its id is kept here, and forgetCells deletes
        // the object through it.
        cells[{row, column}] = QAccessible::registerAccessibleInterface(cell);
        return cell;
    }
    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QString columnDescription(int) const override { return QString(); }
    QString rowDescription(int) const override { return QString(); }
    // Held at 0, as a grid without columns would otherwise count -1; the rows below are treated
    // alike.
    int columnCount() const override { return qMax(0, grid().ColCount() - TStringGrid::FixedCols); }
    int rowCount() const override { return qMax(0, grid().RowCount() - TStringGrid::FixedRows); }

    int selectedCellCount() const override
    {
        // Both corners belong to the range, hence the + 1: columns 1 to 3 in row 2 make 3 * 1 = 3
        // cells.
        const std::optional<TGridRect> range = grid().Selection();
        return range ? (range->Right - range->Left + 1) * (range->Bottom - range->Top + 1) : 0;
    }
    int selectedColumnCount() const override { return int(selectedColumns().size()); }
    int selectedRowCount() const override { return int(selectedRows().size()); }
    QList<QAccessibleInterface *> selectedCells() const override
    {
        // Row by row, in the order of the children. Each selected cell gets an accessible object
        // if it has none yet, so a large range makes many.
        QList<QAccessibleInterface *> selected;
        if (const std::optional<TGridRect> range = grid().Selection())
            for (int row = range->Top; row <= range->Bottom; ++row)
                for (int column = range->Left; column <= range->Right; ++column)
                    selected << cellAt(row - TStringGrid::FixedRows, column - TStringGrid::FixedCols);
        return selected;
    }
    QList<int> selectedColumns() const override
    {
        QList<int> selected;
        for (int column = 0; column < columnCount(); ++column)
            if (isColumnSelected(column))
                selected << column;
        return selected;
    }
    QList<int> selectedRows() const override
    {
        QList<int> selected;
        for (int row = 0; row < rowCount(); ++row)
            if (isRowSelected(row))
                selected << row;
        return selected;
    }
    bool isColumnSelected(int column) const override
    {
        // A column counts as selected only when the range holds all its normal cells. With no rows
        // the loop finds nothing against it, so the last line answers false for that case.
        for (int row = 0; row < rowCount(); ++row)
            if (!selected(row, column))
                return false;
        return rowCount() > 0;
    }
    bool isRowSelected(int row) const override
    {
        for (int column = 0; column < columnCount(); ++column)
            if (!selected(row, column))
                return false;
        return columnCount() > 0;
    }
    // Whole rows or columns of cells are not selected from outside.
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }

    void modelChange(QAccessibleTableModelChangeEvent *event) override
    {
        // Changed data leaves the cells where they are, and they read their text anew each time.
        // Any other change may move or remove places, so all cell objects are deleted and made
        // again on demand; no pointer from cellAt may be kept across it.
        if (event->modelChangeType() != QAccessibleTableModelChangeEvent::DataChanged)
            forgetCells();
    }

private:
    bool selected(int row, int column) const
    {
        return grid().Cursor().Selects(column + TStringGrid::FixedCols, row + TStringGrid::FixedRows);
    }
    void forgetCells()
    {
        for (const auto &[place, id] : cells)
            QAccessible::deleteAccessibleInterface(id);
        cells.clear();
    }

    // Key: row and column from the first normal cell; value: the id Qt gave the registered cell.
    // Mutable because the const lookups fill it.
    mutable std::map<std::pair<int, int>, QAccessible::Id> cells;
};

// What a control announces, as an object of its own beside it: Orca 43
// speaks a notification that shows, wherever the focus is, but not a
// changed name or description (Qt 6.4 sends those without their text).
class TAnnouncement : public QAccessibleInterface
{
public:
    explicit TAnnouncement(QWidget *announcer) : owner(announcer) {}

    bool isValid() const override { return owner; }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return owner ? owner->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(owner); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? message : QString(); }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        return owner ? QRect(owner->mapToGlobal(QPoint(0, 0)), owner->size()) : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.invalid = !owner;
        return state;
    }

    // The name a reader gets. The object is reused, so each announcement replaces the one before.
    QString message;

private:
    QPointer<QWidget> owner;
};

QAccessibleInterface *announcementOf(QWidget *owner)
{
    // Keyed by the widget's address, with one announcement for each widget that has announced
    // something.
    static std::map<QWidget *, QAccessible::Id> announcements;
    const auto found = announcements.find(owner);
    if (found != announcements.end())
        return QAccessible::accessibleInterface(found->second);
    auto *announcement = new TAnnouncement(owner);
    announcements[owner] = QAccessible::registerAccessibleInterface(announcement);
    // The entry has to go with the widget: a later widget at the same address would otherwise find
    // an announcement whose owner is gone. The widget is already being destroyed when this runs,
    // so its pointer serves only as a key and is not followed.
    QObject::connect(owner, &QObject::destroyed, [owner] {
        const auto gone = announcements.find(owner);
        if (gone == announcements.end())
            return;
        QAccessible::deleteAccessibleInterface(gone->second);
        announcements.erase(gone);
    });
    return announcement;
}

// Qt asks with the object's class name and then with those of its base classes until a factory
// answers. The name picks the kind and the cast confirms the type. Qt keeps the object returned
// and deletes it when the widget goes.
QAccessibleInterface *layerAccessible(const QString &className, QObject *object)
{
    // The native part of a TForm.
    if (className == QLatin1String("TFormWidget"))
        if (auto *form = qobject_cast<QWidget *>(object))
            return new TFormAccessible(form);
    // The native part of a TEdit.
    if (className == QLatin1String("TEditWidget"))
        if (auto *edit = qobject_cast<QLineEdit *>(object))
            return new TEditAccessible(edit);
    // The native part of a TStringGrid.
    if (className == QLatin1String("TGridWidget"))
        if (auto *grid = qobject_cast<TGridWidget *>(object))
            return new TGridAccessible(grid);
    // Null passes the question on, so other widgets get Qt's own accessible objects.
    return nullptr;
}

} // namespace

void InstallAccessibility()
{
    QAccessible::installFactory(layerAccessible);
}

void Announce(QWidget *from, const QString &text)
{
    // Without an active assistive client nobody would hear it, so no announcement object is made
    // either.
    if (!QAccessible::isActive() || !from || text.isEmpty())
        return;
    QAccessibleInterface *announcement = announcementOf(from);
    // The text is set before the event goes out, because the receiver reads the object's name
    // while handling it. The cast holds since announcementOf registers nothing but TAnnouncement
    // objects.
    static_cast<TAnnouncement *>(announcement)->message = text;
    // The event is made from the interface, as there is no QObject to name. Qt identifies the
    // interface by its registered id, so announcementOf must have registered it by now.
    QAccessibleEvent shown(announcement, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

// A normal cell of the grid as the table above numbers it; null for a fixed cell.
QAccessibleInterface *AccessibleCell(QWidget *grid, int column, int row)
{
    if (column < TStringGrid::FixedCols || row < TStringGrid::FixedRows)
        return nullptr;
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(grid);
    // The widget may be any QWidget, so one that is no table answers null instead of being cast.
    if (!table || !table->tableInterface())
        return nullptr;
    // The arguments change order as well as origin: grid column 3, row 2 becomes cellAt(1, 2). A
    // place beyond the last row or column comes back null from there.
    return table->tableInterface()->cellAt(row - TStringGrid::FixedRows, column - TStringGrid::FixedCols);
}
