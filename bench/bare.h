// The reference for the window: the same 25 Qt widgets with the same places
// and captions, made in code, with nothing of the program's own.
#pragma once

class QWidget;

void buildBareWindow(QWidget *window);
