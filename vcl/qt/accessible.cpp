#include "vcl/qt/accessible.h"
#include "vcl/forms.h"
#include "vcl/qt/grid.h"
#include "vcl/qt/qtstrings.h"
#include "vcl/readerquery.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPointer>
#include <QWindow>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace {

// A form is a window of its own; Qt would give a plain widget the role of a filler.
class TFormAccessible : public QAccessibleWidget
{
public:
    explicit TFormAccessible(QWidget *form) : QAccessibleWidget(form, QAccessible::Window) {}
};

std::u16string unitsOf(const QString &text)
{
    return std::u16string(reinterpret_cast<const char16_t *>(text.constData()), std::size_t(text.size()));
}

QString toQString(std::u16string_view text)
{
    return QString(reinterpret_cast<const QChar *>(text.data()), qsizetype(text.size()));
}

std::u16string_view viewOf(const QString &text)
{
    return std::u16string_view(reinterpret_cast<const char16_t *>(text.constData()), std::size_t(text.size()));
}

TReaderBoundary readerBoundary(QAccessible::TextBoundaryType type)
{
    switch (type) {
    case QAccessible::CharBoundary: return TReaderBoundary::Character;
    case QAccessible::WordBoundary: return TReaderBoundary::Word;
    case QAccessible::SentenceBoundary: return TReaderBoundary::Sentence;
    case QAccessible::ParagraphBoundary:
    case QAccessible::LineBoundary: return TReaderBoundary::Line;
    case QAccessible::NoBoundary: return TReaderBoundary::Whole;
    }
    return TReaderBoundary::Whole;
}

// A client's call runs from Qt's D-Bus dispatch, where nothing may throw: a
// text too large to copy is answered as none.
template <class Result, class Call>
Result guarded(Result none, Call call) noexcept
{
    try {
        return call();
    } catch (...) {
        return none;
    }
}

// The text interface of a line edit, answered by the layer's rules rather
// than Qt's: Qt 6.4's boundary search runs for ever on a text that does not
// begin with a word, and Qt counts UTF-16 units where AT-SPI counts
// characters. Offsets a client sends are held to the text (vcl/readerquery.h).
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
        if (selectionIndex != 0 || !edit()->hasSelectedText())
            return;
        guarded(false, [&] {
            const TReaderText all = reader();
            *startOffset = all.OffsetOf(edit()->selectionStart());
            *endOffset = all.OffsetOf(edit()->selectionEnd());
            return true;
        });
    }
    int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0)
            edit()->deselect();
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex != 0)
            return;
        guarded(false, [&] {
            const TReaderText all = reader();
            const TReaderRange span = all.Span(startOffset, endOffset);
            const std::size_t from = all.UnitOf(span.Start);
            edit()->setSelection(int(from), int(all.UnitOf(span.End) - from));
            return true;
        });
    }
    int cursorPosition() const override
    {
        return guarded(0, [&] { return reader().Caret(); });
    }
    void setCursorPosition(int position) override
    {
        guarded(false, [&] {
            edit()->setCursorPosition(int(reader().UnitOf(position)));
            return true;
        });
    }
    QString text(int startOffset, int endOffset) const override
    {
        return guarded(QString(), [&] {
            const TReaderText all = reader();
            return toQString(all.Text(all.Range(startOffset, endOffset)));
        });
    }
    int characterCount() const override
    {
        return guarded(0, [&] { return reader().Length(); });
    }

    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                             int *endOffset) const override
    {
        return piece(&TReaderText::Before, offset, boundaryType, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                            int *endOffset) const override
    {
        return piece(&TReaderText::After, offset, boundaryType, startOffset, endOffset);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                         int *endOffset) const override
    {
        return piece(&TReaderText::At, offset, boundaryType, startOffset, endOffset);
    }

    QRect characterRect(int offset) const override
    {
        return guarded(QRect(), [&] {
            const TReaderText reading = reader();
            if (offset < 0 || offset >= reading.Length())
                return QRect();
            const QString all = edit()->text();
            const int from = int(reading.UnitOf(offset));
            const int units = int(reading.UnitOf(std::int64_t(offset) + 1)) - from;
            // The cursor's place is the one position Qt tells; others are measured from it.
            const QFontMetrics metrics(edit()->font());
            const int cursor = edit()->cursorPosition();
            const QRect cursorRect = edit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
            const int x = cursorRect.center().x() + metrics.horizontalAdvance(all.left(from))
                - metrics.horizontalAdvance(all.left(cursor));
            const QRect rect(x, cursorRect.top(), metrics.horizontalAdvance(all.mid(from, units)), cursorRect.height());
            return QRect(edit()->mapToGlobal(rect.topLeft()), rect.size());
        });
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        return guarded(-1, [&] { return reader().OffsetOf(edit()->cursorPositionAt(edit()->mapFromGlobal(point))); });
    }
    void scrollToSubstring(int startIndex, int endIndex) override
    {
        guarded(false, [&] {
            const TReaderText all = reader();
            const TReaderRange range = all.Span(startIndex, endIndex);
            edit()->setCursorPosition(int(all.UnitOf(range.End)));
            edit()->setCursorPosition(int(all.UnitOf(range.Start)));
            return true;
        });
    }
    // A field's text is one run without attributes. An empty run, as Qt
    // answers, makes Orca 43 cut the last character off the line it reads.
    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        const int length = characterCount();
        if (offset < 0 || offset > length) {
            *startOffset = *endOffset = -1;
            return QString();
        }
        *startOffset = 0;
        *endOffset = length;
        return QString();
    }

    // Editable text interface. An end of -1 is the end of the text, as for GetText.
    void deleteText(int startOffset, int endOffset) override { replace(startOffset, endOffset, {}); }
    void insertText(int offset, const QString &text) override { replace(offset, offset, viewOf(text)); }
    void replaceText(int startOffset, int endOffset, const QString &text) override
    {
        replace(startOffset, endOffset, viewOf(text));
    }

    // What the layer's front of Qt's adaptor answers itself (see TReaderFront).
    // The rectangle of a client's range, an end of -1 the end: from the first
    // character's to the last's, which a single line lays out in order; none
    // for an empty range.
    QRect rangeRect(int startOffset, int endOffset) const
    {
        return guarded(QRect(), [&] {
            const TReaderRange range = reader().Range(startOffset, endOffset);
            if (range.End <= range.Start)
                return QRect();
            return characterRect(range.Start) | characterRect(range.End - 1);
        });
    }
    char32_t characterAt(int offset) const
    {
        return guarded(char32_t(0), [&] { return reader().CharacterAt(offset); });
    }
    // An insert of the first count characters of text (all of it for a negative count).
    bool insertLeading(int offset, const QString &text, int count)
    {
        return replace(offset, offset, ReaderLeading(viewOf(text), count));
    }

private:
    TReaderText reader() const
    {
        return TReaderText(unitsOf(edit()->text()), std::size_t(std::max(0, edit()->cursorPosition())));
    }

    QString piece(TReaderRange (TReaderText::*find)(std::int64_t, TReaderBoundary) const, int offset,
                  QAccessible::TextBoundaryType boundaryType, int *startOffset, int *endOffset) const
    {
        *startOffset = *endOffset = -1;
        return guarded(QString(), [&] {
            const TReaderText all = reader();
            const TReaderRange range = (all.*find)(offset, readerBoundary(boundaryType));
            *startOffset = range.Start;
            *endOffset = range.End;
            return toQString(all.Text(range));
        });
    }

    // A text that cannot be held leaves the field as it was.
    bool replace(int startOffset, int endOffset, std::u16string_view text)
    {
        return guarded(false, [&] {
            const TReaderText all = reader();
            const std::optional<TReaderEdit> change =
                all.Edit(startOffset, endOffset == -1 && startOffset != -1 ? all.Length() : endOffset, text);
            if (!change)
                return false;
            QString changed = edit()->text();
            changed.replace(qsizetype(change->Position), qsizetype(change->Count), toQString(text));
            edit()->setText(changed);
            return true;
        });
    }
};

// A normal cell of the grid. Row and column count from the first normal cell.
class TGridCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface
{
public:
    TGridCellAccessible(TQtGridWidget *cellGrid, int cellRow, int cellColumn)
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
        state.focused = grid().Focused() && grid().Col() == gridColumn() && grid().Row() == gridRow();
        state.disabled = !widget->isEnabled();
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
    // The cell that stands for one outside the grid spans nothing and lies nowhere.
    int columnIndex() const override { return isValid() ? column : -1; }
    int rowIndex() const override { return isValid() ? row : -1; }
    int columnExtent() const override { return isValid() ? 1 : 0; }
    int rowExtent() const override { return isValid() ? 1 : 0; }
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

    QPointer<TQtGridWidget> widget;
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
    explicit TGridAccessible(TQtGridWidget *widget) : QAccessibleWidget(widget, QAccessible::Table) {}
    ~TGridAccessible() override { forgetCells(); }

    TQtGridWidget *view() const { return static_cast<TQtGridWidget *>(widget()); }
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
        const auto at = grid().CellStore().CellOfChild(long(index) + 1);
        return at ? cellAt(at->second - TStringGrid::FixedRows, at->first - TStringGrid::FixedCols) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (const auto &[place, id] : cells)
            if (QAccessible::accessibleInterface(id) == child)
                return int(grid().CellStore().ChildId(place.second + TStringGrid::FixedCols,
                                                      place.first + TStringGrid::FixedRows))
                    - 1;
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QModelIndex at = view()->indexAt(view()->viewport()->mapFromGlobal(QPoint(x, y)));
        if (!at.isValid() || !grid().CellStore().Normal(at.column(), at.row()))
            return nullptr;
        return cellAt(at.row() - TStringGrid::FixedRows, at.column() - TStringGrid::FixedCols);
    }
    QAccessibleInterface *focusChild() const override
    {
        if (!grid().Focused())
            return nullptr;
        return cellAt(grid().Row() - TStringGrid::FixedRows, grid().Col() - TStringGrid::FixedCols);
    }

    // Table interface. Qt 6.4's adaptor uses the cell of a client's row and
    // column unchecked (GetColumnExtentAt, IsSelected, ...): outside the grid
    // it gets one invalid cell that answers nothing.
    QAccessibleInterface *cellAt(int row, int column) const override
    {
        if (!ReaderCell(row, column, rowCount(), columnCount())) {
            if (!outside)
                outside = QAccessible::registerAccessibleInterface(new TGridCellAccessible(view(), -1, -1));
            return QAccessible::accessibleInterface(outside);
        }
        const auto found = cells.find({row, column});
        if (found != cells.end())
            return QAccessible::accessibleInterface(found->second);
        auto *cell = new TGridCellAccessible(view(), row, column);
        cells[{row, column}] = QAccessible::registerAccessibleInterface(cell);
        return cell;
    }
    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QString columnDescription(int) const override { return QString(); }
    QString rowDescription(int) const override { return QString(); }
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
        return ReaderCell(row, column, rowCount(), columnCount())
            && grid().Cursor().Selects(column + TStringGrid::FixedCols, row + TStringGrid::FixedRows);
    }
    void forgetCells()
    {
        for (const auto &[place, id] : cells)
            QAccessible::deleteAccessibleInterface(id);
        cells.clear();
        if (outside)
            QAccessible::deleteAccessibleInterface(outside);
        outside = 0;
    }

    mutable std::map<std::pair<int, int>, QAccessible::Id> cells;
    mutable QAccessible::Id outside = 0;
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

// One of AT-SPI's text ranges (start, end, text, value), the element of
// GetBoundedRanges' answer.
struct TTextRangeRow
{
    int start = 0;
    int end = 0;
    QString text;
    QDBusVariant value;
};

// Qt 6.4 answers GetBoundedRanges with an empty list of a type it never
// registered with D-Bus, so the answer is never sent and a client waits out
// its timeout. Registered here under Qt's name, that list goes out as what it
// always is, an empty array of ranges.
struct TNoTextRanges
{
};

QDBusArgument &operator<<(QDBusArgument &argument, const TTextRangeRow &row)
{
    argument.beginStructure();
    argument << row.start << row.end << row.text << row.value;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, TTextRangeRow &row)
{
    argument.beginStructure();
    argument >> row.start >> row.end >> row.text >> row.value;
    argument.endStructure();
    return argument;
}

void marshallNoRanges(QDBusArgument &argument, const void *)
{
    argument.beginArray(QMetaType::fromType<TTextRangeRow>());
    argument.endArray();
}

void demarshallNoRanges(const QDBusArgument &argument, void *)
{
    argument.beginArray();
    while (!argument.atEnd()) {
        TTextRangeRow row;
        argument >> row;
    }
    argument.endArray();
}

QDBusArgument &operator<<(QDBusArgument &argument, const TNoTextRanges &ranges)
{
    marshallNoRanges(argument, &ranges);
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, TNoTextRanges &ranges)
{
    demarshallNoRanges(argument, &ranges);
    return argument;
}

void answerBoundedRanges()
{
    qDBusRegisterMetaType<TTextRangeRow>();
    qDBusRegisterMetaType<TNoTextRanges>();
    const QByteArray qtList = QByteArrayLiteral("QList<QSpiTextRange>");
    const QMetaType known = QMetaType::fromName(qtList);
    if (!known.isValid())
        QMetaType::registerNormalizedTypedef(qtList, QMetaType::fromType<TNoTextRanges>());
    else if (known != QMetaType::fromType<TNoTextRanges>())
        QDBusMetaType::registerMarshallOperators(known, marshallNoRanges, demarshallNoRanges);
}

// Three of Qt 6.4's answers for a text are its adaptor's own, past the text
// interface: GetRangeExtents asks for every character's rectangle from start
// to end, inclusive and in an int (INT_MAX never returns); InsertText cuts the
// client's text to its length in UTF-16 units (half an emoji, or undefined
// characters up to a length of 2^30, allocated before the field may refuse);
// GetCharacterAtOffset answers the first byte of the character's 8-bit
// encoding. Qt's bridge serves every accessible object through one virtual
// object on its accessibility-bus connection ("a11y"); the layer puts this
// one in its place, which answers those three calls for the layer's fields and
// hands every other message to Qt's adaptor as it came.
const QString accessiblePath = QStringLiteral("/org/a11y/atspi/accessible");
const QString textInterface = QStringLiteral("org.a11y.atspi.Text");
const QString editableTextInterface = QStringLiteral("org.a11y.atspi.EditableText");

// AT-SPI's coordinate types.
enum : uint { CoordScreen = 0, CoordWindow = 1, CoordParent = 2 };

const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// What Qt's adaptor takes of a call to one object, read from its own
// introspection: for each interface the object has, each method's
// in-signature and each property (and whether it may be set).
struct TQtInterface
{
    std::map<QString, QString> methods;
    std::map<QString, bool> properties;
};
using TQtObject = std::map<QString, TQtInterface>;

std::shared_ptr<const TQtObject> parseIntrospection(const QString &xml)
{
    auto object = std::make_shared<TQtObject>();
    // Qt's adaptor gives its interfaces without the node around them.
    QXmlStreamReader reader(QStringLiteral("<node>") + xml + QStringLiteral("</node>"));
    TQtInterface *interface = nullptr;
    QString *inArguments = nullptr;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        const QStringView element = reader.name();
        if (token == QXmlStreamReader::EndElement) {
            if (element == QLatin1String("method"))
                inArguments = nullptr;
            else if (element == QLatin1String("interface"))
                interface = nullptr;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        const QString name = attributes.value(QLatin1String("name")).toString();
        if (element == QLatin1String("interface")) {
            interface = &(*object)[name];
        } else if (interface && element == QLatin1String("method")) {
            inArguments = &interface->methods[name];
        } else if (inArguments && element == QLatin1String("arg")) {
            // An argument of a method is an in-argument unless it says otherwise.
            if (attributes.value(QLatin1String("direction")) != QLatin1String("out"))
                *inArguments += attributes.value(QLatin1String("type"));
        } else if (interface && element == QLatin1String("property")) {
            interface->properties[name] = attributes.value(QLatin1String("access")).contains(QLatin1String("write"));
        }
    }
    if (reader.hasError())
        return nullptr;
    return object;
}

// Qt 6.4's adaptor reads a call's arguments by position and converts them
// without looking (message.arguments().at(0).toInt()): a call with too few
// crashes the program, one with the wrong types or one too many does what
// the client did not ask. Every call of an interface it dispatches must
// therefore have the signature its introspection gives, before it goes on.
class TQtCalls
{
public:
    using TRefusal = std::optional<std::pair<QDBusError::ErrorType, QString>>;

    // The error a call is refused with, or none for a call that may go on to Qt's adaptor.
    TRefusal refusal(const QDBusMessage &message, const QDBusVirtualObject &adaptor)
    {
        const QString interface = message.interface();
        const bool properties = interface == propertiesInterface;
        // Introspection and the bus's own interfaces Qt's adaptor leaves to QtDBus.
        if (interface.isEmpty() || (!properties && interface.startsWith(QLatin1String("org.freedesktop.DBus."))))
            return std::nullopt;
        const QString xml = adaptor.introspect(message.path());
        // Qt's adaptor answers a path without an object before it reads anything.
        if (xml.isEmpty())
            return std::nullopt;
        const std::shared_ptr<const TQtObject> object = parsedOnce(xml);
        if (!object)
            return refuse(QDBusError::Failed, QStringLiteral("the object's calls are not known"));
        return properties ? propertyRefusal(message, *object) : methodRefusal(message, *object);
    }

private:
    // The interfaces Qt 6.4's adaptor dispatches to (AtSpiAdaptor::handleMessage).
    static bool dispatched(const QString &interface)
    {
        static const QStringList known = {
            QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("org.a11y.atspi.Application"),
            QStringLiteral("org.a11y.atspi.Component"),  QStringLiteral("org.a11y.atspi.Action"),
            QStringLiteral("org.a11y.atspi.Text"),       QStringLiteral("org.a11y.atspi.EditableText"),
            QStringLiteral("org.a11y.atspi.Value"),      QStringLiteral("org.a11y.atspi.Table"),
        };
        return known.contains(interface);
    }

    static TRefusal refuse(QDBusError::ErrorType type, const QString &why) { return std::make_pair(type, why); }

    static TRefusal methodRefusal(const QDBusMessage &message, const TQtObject &object)
    {
        const QString interface = message.interface();
        const QString member = message.member();
        const auto found = object.find(interface);
        // Qt's adaptor dispatches by interface name whether the object has it or
        // not: a table's call to a cell reaches for a table that is not there.
        // An interface it neither lists nor dispatches it answers itself.
        if (found == object.end()) {
            if (!dispatched(interface))
                return std::nullopt;
            return refuse(QDBusError::UnknownInterface, QStringLiteral("the object has no %1").arg(interface));
        }
        const TQtInterface &calls = found->second;
        std::optional<QString> signature;
        if (const auto method = calls.methods.find(member); method != calls.methods.end())
            signature = method->second;
        // Qt answers each property's Get as a method of its own, and one
        // method it does not list.
        if (member.startsWith(QLatin1String("Get")) && calls.properties.count(member.mid(3)))
            signature = QString();
        if (member == QLatin1String("GetInterfaces") && interface == QLatin1String("org.a11y.atspi.Accessible"))
            signature = QString();
        // A property's Set it reads as the Properties call, its value third.
        if (member.startsWith(QLatin1String("Set"))) {
            const auto property = calls.properties.find(member.mid(3));
            if (property != calls.properties.end() && property->second)
                return refuse(QDBusError::InvalidArgs,
                              QStringLiteral("%1 is set through %2").arg(member.mid(3), propertiesInterface));
        }
        // What Qt's adaptor does not know it answers itself.
        if (!signature || message.signature() == *signature)
            return std::nullopt;
        return refuse(QDBusError::InvalidArgs, QStringLiteral("%1 takes (%2), not (%3)")
                                                   .arg(member, *signature, message.signature()));
    }

    static TRefusal propertyRefusal(const QDBusMessage &message, const TQtObject &object)
    {
        const QString member = message.member();
        const bool get = member == QLatin1String("Get");
        const bool set = member == QLatin1String("Set");
        // Qt's adaptor reads an interface and a property's name from every
        // Properties call: of GetAll, which names no property, past its end.
        if (member == QLatin1String("GetAll"))
            return refuse(QDBusError::NotSupported, QStringLiteral("ask for each property with Get"));
        if (!get && !set)
            return refuse(QDBusError::UnknownMethod, QStringLiteral("no method %1 in %2").arg(member, propertiesInterface));
        const QString signature = get ? QStringLiteral("ss") : QStringLiteral("ssv");
        if (message.signature() != signature)
            return refuse(QDBusError::InvalidArgs, QStringLiteral("%1 takes (%2), not (%3)")
                                                       .arg(member, signature, message.signature()));
        const QList<QVariant> arguments = message.arguments();
        const QString interface = arguments.at(0).toString();
        const QString name = arguments.at(1).toString();
        if (!dispatched(interface) && !object.count(interface))
            return std::nullopt;
        const auto found = object.find(interface);
        if (found == object.end())
            return refuse(QDBusError::UnknownInterface, QStringLiteral("the object has no %1").arg(interface));
        // Qt's adaptor answers a property as the method "Get" or "Set" and its
        // name: any other name would call a method with the property's names
        // for its arguments.
        const auto property = found->second.properties.find(name);
        if (property == found->second.properties.end())
            return refuse(QDBusError::UnknownProperty, QStringLiteral("%1 has no property %2").arg(interface, name));
        if (set && !property->second)
            return refuse(QDBusError::PropertyReadOnly, QStringLiteral("%1 is read only").arg(name));
        return std::nullopt;
    }

    // The same interfaces give the same introspection: each is parsed once.
    std::shared_ptr<const TQtObject> parsedOnce(const QString &xml)
    {
        const auto found = parsed.find(xml);
        if (found != parsed.end())
            return found->second;
        if (parsed.size() >= 64)
            parsed.clear();
        return parsed[xml] = parseIntrospection(xml);
    }

    std::map<QString, std::shared_ptr<const TQtObject>> parsed;
};

class TReaderFront final : public QDBusVirtualObject
{
public:
    // A child of Qt's adaptor, so that it goes with it.
    explicit TReaderFront(QDBusVirtualObject *qtAdaptor) : QDBusVirtualObject(qtAdaptor), adaptor(qtAdaptor) {}

    QString introspect(const QString &path) const override
    {
        return guarded(QString(), [&] { return adaptor ? adaptor->introspect(path) : QString(); });
    }

    // Nothing may throw into QtDBus's dispatch: a call that fails is answered with an error.
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        try {
            if (!adaptor)
                return false;
            if (message.type() == QDBusMessage::MethodCallMessage) {
                if (const auto refused = calls.refusal(message, *adaptor)) {
                    connection.send(message.createErrorReply(refused->first, refused->second));
                    return true;
                }
            }
            if (answer(message, connection))
                return true;
            return adaptor && adaptor->handleMessage(message, connection);
        } catch (...) {
            try {
                connection.send(message.createErrorReply(QDBusError::Failed, QStringLiteral("the call failed")));
            } catch (...) {
            }
            return true;
        }
    }

private:
    static TEditAccessible *fieldAt(const QString &path)
    {
        if (!path.startsWith(accessiblePath + QLatin1Char('/')))
            return nullptr;
        bool number = false;
        const QAccessible::Id id = path.mid(accessiblePath.size() + 1).toUInt(&number);
        if (!number)
            return nullptr;
        QAccessibleInterface *found = QAccessible::accessibleInterface(id);
        return found && found->isValid() ? dynamic_cast<TEditAccessible *>(found) : nullptr;
    }

    // The corner a rectangle on the screen is told from, for a coordinate type.
    static QPoint origin(QAccessibleInterface *object, uint coordType)
    {
        QAccessibleInterface *from = nullptr;
        if (coordType == CoordWindow) {
            from = object->parent();
            while (from && from->role() != QAccessible::Window && from->role() != QAccessible::Dialog)
                from = from->parent();
        } else if (coordType == CoordParent) {
            from = object->parent();
        }
        return from ? from->rect().topLeft() : QPoint();
    }

    // Whether the message is one of the three, for a field of the layer's, and has been answered.
    static bool answer(const QDBusMessage &message, const QDBusConnection &connection)
    {
        if (message.type() != QDBusMessage::MethodCallMessage)
            return false;
        const QString interface = message.interface();
        const QString member = message.member();
        QString signature;
        if (interface == textInterface && member == QLatin1String("GetRangeExtents"))
            signature = QStringLiteral("iiu");
        else if (interface == textInterface && member == QLatin1String("GetCharacterAtOffset"))
            signature = QStringLiteral("i");
        else if (interface == editableTextInterface && member == QLatin1String("InsertText"))
            signature = QStringLiteral("isi");
        else
            return false;
        TEditAccessible *field = fieldAt(message.path());
        if (!field)
            return false;
        const QList<QVariant> arguments = message.arguments();
        if (message.signature() != signature || arguments.size() != signature.size()) {
            connection.send(message.createErrorReply(QDBusError::InvalidArgs,
                                                     QStringLiteral("%1 takes (%2)").arg(member, signature)));
            return true;
        }
        if (member == QLatin1String("GetRangeExtents")) {
            const uint coordType = arguments.at(2).toUInt();
            if (coordType > CoordParent) {
                connection.send(message.createErrorReply(QDBusError::InvalidArgs,
                                                         QStringLiteral("unknown coordinate type %1").arg(coordType)));
                return true;
            }
            QRect rect = field->rangeRect(arguments.at(0).toInt(), arguments.at(1).toInt());
            if (rect.isNull())
                rect = QRect(-1, -1, 0, 0);
            else
                rect.translate(-origin(field, coordType));
            connection.send(message.createReply(QList<QVariant>{rect.x(), rect.y(), rect.width(), rect.height()}));
        } else if (member == QLatin1String("GetCharacterAtOffset")) {
            connection.send(message.createReply(int(field->characterAt(arguments.at(0).toInt()))));
        } else {
            connection.send(message.createReply(
                field->insertLeading(arguments.at(0).toInt(), arguments.at(1).toString(), arguments.at(2).toInt())));
        }
        return true;
    }

    QPointer<QDBusVirtualObject> adaptor;
    TQtCalls calls;
};

// Puts the front before Qt's adaptor, once the bridge has registered it; a
// later adaptor (the bridge anew) gets one of its own.
void frontQtAdaptor() noexcept
{
    try {
        QDBusConnection bus(QStringLiteral("a11y"));
        if (!bus.isConnected())
            return;
        QObject *there = bus.objectRegisteredAt(accessiblePath);
        if (!there || dynamic_cast<TReaderFront *>(there))
            return;
        auto *adaptor = qobject_cast<QDBusVirtualObject *>(there);
        if (!adaptor)
            return;
        auto *front = new TReaderFront(adaptor);
        bus.unregisterObject(accessiblePath);
        if (!bus.registerVirtualObject(accessiblePath, front, QDBusConnection::SubPath)) {
            delete front;
            bus.registerVirtualObject(accessiblePath, adaptor, QDBusConnection::SubPath);
        }
    } catch (...) {
    }
}

// The bridge makes and registers its adaptor right after it has told of
// turning active, and answers nothing before it is back in the event loop:
// the front goes in from there, ahead of every event posted before, so that
// no call that named a field can have reached Qt's adaptor.
class TBridgeWatch final : public QObject, public QAccessible::ActivationObserver
{
public:
    void accessibilityActiveChanged(bool active) override
    {
        if (active && QCoreApplication::instance())
            QCoreApplication::postEvent(this, new QEvent(frontEvent), Qt::HighEventPriority);
    }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != frontEvent)
            return QObject::event(event);
        frontQtAdaptor();
        return true;
    }

private:
    const QEvent::Type frontEvent = QEvent::Type(QEvent::registerEventType());
};

QAccessibleInterface *layerAccessible(const QString &className, QObject *object)
{
    // No client has reached an object of the layer's before its first is made.
    frontQtAdaptor();
    // The native part of a TForm.
    if (className == QLatin1String("TQtFormWidget"))
        if (auto *form = qobject_cast<QWidget *>(object))
            return new TFormAccessible(form);
    // The native part of a TEdit.
    if (className == QLatin1String("TQtEditWidget"))
        if (auto *edit = qobject_cast<QLineEdit *>(object))
            return new TEditAccessible(edit);
    // The native part of a TStringGrid.
    if (className == QLatin1String("TQtGridWidget"))
        if (auto *grid = qobject_cast<TQtGridWidget *>(object))
            return new TGridAccessible(grid);
    return nullptr;
}

} // namespace

void InstallAccessibility()
{
    QAccessible::installFactory(layerAccessible);
    answerBoundedRanges();
    // Made in the program's main thread, where the bridge and its adaptor live.
    static TBridgeWatch watch;
    QAccessible::installActivationObserver(&watch);
    frontQtAdaptor();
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
    if (!table || !table->tableInterface())
        return nullptr;
    QAccessibleInterface *cell =
        table->tableInterface()->cellAt(row - TStringGrid::FixedRows, column - TStringGrid::FixedCols);
    return cell && cell->isValid() ? cell : nullptr;
}
