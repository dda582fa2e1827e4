#include "vcl/qt/controls.h"
#include "vcl/qt/accessible.h"
#include "vcl/modal.h"
#include "vcl/qt/native.h"
#include "vcl/qt/qtstrings.h"

#include <QAccessible>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QPainter>
#include <QStyle>

#include <cmath>
#include <limits>
#include <optional>

// The cells' texts, and their hints as far as they have been asked for.
class TStringGridCells : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : cells.RowCount(); }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : cells.ColCount();
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        return fixed(index) ? Qt::NoItemFlags : Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        if (role == Qt::DisplayRole)
            return text(index.column(), index.row());
        if (fixed(index))
            return role == Qt::BackgroundRole ? QVariant(colours.button()) : QVariant();
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        // A mark is the cell's state: kept at full strength while the window
        // is inactive, where some schemes grey their text.
        if (role == Qt::ForegroundRole)
            return colours.brush(QPalette::Active, QPalette::Text);
        if (role != Qt::ToolTipRole && role != Qt::AccessibleTextRole && role != Qt::BackgroundRole)
            return {};
        const TCellHints *cellHints = cells.Hints(index.column(), index.row());
        if (!cellHints)
            return {};
        if (role == Qt::ToolTipRole)
            return ToQString(cellHints->ToolTip);
        if (role == Qt::AccessibleTextRole)
            return ToQString(cellHints->AccessibleText);
        if (!cellHints->Tinted)
            return {};
        return QBrush(tinted(cellHints->Tint));
    }

    // A hue laid thinly over the scheme's base: pale in a light scheme, dim
    // in a dark one, and the scheme's text stays readable on it.
    QColor tinted(TColor hue) const
    {
        constexpr double share = 0.15;
        const QColor base = colours.color(QPalette::Base);
        const auto mix = [](int from, int to) { return int(from + (to - from) * share + 0.5); };
        return QColor(mix(base.red(), hue.Red), mix(base.green(), hue.Green), mix(base.blue(), hue.Blue));
    }

    void setColours(const QPalette &palette)
    {
        colours = palette;
        if (cells.RowCount() && cells.ColCount())
            emit dataChanged(index(0, 0), index(cells.RowCount() - 1, cells.ColCount() - 1), {Qt::BackgroundRole});
    }

    void resize(int newColumns, int newRows)
    {
        beginResetModel();
        cells.Resize(newColumns, newRows);
        endResetModel();
    }

    const UnicodeString &cellText(int column, int row) const { return cells.Text(column, row); }
    const TGridCells &store() const { return cells; }

    QString text(int column, int row) const
    {
        // Most cells are empty: no string to make for them, each time the grid paints.
        const UnicodeString &shown = cells.Text(column, row);
        return shown.IsEmpty() ? QString() : ToQString(shown);
    }

    void setText(int column, int row, const UnicodeString &text)
    {
        if (!cells.Inside(column, row))
            return;
        cells.SetText(column, row, text);
        const QModelIndex changed = index(row, column);
        emit dataChanged(changed, changed);
    }

    void setHints(TCellHintsFunction function)
    {
        cells.SetHints(std::move(function));
        if (cells.RowCount() && cells.ColCount())
            emit dataChanged(index(0, 0), index(cells.RowCount() - 1, cells.ColCount() - 1));
    }

private:
    static bool fixed(const QModelIndex &index)
    {
        return index.row() < TGridCells::FixedRows || index.column() < TGridCells::FixedCols;
    }

    QPalette colours;
    TGridCells cells;
};

TStringGrid::TStringGrid(TComponent *Owner) : QTableView(nullptr), TComponent(Owner), cells(new TStringGridCells(this))
{
    cells->setColours(palette());
    setModel(cells);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(false);
    setWordWrap(false);
    // Lines and frame are drawn here, on whole device pixels, so that they
    // stay even at fractional scales.
    setShowGrid(false);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(FrameWidth);
}

void TStringGrid::CreateIn(TComponent &parentControl, const TRect &bounds)
{
    QWidget *parentWidget = NativeWidget(&parentControl);
    if (!parentWidget)
        throw Exception(UnicodeString("Das Steuerelement ") + Name().c_str() + " hat kein Fenster, in dem es liegen kann");
    setParent(parentWidget);
    setObjectName(QString::fromStdString(Name()));
    setGeometry(bounds.Left, bounds.Top, bounds.Width, bounds.Height);
}

namespace {

// Lines on whole device pixels of the window, as wide as each other at any
// scale. A widget's own origin may lie between two device pixels, so
// positions are taken in the window's device pixels: a line ends on the last
// whole pixel before its logical end, where no clipping can cut it.
struct DevicePixels
{
    explicit DevicePixels(const QWidget *widget)
        : ratio(widget->devicePixelRatioF()), line(qMax(1, int(ratio))),
          origin(widget->mapTo(widget->window(), QPoint(0, 0)))
    {
    }
    int x(int logical) const { return int(std::floor((origin.x() + logical) * ratio + 1e-6)); }
    int y(int logical) const { return int(std::floor((origin.y() + logical) * ratio + 1e-6)); }
    // Device pixels of the window, back to the widget's logical coordinates.
    QRectF rect(int left, int top, int right, int bottom) const
    {
        return QRectF(left / ratio - origin.x(), top / ratio - origin.y(), (right - left) / ratio,
                      (bottom - top) / ratio);
    }

    double ratio;
    int line;
    QPoint origin;
};

// The style's focus frame is a faint tint of the selection colour, lost in
// many schemes: the cursor's cell gets a frame of at least 3:1 against its fill.
void paintFocusFrame(const TStringGrid &grid, QPainter &painter, const DevicePixels &device)
{
    const QModelIndex current = grid.currentIndex();
    if (!grid.hasFocus() || !current.isValid() || current.row() < TStringGrid::FixedRows
        || current.column() < TStringGrid::FixedCols)
        return;
    const bool selected = grid.selectionModel()->isSelected(current);
    QColor ground = grid.palette().color(QPalette::Highlight);
    if (!selected) {
        const QBrush background = current.data(Qt::BackgroundRole).value<QBrush>();
        ground = background.style() != Qt::NoBrush ? background.color() : grid.palette().color(QPalette::Base);
    }
    const QColor preferred = grid.palette().color(selected ? QPalette::HighlightedText : QPalette::Text);
    const auto toColor = [](const QColor &c) {
        return TColor{std::uint8_t(c.red()), std::uint8_t(c.green()), std::uint8_t(c.blue())};
    };
    const TColor frame = FocusFrameColor(toColor(preferred), toColor(ground));
    const QColor colour(frame.Red, frame.Green, frame.Blue);
    // Inside the cell's lines, two lines wide.
    const int width = 2 * device.line;
    const int l = device.x(grid.columnViewportPosition(current.column()));
    const int t = device.y(grid.rowViewportPosition(current.row()));
    const int r =
        device.x(grid.columnViewportPosition(current.column()) + grid.columnWidth(current.column())) - device.line;
    const int b = device.y(grid.rowViewportPosition(current.row()) + grid.rowHeight(current.row())) - device.line;
    painter.fillRect(device.rect(l, t, r, t + width), colour);
    painter.fillRect(device.rect(l, b - width, r, b), colour);
    painter.fillRect(device.rect(l, t, l + width, b), colour);
    painter.fillRect(device.rect(r - width, t, r, b), colour);
}

} // namespace

QColor TStringGrid::lineColour() const
{
    QStyleOptionViewItem option;
    option.initFrom(this);
    return QColor::fromRgba(QRgb(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
}

void TStringGrid::paintEvent(QPaintEvent *event)
{
    QTableView::paintEvent(event);
    QPainter painter(viewport());
    const DevicePixels device(viewport());
    const QColor colour = lineColour();
    const int left = device.x(0), top = device.y(0);
    const int right = device.x(columnViewportPosition(ColCount() - 1) + columnWidth(ColCount() - 1));
    const int bottom = device.y(rowViewportPosition(RowCount() - 1) + rowHeight(RowCount() - 1));
    for (int column = 0; column < ColCount(); ++column) {
        const int x = device.x(columnViewportPosition(column) + columnWidth(column));
        painter.fillRect(device.rect(x - device.line, top, x, bottom), colour);
    }
    for (int row = 0; row < RowCount(); ++row) {
        const int y = device.y(rowViewportPosition(row) + rowHeight(row));
        painter.fillRect(device.rect(left, y - device.line, right, y), colour);
    }
    paintFocusFrame(*this, painter, device);
}

// The frame, instead of the style's: a line round the outside, the rest of
// its width in the base colour.
bool TStringGrid::event(QEvent *event)
{
    if (event->type() == QEvent::Paint) {
        QPainter painter(this);
        const DevicePixels device(this);
        painter.fillRect(rect(), palette().base());
        // The outer line starts on the first whole device pixel inside the widget.
        const int l = int(std::ceil(device.origin.x() * device.ratio - 1e-6));
        const int t = int(std::ceil(device.origin.y() * device.ratio - 1e-6));
        const int r = device.x(width()), b = device.y(height());
        const QColor colour = lineColour();
        painter.fillRect(device.rect(l, t, r, t + device.line), colour);
        painter.fillRect(device.rect(l, b - device.line, r, b), colour);
        painter.fillRect(device.rect(l, t, l + device.line, b), colour);
        painter.fillRect(device.rect(r - device.line, t, r, b), colour);
        return true;
    }
    return QTableView::event(event);
}

int TStringGrid::ColCount() const
{
    return cells->columnCount();
}

void TStringGrid::SetColCount(int count)
{
    cells->resize(count, cells->rowCount());
    placeCursor();
}

int TStringGrid::RowCount() const
{
    return cells->rowCount();
}

void TStringGrid::SetRowCount(int count)
{
    cells->resize(cells->columnCount(), count);
    placeCursor();
}

void TStringGrid::SetDefaultColWidth(int width)
{
    horizontalHeader()->setMinimumSectionSize(width + GridLineWidth);
    horizontalHeader()->setDefaultSectionSize(width + GridLineWidth);
}

void TStringGrid::SetDefaultRowHeight(int height)
{
    verticalHeader()->setMinimumSectionSize(height + GridLineWidth);
    verticalHeader()->setDefaultSectionSize(height + GridLineWidth);
}

const TGridCells &TStringGrid::CellStore() const
{
    return cells->store();
}

UnicodeString TStringGrid::Cells(int ACol, int ARow) const
{
    return cells->cellText(ACol, ARow);
}

void TStringGrid::SetCells(int ACol, int ARow, const UnicodeString &text)
{
    cells->setText(ACol, ARow, text);
}

void TStringGrid::SetCellHints(TCellHintsFunction hints)
{
    cells->setHints(std::move(hints));
}

void TStringGrid::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        cells->setColours(palette());
}

void TStringGrid::keyPressEvent(QKeyEvent *event)
{
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    switch (event->key()) {
    case Qt::Key_Left: moveBy(TGridKey::Left, extend); return;
    case Qt::Key_Right: moveBy(TGridKey::Right, extend); return;
    case Qt::Key_Up: moveBy(TGridKey::Up, extend); return;
    case Qt::Key_Down: moveBy(TGridKey::Down, extend); return;
    case Qt::Key_Home: moveBy(TGridKey::Home, extend); return;
    case Qt::Key_End: moveBy(TGridKey::End, extend); return;
    case Qt::Key_PageUp: moveBy(TGridKey::PageUp, extend); return;
    case Qt::Key_PageDown: moveBy(TGridKey::PageDown, extend); return;
    }
    QTableView::keyPressEvent(event);
}

void TStringGrid::moveBy(TGridKey key, bool extend)
{
    const auto [column, row] = cursor.Target(cells->store(), key);
    if (cursor.MoveTo(cells->store(), column, row, extend))
        showCursor(extend);
}

// In the order QTableView keeps: a new range before the cursor, an extended
// one after it, so that readers hear the same events as before.
void TStringGrid::showCursor(bool extend)
{
    const QModelIndex at = cells->index(cursor.Row(), cursor.Col());
    QItemSelection range;
    if (const std::optional<TGridRect> selection = cursor.Selection())
        range.select(cells->index(selection->Top, selection->Left), cells->index(selection->Bottom, selection->Right));
    showing = true;
    if (!extend)
        selectionModel()->select(range, QItemSelectionModel::ClearAndSelect);
    selectionModel()->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
    if (extend)
        selectionModel()->select(range, QItemSelectionModel::ClearAndSelect);
    showing = false;
}

void TStringGrid::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    setFocus(Qt::MouseFocusReason);
    const QPoint at = event->position().toPoint();
    const int column = columnAt(at.x()), row = rowAt(at.y());
    if (column < FixedCols || row < FixedRows)
        return;
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    if (cursor.MoveTo(cells->store(), column, row, extend))
        showCursor(extend);
    selecting = true;
}

void TStringGrid::mouseMoveEvent(QMouseEvent *event)
{
    if (!selecting || !(event->buttons() & Qt::LeftButton))
        return;
    // Beyond the last cell is the last cell; before the first normal one, the first.
    const QPoint at = event->position().toPoint();
    int column = columnAt(std::max(at.x(), 0)), row = rowAt(std::max(at.y(), 0));
    if (column < 0)
        column = ColCount() - 1;
    if (row < 0)
        row = RowCount() - 1;
    if (cursor.MoveTo(cells->store(), column, row, true))
        showCursor(true);
}

void TStringGrid::mouseReleaseEvent(QMouseEvent *)
{
    selecting = false;
}

void TStringGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // Qt's search by a typed letter moves the cursor too, and selects the cell it finds.
    if (!showing && current.isValid())
        cursor.MoveTo(cells->store(), current.column(), current.row(), false);
    // Past QTableView's own, whose event names the wrong cell.
    QAbstractItemView::currentChanged(current, previous);
    if (!QAccessible::isActive())
        return;
    if (QAccessibleInterface *cell = AccessibleCell(this, current)) {
        QAccessibleEvent event(cell, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
}

void TStringGrid::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    QAbstractItemView::selectionChanged(selected, deselected);
    if (!QAccessible::isActive())
        return;
    if (QAccessibleInterface *cell = AccessibleCell(this, selected.indexes().value(0))) {
        QAccessibleEvent event(cell, QAccessible::SelectionAdd);
        QAccessible::updateAccessibility(&event);
    }
    if (QAccessibleInterface *cell = AccessibleCell(this, deselected.indexes().value(0))) {
        QAccessibleEvent event(cell, QAccessible::SelectionRemove);
        QAccessible::updateAccessibility(&event);
    }
}

// The cursor starts on the first normal cell, without selecting it.
void TStringGrid::placeCursor()
{
    cursor.Reset();
    showing = true;
    if (cells->rowCount() > FixedRows && cells->columnCount() > FixedCols)
        selectionModel()->setCurrentIndex(cells->index(FixedRows, FixedCols), QItemSelectionModel::NoUpdate);
    showing = false;
}
