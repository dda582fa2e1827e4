#include "vcl/qt/controls.h"
#include "vcl/formlayout.h"
#include "vcl/qt/qtstrings.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>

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

void TButton::clickedByUser()
{
    if (OnClick && Application)
        Application->Guard([this] { OnClick(this); });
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
            return role == Qt::BackgroundRole ? QVariant(fixedBackground) : QVariant();
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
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
        return QBrush(QColor(cellHints->Tint.Red, cellHints->Tint.Green, cellHints->Tint.Blue));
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

    QBrush fixedBackground;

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

    int columns = 0;
    int rows = 0;
    QList<QString> texts;
    mutable QList<std::optional<TCellHints>> hints;
    TCellHintsFunction describe;
};

TStringGrid::TStringGrid(QWidget *parent) : QTableView(parent), cells(new TStringGridCells(this))
{
    cells->fixedBackground = palette().button();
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
