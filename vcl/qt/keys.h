// Qt's keys as the layer names them: the one place that maps them.
#pragma once

#include "vcl/native.h"

#include <QKeyEvent>

inline TKeyPress KeyPressOf(const QKeyEvent &event)
{
    TKeyPress press;
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: press.Key = TKey::Enter; break;
    case Qt::Key_Left: press.Key = TKey::Left; break;
    case Qt::Key_Right: press.Key = TKey::Right; break;
    case Qt::Key_Up: press.Key = TKey::Up; break;
    case Qt::Key_Down: press.Key = TKey::Down; break;
    case Qt::Key_Home: press.Key = TKey::Home; break;
    case Qt::Key_End: press.Key = TKey::End; break;
    case Qt::Key_PageUp: press.Key = TKey::PageUp; break;
    case Qt::Key_PageDown: press.Key = TKey::PageDown; break;
    default: break;
    }
    // The keypad's own modifier says only where the key lies.
    const Qt::KeyboardModifiers held = event.modifiers();
    press.Shift = held & Qt::ShiftModifier;
    press.Ctrl = held & Qt::ControlModifier;
    press.Alt = held & Qt::AltModifier;
    press.AutoRepeat = event.isAutoRepeat();
    return press;
}
