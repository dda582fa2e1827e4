// The native parts of the portable controls on Qt Widgets, and for tests the
// widget that shows a control.
#pragma once

#include "vcl/native.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QWidget;
class TButton;
class TComponent;
class TEdit;
class TGroupBox;
class TLabel;
class TStringGrid;

// The widget of a control: the control itself where it is still a widget,
// else its native part's; null before it is made.
QWidget *NativeWidget(const TComponent *control);
QLabel *NativeWidget(const TLabel *label);
QPushButton *NativeWidget(const TButton *button);
QLineEdit *NativeWidget(const TEdit *edit);
QGroupBox *NativeWidget(const TGroupBox *group);
QTableView *NativeWidget(const TStringGrid *grid);
