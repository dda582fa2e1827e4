#include "vcl/controls.h"
#include "vcl/forms.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QHeaderView>

#include <limits>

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
    setText(caption);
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
}

TButton::TButton(QWidget *parent) : QPushButton(parent)
{
    connect(this, &QPushButton::clicked, this, &TButton::clickedByUser);
}

void TButton::clickedByUser()
{
    if (onClick.isEmpty())
        return;
    if (auto *form = qobject_cast<TForm *>(window()))
        form->CallHandler(onClick, this);
}

TStringGrid::TStringGrid(QWidget *parent) : QTableWidget(parent)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(false);
    setWordWrap(false);

    connect(model(), &QAbstractItemModel::rowsInserted, this, &TStringGrid::markFixedCells);
    connect(model(), &QAbstractItemModel::columnsInserted, this, &TStringGrid::markFixedCells);
}

void TStringGrid::setDefaultColWidth(int width)
{
    horizontalHeader()->setMinimumSectionSize(width + GridLineWidth);
    horizontalHeader()->setDefaultSectionSize(width + GridLineWidth);
}

void TStringGrid::setDefaultRowHeight(int height)
{
    verticalHeader()->setMinimumSectionSize(height + GridLineWidth);
    verticalHeader()->setDefaultSectionSize(height + GridLineWidth);
}

UnicodeString TStringGrid::Cells(int ACol, int ARow) const
{
    const QTableWidgetItem *cell = item(ARow, ACol);
    return cell ? cell->text() : UnicodeString();
}

void TStringGrid::SetCells(int ACol, int ARow, const UnicodeString &text)
{
    if (ACol < 0 || ACol >= columnCount() || ARow < 0 || ARow >= rowCount())
        return;
    QTableWidgetItem *cell = item(ARow, ACol);
    if (!cell) {
        cell = new QTableWidgetItem;
        cell->setTextAlignment(Qt::AlignCenter);
        setItem(ARow, ACol, cell);
    }
    cell->setText(text);
}

void TStringGrid::markFixedCells()
{
    for (int row = 0; row < rowCount(); ++row) {
        for (int column = 0; column < columnCount(); ++column) {
            if (row >= FixedRows && column >= FixedCols)
                continue;
            if (item(row, column))
                continue;
            auto *cell = new QTableWidgetItem;
            cell->setFlags(Qt::NoItemFlags);
            cell->setBackground(palette().button());
            setItem(row, column, cell);
        }
    }
    if (!currentIndex().isValid() && rowCount() > FixedRows && columnCount() > FixedCols)
        setCurrentCell(FixedRows, FixedCols, QItemSelectionModel::NoUpdate);
}
