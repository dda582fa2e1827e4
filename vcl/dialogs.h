// Message boxes. Every box the program shows is made here, as plain text.
#pragma once

#include "vcl/sysutils.h"

class QWidget;

using HWND = QWidget *;
using UINT = unsigned int;
using LPCSTR = const char *;

constexpr UINT MB_OK = 0x0;
constexpr UINT MB_YESNO = 0x4;
constexpr int IDOK = 1;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// An information box: no icon, OK, the application title; modal to the main form.
void ShowMessage(const UnicodeString &text);

// A question box with 8-bit texts. Without an owner it blocks no window: the
// main form keeps taking input while it is open.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// The error box of TApplication::ShowException.
void ShowErrorBox(const UnicodeString &text);

// What a box shows of a text: all of it up to BoxTextLimit characters; of a
// longer one (a pasted megabyte, say) its beginning and end around "…", cut
// between characters as the reader sees them. Laying out the whole of such a
// text would freeze the window for seconds, only to show a box wider than the screen.
constexpr qsizetype BoxTextLimit = 200;
UnicodeString BoxText(const UnicodeString &text);
