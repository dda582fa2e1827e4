#include "vcl/qt/controls.h"
#include "vcl/qt/accessible.h"
#include "vcl/formlayout.h"
#include "vcl/modal.h"
#include "vcl/qt/qtstrings.h"

#include <QAccessible>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>

#include <cmath>
#include <limits>
#include <optional>

TGroupBox::TGroupBox(QWidget *parent) : QGroupBox(parent) {}

// The caption sits on the frame line, where the stored positions of the
// controls inside expect it, not above the frame as Qt's styles put it.
void TGroupBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QFontMetrics metrics(font());
    const int captionLeft = 8;
    const QRect caption(captionLeft, 0, metrics.horizontalAdvance(title()) + 4, metrics.height());
    const QRectF frame = QRectF(rect()).adjusted(0.5, metrics.height() / 2 + 0.5, -0.5, -0.5);

    painter.save();
    painter.setClipRegion(QRegion(rect()).subtracted(caption));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRoundedRect(frame, 2, 2);
    painter.restore();

    style()->drawItemText(&painter, caption, Qt::AlignCenter | Qt::TextShowMnemonic, palette(),
                          isEnabled(), title(), QPalette::WindowText);
}

TLabel::TLabel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

void TLabel::SetCaption(const UnicodeString &caption)
{
    setText(ToQString(caption));
    adjustSize();
    Announce(this, text());
}

bool TLabel::event(QEvent *event)
{
    // The font is final only once the label is polished.
    if (event->type() == QEvent::Polish)
        adjustSize();
    return QLabel::event(event);
}

TEdit::TEdit(QWidget *parent) : QLineEdit(parent)
{
    setMaxLength(std::numeric_limits<int>::max());
    connect(this, &QLineEdit::returnPressed, this, &TEdit::pressGroupButton);
}

UnicodeString TEdit::Text() const
{
    return FromQString(text());
}

void TEdit::pressGroupButton()
{
    auto *group = qobject_cast<TGroupBox *>(parentWidget());
    if (!group)
        return;
    const QList<TButton *> buttons = group->findChildren<TButton *>(Qt::FindDirectChildrenOnly);
    if (buttons.size() == 1 && buttons.first()->isEnabled())
        buttons.first()->click();
}

TButton::TButton(QWidget *parent) : QPushButton(parent)
{
    connect(this, &QPushButton::clicked, this, &TButton::clickedByUser);
}

void TButton::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && !event->isAutoRepeat()) {
        event->accept();
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void TButton::clickedByUser()
{
    if (OnClick && Application)
        CallCommand([this] { OnClick(this); },
                    [](const Exception &exception) { Application->ShowException(&exception); });
}

// The cells' texts, and their hints as far as they have been asked for.
class TStringGridCells : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : rows; }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : columns; }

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
        // A mark is the seat's state: kept at full strength while the window
        // is inactive, where some schemes grey their text.
        if (role == Qt::ForegroundRole)
            return colours.brush(QPalette::Active, QPalette::Text);
        if (role != Qt::ToolTipRole && role != Qt::AccessibleTextRole && role != Qt::BackgroundRole)
            return {};
        const TCellHints *cellHints = hintsAt(index);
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
        if (rows && columns)
            emit dataChanged(index(0, 0), index(rows - 1, columns - 1), {Qt::BackgroundRole});
    }

    void resize(int newColumns, int newRows)
    {
        beginResetModel();
        columns = qMax(newColumns, 0);
        rows = qMax(newRows, 0);
        texts = QList<QString>(qsizetype(columns) * rows);
        hints = QList<std::optional<TCellHints>>(texts.size());
        endResetModel();
    }

    QString text(int column, int row) const
    {
        return inside(column, row) ? texts[slot(column, row)] : QString();
    }

    void setText(int column, int row, const QString &text)
    {
        if (!inside(column, row))
            return;
        texts[slot(column, row)] = text;
        hints[slot(column, row)].reset();
        const QModelIndex changed = index(row, column);
        emit dataChanged(changed, changed);
    }

    void setHints(TCellHintsFunction function)
    {
        describe = std::move(function);
        for (auto &cached : hints)
            cached.reset();
        if (rows && columns)
            emit dataChanged(index(0, 0), index(rows - 1, columns - 1));
    }

private:
    bool inside(int column, int row) const { return column >= 0 && column < columns && row >= 0 && row < rows; }
    qsizetype slot(int column, int row) const { return qsizetype(row) * columns + column; }
    static bool fixed(const QModelIndex &index)
    {
        return index.row() < TStringGrid::FixedRows || index.column() < TStringGrid::FixedCols;
    }

    const TCellHints *hintsAt(const QModelIndex &index) const
    {
        if (!describe)
            return nullptr;
        std::optional<TCellHints> &cached = hints[slot(index.column(), index.row())];
        if (!cached)
            cached = describe(index.column(), index.row(), FromQString(texts[slot(index.column(), index.row())]));
        return &*cached;
    }

    QPalette colours;
    int columns = 0;
    int rows = 0;
    QList<QString> texts;
    mutable QList<std::optional<TCellHints>> hints;
    TCellHintsFunction describe;
};

TStringGrid::TStringGrid(QWidget *parent) : QTableView(parent), cells(new TStringGridCells(this))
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

UnicodeString TStringGrid::Cells(int ACol, int ARow) const
{
    return FromQString(cells->text(ACol, ARow));
}

void TStringGrid::SetCells(int ACol, int ARow, const UnicodeString &text)
{
    cells->setText(ACol, ARow, ToQString(text));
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

void TStringGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // Past QTableView's own, whose event names the wrong cell.
    QAbstractItemView::currentChanged(current, previous);
    if (!QAccessible::isActive())
        return;
    if (QAccessibleInterface *seat = AccessibleSeat(this, current)) {
        QAccessibleEvent event(seat, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
}

void TStringGrid::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    QAbstractItemView::selectionChanged(selected, deselected);
    if (!QAccessible::isActive())
        return;
    if (QAccessibleInterface *seat = AccessibleSeat(this, selected.indexes().value(0))) {
        QAccessibleEvent event(seat, QAccessible::SelectionAdd);
        QAccessible::updateAccessibility(&event);
    }
    if (QAccessibleInterface *seat = AccessibleSeat(this, deselected.indexes().value(0))) {
        QAccessibleEvent event(seat, QAccessible::SelectionRemove);
        QAccessible::updateAccessibility(&event);
    }
}

// The cursor starts on the first normal cell, without selecting it.
void TStringGrid::placeCursor()
{
    if (cells->rowCount() > FixedRows && cells->columnCount() > FixedCols)
        selectionModel()->setCurrentIndex(cells->index(FixedRows, FixedCols), QItemSelectionModel::NoUpdate);
}

namespace {

void applyGeometry(QWidget *widget, const TLayoutControl &control)
{
    if (const TLayoutProperty *geometry = control.Property("geometry"))
        widget->setGeometry(geometry->Rect.Left, geometry->Rect.Top, geometry->Rect.Width, geometry->Rect.Height);
}

template <class T>
T *made(const TLayoutControl &control, QWidget *parent)
{
    auto *widget = new T(parent);
    widget->setObjectName(QString::fromStdString(control.Name));
    applyGeometry(widget, control);
    return widget;
}

} // namespace

QWidget *CreateControl(const TLayoutControl &control, QWidget *parent)
{
    const std::string &kind = control.ClassName;
    if (kind == "TGroupBox") {
        auto *group = made<TGroupBox>(control, parent);
        group->setTitle(ToQString(control.String("title")));
        return group;
    }
    if (kind == "TLabel") {
        auto *label = made<TLabel>(control, parent);
        label->setText(ToQString(control.String("text")));
        return label;
    }
    if (kind == "TEdit")
        return made<TEdit>(control, parent);
    if (kind == "TButton") {
        auto *button = made<TButton>(control, parent);
        button->setText(ToQString(control.String("text")));
        return button;
    }
    if (kind == "TStringGrid") {
        auto *grid = made<TStringGrid>(control, parent);
        grid->SetColCount(control.Number("ColCount").value_or(5));
        grid->SetRowCount(control.Number("RowCount").value_or(5));
        grid->SetDefaultColWidth(control.Number("DefaultColWidth").value_or(64));
        grid->SetDefaultRowHeight(control.Number("DefaultRowHeight").value_or(24));
        return grid;
    }
    return nullptr;
}
