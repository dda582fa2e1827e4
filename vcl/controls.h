// The controls of a form, as the stored layout names them.
#pragma once

#include "vcl/sysutils.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <functional>

class TGroupBox : public QGroupBox
{
    Q_OBJECT

public:
    explicit TGroupBox(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// Sizes itself to its caption, as the labels of the stored layout expect.
class TLabel : public QLabel
{
    Q_OBJECT

public:
    explicit TLabel(QWidget *parent = nullptr);

    void SetCaption(const UnicodeString &caption);

protected:
    bool event(QEvent *event) override;
};

// An entry field without a length limit. Enter in a field of a group box
// presses the group's button, so a group's command needs no mouse.
class TEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TEdit(QWidget *parent = nullptr);

    UnicodeString Text() const { return text(); }

private:
    void pressGroupButton();
};

// A click calls the form's published method named by OnClick.
class TButton : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(QString OnClick READ OnClick WRITE setOnClick)

public:
    explicit TButton(QWidget *parent = nullptr);

    QString OnClick() const { return onClick; }
    void setOnClick(const QString &handler) { onClick = handler; }

private:
    void clickedByUser();

    QString onClick;
};

// What a form tells about a cell beyond its text: for the tooltip, for a
// screen reader, and its background.
struct TCellHints
{
    QString toolTip;
    QString accessibleText;
    QBrush background;
};
using TCellHintsFunction = std::function<TCellHints(int ACol, int ARow, const UnicodeString &text)>;

class TStringGridCells;

// A grid of text cells addressed as (column, row). The first row and column
// are fixed: grey, empty, out of reach of the cursor and the selection.
// Nobody types into a cell; only Cells writes them.
class TStringGrid : public QTableView
{
    Q_OBJECT
    Q_PROPERTY(int ColCount READ ColCount WRITE setColCount)
    Q_PROPERTY(int RowCount READ RowCount WRITE setRowCount)
    // Sizes of a cell's inside; the grid line is drawn beyond them.
    Q_PROPERTY(int DefaultColWidth READ DefaultColWidth WRITE setDefaultColWidth)
    Q_PROPERTY(int DefaultRowHeight READ DefaultRowHeight WRITE setDefaultRowHeight)

public:
    static constexpr int FixedCols = 1;
    static constexpr int FixedRows = 1;
    static constexpr int GridLineWidth = 1;

    explicit TStringGrid(QWidget *parent = nullptr);

    int ColCount() const;
    void setColCount(int count);
    int RowCount() const;
    void setRowCount(int count);
    int DefaultColWidth() const { return horizontalHeader()->defaultSectionSize() - GridLineWidth; }
    void setDefaultColWidth(int width);
    int DefaultRowHeight() const { return verticalHeader()->defaultSectionSize() - GridLineWidth; }
    void setDefaultRowHeight(int height);

    UnicodeString Cells(int ACol, int ARow) const;
    void SetCells(int ACol, int ARow, const UnicodeString &text);

    // Asked for a normal cell's hints when they are first needed and again
    // after its text changes.
    void SetCellHints(TCellHintsFunction hints);

private:
    void placeCursor();

    TStringGridCells *cells;
};
