/*
 * Implements the form controls on top of Qt widgets. Clicks and the Enter key both end in
 * TButton::clickedByUser, which passes the button's handler name to the form that holds it. The
 * grid fills itself with items whenever rows or columns are inserted, and passes the cells outside
 * the fixed rows and columns through the hints function when they are made or their text is set.
 */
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
    // The top edge runs through the middle of the caption: with a font height of 16 it lies at
    // 8.5. The half pixels put the thin line on pixel centres, so it stays sharp under
    // antialiasing.
    const QRectF frame = QRectF(rect()).adjusted(0.5, metrics.height() / 2 + 0.5, -0.5, -0.5);

    painter.save();
    // Leaves a gap in the frame behind the caption. The restore below has to come before the text
    // is drawn, because the text lies in exactly the area cut out here.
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
    // QLineEdit stops at 32767 characters by default.
    setMaxLength(std::numeric_limits<int>::max());
    connect(this, &QLineEdit::returnPressed, this, &TEdit::pressGroupButton);
}

void TEdit::pressGroupButton()
{
    auto *group = qobject_cast<TGroupBox *>(parentWidget());
    if (!group)
        return;
    // Enter presses a button only when the choice is clear: the group must directly hold exactly
    // one TButton, and it must be enabled. With two buttons, or outside a group box, Enter does
    // nothing here.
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

    // Must be connected before the grid gets its size, since the cells are made in answer to these
    // signals.
    connect(model(), &QAbstractItemModel::rowsInserted, this, &TStringGrid::makeCells);
    connect(model(), &QAbstractItemModel::columnsInserted, this, &TStringGrid::makeCells);
}

void TStringGrid::setDefaultColWidth(int width)
{
    // A Qt section includes the grid line, so its width is added to keep the full stored width for
    // the cell. The minimum is set as well, or the style's own minimum could hold narrow columns
    // wider.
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
    // The column comes first in this interface, but Qt's item() takes the row first.
    const QTableWidgetItem *cell = item(ARow, ACol);
    return cell ? cell->text() : UnicodeString();
}

void TStringGrid::SetCells(int ACol, int ARow, const UnicodeString &text)
{
    QTableWidgetItem *cell = item(ARow, ACol);
    if (!cell)
        return;
    cell->setText(text);
    describe(cell);
}

void TStringGrid::SetCellHints(TCellHintsFunction hints)
{
    // The function may arrive after the cells were filled, so the existing ones are described
    // again.
    cellHints = std::move(hints);
    for (int row = FixedRows; row < rowCount(); ++row)
        for (int column = FixedCols; column < columnCount(); ++column)
            describe(item(row, column));
}

void TStringGrid::describe(QTableWidgetItem *cell) const
{
    if (!cellHints || !cell || cell->row() < FixedRows || cell->column() < FixedCols)
        return;
    const TCellHints hints = cellHints(cell->column(), cell->row(), cell->text());
    cell->setToolTip(hints.toolTip);
    cell->setData(Qt::AccessibleTextRole, hints.accessibleText);
    cell->setBackground(hints.background);
}

// Every cell has an item from the start, so that each can carry its hints.
void TStringGrid::makeCells()
{
    for (int row = 0; row < rowCount(); ++row) {
        for (int column = 0; column < columnCount(); ++column) {
            // Existing items are kept, so this can run after every insertion: growing from 3 to 5
            // rows of 4 columns makes only the 8 new items.
            if (item(row, column))
                continue;
            auto *cell = new QTableWidgetItem;
            if (row < FixedRows || column < FixedCols) {
                cell->setFlags(Qt::NoItemFlags);
                cell->setBackground(palette().button());
            } else {
                cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
                cell->setTextAlignment(Qt::AlignCenter);
            }
            // The item has to be in the table before describe asks for its row and column; outside
            // a table both are -1.
            setItem(row, column, cell);
            describe(cell);
        }
    }
    // Gives the keyboard a starting cell without selecting it, and leaves a current cell alone.
    if (!currentIndex().isValid() && rowCount() > FixedRows && columnCount() > FixedCols)
        setCurrentCell(FixedRows, FixedCols, QItemSelectionModel::NoUpdate);
}
