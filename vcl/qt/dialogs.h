// Message boxes. Every box the program shows is made here, as plain text.
#pragma once

#include "vcl/boxes.h"

class QWidget;

using HWND = QWidget *;
using UINT = unsigned int;
using LPCSTR = const char *;

constexpr UINT MB_OK = 0x0;
constexpr UINT MB_YESNO = 0x4;
constexpr int IDOK = 1;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// A box with 8-bit (UTF-8) texts. Without an owner it blocks no window: the
// main form keeps taking input while it is open. Such a question is asked
// once at a time: asked again while it is open, the open box comes to the
// front and the call returns 0 at once, as for a box that could not be shown.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

