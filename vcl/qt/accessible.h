// What screen readers see of the layer's forms and controls, beyond Qt's own.
#pragma once

class QAccessibleInterface;
class QModelIndex;
class QString;
class QWidget;
class TStringGrid;

// Makes the layer's own accessible interfaces known to Qt: forms as frames,
// entry fields, and the grid as a table of its normal cells.
void InstallAccessibility();

// Tells screen readers a text that from now shows, wherever the focus is.
void Announce(QWidget *from, const QString &text);

// The normal cell at a cell of the grid's model, as readers see it; null for a fixed cell.
QAccessibleInterface *AccessibleCell(TStringGrid *grid, const QModelIndex &index);
