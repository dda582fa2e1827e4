// The few Windows types the layer's public headers name, on every platform.
// They are declared exactly as <windows.h> declares them, so that a source
// may include both in any order while the form unit never sees <windows.h>
// and its macros; elsewhere they are opaque handles that only the backend
// reads.
#pragma once

struct HWND__;
struct HINSTANCE__;
struct HFONT__;
struct HDC__;
struct tagRECT;

using HWND = HWND__ *;
using HINSTANCE = HINSTANCE__ *;
using HFONT = HFONT__ *;
using HDC = HDC__ *;
using UINT = unsigned int;
using DWORD = unsigned long;
using LPCSTR = const char *;
using LPTSTR = wchar_t *; // the layer is built with UNICODE
#ifdef _WIN64
using WPARAM = unsigned long long;
using LPARAM = long long;
#else
using WPARAM = unsigned int;
using LPARAM = long;
#endif
using LRESULT = LPARAM;

#ifndef WINAPI
#if defined(_WIN32) && !defined(_WIN64)
#define WINAPI __stdcall
#else
#define WINAPI
#endif
#endif
#ifndef CALLBACK
#if defined(_WIN32) && !defined(_WIN64)
#define CALLBACK __stdcall
#else
#define CALLBACK
#endif
#endif
using WNDPROC = LRESULT(CALLBACK *)(HWND, UINT, WPARAM, LPARAM);
