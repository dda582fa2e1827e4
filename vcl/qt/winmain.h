// The program's entry, called by the layer's main() once the application object exists.
#pragma once

using HINSTANCE = void *;
using LPTSTR = wchar_t *;

#define WINAPI

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPTSTR commandLine, int show);
