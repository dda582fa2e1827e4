// Windows' keys as the layer names them: the one place that maps them.
#pragma once

#include "vcl/win32/winapi.h"

#include "vcl/native.h"

// A WM_KEYDOWN or WM_SYSKEYDOWN (a key with Alt) as the layer names it; the
// modifiers as they were when the message was sent.
inline TKeyPress KeyPressOf(UINT message, WPARAM key, LPARAM flags)
{
    TKeyPress press;
    switch (key) {
    case VK_RETURN: press.Key = TKey::Enter; break;
    case VK_LEFT: press.Key = TKey::Left; break;
    case VK_RIGHT: press.Key = TKey::Right; break;
    case VK_UP: press.Key = TKey::Up; break;
    case VK_DOWN: press.Key = TKey::Down; break;
    case VK_HOME: press.Key = TKey::Home; break;
    case VK_END: press.Key = TKey::End; break;
    case VK_PRIOR: press.Key = TKey::PageUp; break;
    case VK_NEXT: press.Key = TKey::PageDown; break;
    default: break;
    }
    press.Shift = GetKeyState(VK_SHIFT) < 0;
    press.Ctrl = GetKeyState(VK_CONTROL) < 0;
    // Bit 29 of a system key: Alt was down.
    press.Alt = (message == WM_SYSKEYDOWN && (flags & (LPARAM(1) << 29)) != 0) || GetKeyState(VK_MENU) < 0;
    // Bit 30: the key was already down.
    press.AutoRepeat = (flags & (LPARAM(1) << 30)) != 0;
    return press;
}
