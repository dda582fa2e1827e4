// The Qt peers: the native parts of the portable controls and forms on Qt
// Widgets, and the widget that shows one of them.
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
class TControl;

// What the native parts are made inside on Qt: a widget, their parent.
class TNativeParent
{
public:
    explicit TNativeParent(QWidget &widget) : parentWidget(widget) {}
    QWidget &Widget() const { return parentWidget; }

private:
    QWidget &parentWidget;
};

// Shows what every control holds alike: at its bounds, enabled and visible
// as it is. A widget made before its window shows is visible with it unless hidden.
void ShowControlState(QWidget &widget, const TControl &control);

// The widget of a control or a form: the control itself where it is still a
// widget, else its native part's; null before it is made. Controls find the
// widget they lie in through it.
QWidget *NativeWidget(const TComponent *control);
QLabel *NativeWidget(const TLabel *label);
QPushButton *NativeWidget(const TButton *button);
QLineEdit *NativeWidget(const TEdit *edit);
QGroupBox *NativeWidget(const TGroupBox *group);
QTableView *NativeWidget(const TStringGrid *grid);
