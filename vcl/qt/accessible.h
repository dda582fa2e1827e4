// What screen readers see of the layer's forms and controls, beyond Qt's own.
#pragma once

class QAccessibleInterface;
class QString;
class QWidget;

// Makes the layer's own accessible interfaces known to Qt: forms as frames,
// entry fields, and the grid as a table of its normal cells.
void InstallAccessibility();

// Tells screen readers a text that from now shows, wherever the focus is.
void Announce(QWidget *from, const QString &text);

// The normal cell (column, row) of a grid's native part, as readers see it; null for a fixed cell.
QAccessibleInterface *AccessibleCell(QWidget *grid, int column, int row);
