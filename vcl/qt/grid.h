// The native part of a grid on Qt Widgets: a QTableView that paints the
// cells its grid holds and reports the keys and the mouse back. Its selection
// model only shows the grid's cursor and range; nothing else moves them.
#pragma once

#include "vcl/grids.h"

#include <QTableView>

class TGridModel;

// Named for screen readers: the layer's accessible table knows it by its class.
class TQtGridWidget : public QTableView, public TNativeGrid
{
    Q_OBJECT

public:
    static constexpr int FrameWidth = 2;

    TQtGridWidget(QWidget *parent, const TStringGrid &owner, TNativeGridEvents &input);

    const TStringGrid &Grid() const { return grid; }

    void Reshape() override;
    void CellsChanged(const TGridRect &cells) override;
    void Repaint(const TGridRect &cells) override;
    void ShowCursor(bool extend) override;
    void Announce(TGridEvent event, int column, int row) override;
    void SetEnabled(bool enabled) override { setEnabled(enabled); }
    void SetVisible(bool visible) override { setVisible(visible); }
    void SetBounds(const TRect &bounds) override
    {
        setGeometry(bounds.Left, bounds.Top, bounds.Width, bounds.Height);
    }
    // In the viewport's coordinates.
    TRect CellRect(int column, int row) const override;

    // No search by a typed letter: the keys do what they do on every platform.
    void keyboardSearch(const QString &) override {}

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override { mousePressEvent(event); }
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    // Past QTableView's own, whose events number the cells with the fixed
    // row and column: the grid says what readers hear.
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;

private:
    QColor lineColour() const;

    const TStringGrid &grid;
    TNativeGridEvents &events;
    TGridModel *cells;
    bool enteringFocus = false;
};
