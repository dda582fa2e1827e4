// Message boxes with the names and values of the Windows API, on every platform:
// the form unit's face of the boxes (vcl/boxes.h holds what they do). Named as
// the unit a form unit of this kind includes for them, and kept apart so that
// only a source that wants the MessageBoxA macro and <windows.h>'s values gets them.
#pragma once

#include "vcl/boxes.h"
#include "vcl/wintypes.h"

#ifndef _WINUSER_
// The values of <windows.h>, for a form unit that does without it.
constexpr UINT MB_OK = 0x0;
constexpr UINT MB_YESNO = 0x4;
constexpr int IDOK = 1;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
#endif

// A box with 8-bit texts, which are UTF-8 in this program: Windows' own
// MessageBoxA would read them in the ANSI code page and garble every umlaut,
// so the program's calls are renamed to this one, which shows them as the
// layer's other boxes. The owner is a form's window (vcl/native.h,
// TNativeForm::Window). Without an owner it blocks no window: the main form
// keeps taking input while it is open. Such a question is asked once at a
// time: asked again with the same text and caption while it is open, the
// open box comes to the front with the focus and the call returns 0 at once,
// as for a box that could not be shown. A source that also includes
// <windows.h> must include it first.
int VclMessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
#define MessageBoxA VclMessageBoxA
