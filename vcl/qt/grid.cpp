#include "vcl/qt/grid.h"
#include "vcl/qt/accessible.h"
#include "vcl/qt/keys.h"
#include "vcl/qt/peers.h"
#include "vcl/qt/qtstrings.h"

#include <QAccessible>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <cmath>
#include <optional>

// The cells of the grid as Qt's views read them.
class TGridModel : public QAbstractTableModel
{
public:
    TGridModel(const TStringGrid &owner, QObject *parent) : QAbstractTableModel(parent), grid(owner) {}

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : grid.RowCount(); }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : grid.ColCount();
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        return fixed(index) ? Qt::NoItemFlags : Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        switch (role) {
        case Qt::DisplayRole: {
            // Most cells are empty: no string to make for them, each time the grid paints.
            const UnicodeString &shown = grid.CellStore().Text(index.column(), index.row());
            return shown.IsEmpty() ? QString() : ToQString(shown);
        }
        case Qt::BackgroundRole: return brush(grid.CellLook(index.column(), index.row()).Fill);
        // Only a text has a colour and a place: for an empty cell the view
        // would copy its palette for nothing, each time the grid paints.
        case Qt::TextAlignmentRole:
            if (grid.CellStore().Text(index.column(), index.row()).IsEmpty())
                return {};
            return int(grid.CellLook(index.column(), index.row()).Centred ? Qt::AlignCenter
                                                                          : Qt::AlignLeft | Qt::AlignVCenter);
        case Qt::ForegroundRole:
            if (grid.CellStore().Text(index.column(), index.row()).IsEmpty())
                return {};
            return brush(grid.CellLook(index.column(), index.row()).Text);
        case Qt::ToolTipRole:
            return fixed(index) ? QVariant() : QVariant(ToQString(grid.CellDescription(index.column(), index.row())));
        }
        return {};
    }

    // The scheme's colours have changed: the cells are read again.
    void recoloured()
    {
        if (grid.RowCount() && grid.ColCount())
            emit dataChanged(index(0, 0), index(grid.RowCount() - 1, grid.ColCount() - 1),
                             {Qt::BackgroundRole, Qt::ForegroundRole});
    }

    // The counts have changed already; views read them anew.
    void reset()
    {
        beginResetModel();
        endResetModel();
    }

    void changed(const TGridRect &cells)
    {
        emit dataChanged(index(cells.Top, cells.Left), index(cells.Bottom, cells.Right));
    }

private:
    static bool fixed(const QModelIndex &index)
    {
        return index.row() < TGridCells::FixedRows || index.column() < TGridCells::FixedCols;
    }

    static QBrush brush(TColor colour) { return QBrush(QColor(colour.Red, colour.Green, colour.Blue)); }

    const TStringGrid &grid;
};

namespace {

TColor toColor(const QColor &c)
{
    return TColor{std::uint8_t(c.red()), std::uint8_t(c.green()), std::uint8_t(c.blue())};
}

// A mark is the cell's state: its text kept at full strength while the
// window is inactive, where some schemes grey their text.
TGridColours coloursOf(const QPalette &palette)
{
    TGridColours colours;
    colours.Window = toColor(palette.color(QPalette::Active, QPalette::Base));
    colours.WindowText = toColor(palette.color(QPalette::Active, QPalette::Text));
    colours.Face = toColor(palette.color(QPalette::Active, QPalette::Button));
    colours.FaceText = toColor(palette.color(QPalette::Active, QPalette::ButtonText));
    colours.Highlight = toColor(palette.color(QPalette::Active, QPalette::Highlight));
    colours.HighlightText = toColor(palette.color(QPalette::Active, QPalette::HighlightedText));
    return colours;
}

} // namespace

TQtGridWidget::TQtGridWidget(QWidget *parent, const TStringGrid &owner, TNativeGridEvents &input)
    : QTableView(parent), grid(owner), events(input), cells(new TGridModel(owner, this))
{
    events.NativeGridColours(coloursOf(palette()));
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

namespace {

// Lines on whole device pixels of the window, as wide as each other at any
// scale. A widget's own origin may lie between two device pixels, so
// positions are taken in the window's device pixels: a line ends on the last
// whole pixel before its logical end, where no clipping can cut it.
struct DevicePixels
{
    explicit DevicePixels(const QWidget *widget)
        : ratio(widget->devicePixelRatioF()), line(TStringGrid::LineWidthAt(ratio)),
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
void paintFocusFrame(const TQtGridWidget &grid, QPainter &painter, const DevicePixels &device)
{
    const TStringGrid &cells = grid.Grid();
    if (!cells.Focused() || !cells.CellStore().Normal(cells.Col(), cells.Row()))
        return;
    const QModelIndex current = grid.model()->index(cells.Row(), cells.Col());
    const TColor frame = cells.FocusFrameColour();
    const QColor colour(frame.Red, frame.Green, frame.Blue);
    const int width = TStringGrid::FocusFrameWidthAt(device.ratio);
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

QColor TQtGridWidget::lineColour() const
{
    QStyleOptionViewItem option;
    option.initFrom(this);
    return QColor::fromRgba(QRgb(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
}

void TQtGridWidget::paintEvent(QPaintEvent *event)
{
    QTableView::paintEvent(event);
    QPainter painter(viewport());
    const DevicePixels device(viewport());
    const QColor colour = lineColour();
    const int left = device.x(0), top = device.y(0);
    const int right = device.x(columnViewportPosition(grid.ColCount() - 1) + columnWidth(grid.ColCount() - 1));
    const int bottom = device.y(rowViewportPosition(grid.RowCount() - 1) + rowHeight(grid.RowCount() - 1));
    for (int column = 0; column < grid.ColCount(); ++column) {
        const int x = device.x(columnViewportPosition(column) + columnWidth(column));
        painter.fillRect(device.rect(x - device.line, top, x, bottom), colour);
    }
    for (int row = 0; row < grid.RowCount(); ++row) {
        const int y = device.y(rowViewportPosition(row) + rowHeight(row));
        painter.fillRect(device.rect(left, y - device.line, right, y), colour);
    }
    paintFocusFrame(*this, painter, device);
}

// The frame, instead of the style's: a line round the outside, the rest of
// its width in the base colour.
bool TQtGridWidget::event(QEvent *event)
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

void TQtGridWidget::Reshape()
{
    cells->reset();
    const int width = grid.DefaultColWidth() + TStringGrid::GridLineWidth;
    const int height = grid.DefaultRowHeight() + TStringGrid::GridLineWidth;
    horizontalHeader()->setMinimumSectionSize(width);
    horizontalHeader()->setDefaultSectionSize(width);
    verticalHeader()->setMinimumSectionSize(height);
    verticalHeader()->setDefaultSectionSize(height);
    if (grid.CellStore().NormalCount() > 0)
        ShowCursor(false);
}

void TQtGridWidget::CellsChanged(const TGridRect &changed)
{
    cells->changed(changed);
}

void TQtGridWidget::Repaint(const TGridRect &area)
{
    const QRect first = visualRect(cells->index(area.Top, area.Left));
    const QRect last = visualRect(cells->index(area.Bottom, area.Right));
    viewport()->update(first.united(last));
}

// The cursor and its range shown through the selection model, in the order
// QTableView keeps: a new range before the cursor, a grown one after it.
void TQtGridWidget::ShowCursor(bool extend)
{
    const QModelIndex at = cells->index(grid.Row(), grid.Col());
    QItemSelection range;
    if (const std::optional<TGridRect> selection = grid.Selection())
        range.select(cells->index(selection->Top, selection->Left), cells->index(selection->Bottom, selection->Right));
    if (!extend)
        selectionModel()->select(range, QItemSelectionModel::ClearAndSelect);
    selectionModel()->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
    if (extend)
        selectionModel()->select(range, QItemSelectionModel::ClearAndSelect);
}

// A cell's new name is not sent: Qt 6.4 sends a name change without its text,
// which Orca cannot speak; the model's change tells the table to read it again.
void TQtGridWidget::Announce(TGridEvent event, int column, int row)
{
    if (!QAccessible::isActive() || event == TGridEvent::NameChange)
        return;
    // Qt tells readers of the table's own focus only after the focus event:
    // the cursor's cell is told after that, or Orca lands on the nameless
    // table and says nothing of the seat.
    if (event == TGridEvent::Focus && enteringFocus) {
        QMetaObject::invokeMethod(
            this,
            [this, column, row] {
                if (grid.Focused() && grid.Col() == column && grid.Row() == row)
                    Announce(TGridEvent::Focus, column, row);
            },
            Qt::QueuedConnection);
        return;
    }
    QAccessibleInterface *cell = AccessibleCell(this, column, row);
    if (!cell)
        return;
    QAccessibleEvent heard(cell, event == TGridEvent::Focus          ? QAccessible::Focus
                                 : event == TGridEvent::SelectionAdd ? QAccessible::SelectionAdd
                                                                     : QAccessible::SelectionRemove);
    QAccessible::updateAccessibility(&heard);
}

TRect TQtGridWidget::CellRect(int column, int row) const
{
    const QRect cell = visualRect(cells->index(row, column));
    return {cell.left(), cell.top(), cell.width() - TStringGrid::GridLineWidth,
            cell.height() - TStringGrid::GridLineWidth};
}

void TQtGridWidget::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        events.NativeGridColours(coloursOf(palette()));
        cells->recoloured();
    }
}

// A key the grid does not take goes on to the window, never to QTableView.
void TQtGridWidget::keyPressEvent(QKeyEvent *event)
{
    if (!events.NativeGridKey(KeyPressOf(*event)))
        event->ignore();
}

void TQtGridWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    setFocus(Qt::MouseFocusReason);
    const QPoint at = event->position().toPoint();
    events.NativeGridPress(at.x(), at.y(), event->modifiers() & Qt::ShiftModifier);
}

// The mouse stays with the widget while a button is down: no capture to take.
void TQtGridWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton) {
        const QPoint at = event->position().toPoint();
        events.NativeGridDrag(at.x(), at.y());
    }
}

void TQtGridWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        events.NativeGridRelease();
}

void TQtGridWidget::focusInEvent(QFocusEvent *event)
{
    QTableView::focusInEvent(event);
    enteringFocus = true;
    events.NativeGridFocus(true);
    enteringFocus = false;
}

void TQtGridWidget::focusOutEvent(QFocusEvent *event)
{
    QTableView::focusOutEvent(event);
    events.NativeGridFocus(false);
}

void TQtGridWidget::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QAbstractItemView::currentChanged(current, previous);
}

void TQtGridWidget::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    QAbstractItemView::selectionChanged(selected, deselected);
}

QTableView *NativeWidget(const TStringGrid *grid)
{
    return grid ? dynamic_cast<QTableView *>(grid->Native()) : nullptr;
}

std::unique_ptr<TNativeGrid> CreateNativeGrid(TStringGrid &grid, TNativeParent &parent, TNativeGridEvents &events)
{
    auto widget = std::make_unique<TQtGridWidget>(&parent.Widget(), grid, events);
    ShowControlState(*widget, grid);
    return widget;
}
