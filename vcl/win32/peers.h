// The Win32 peers (vcl/win32/peers.cpp) as tests see them: the window that
// shows a control of the layer.
#pragma once

#include "vcl/wintypes.h"

class TComponent;

// A button's room for its caption: the button less its frame and this margin on either side.
constexpr int ButtonCaptionMargin = 3;

// The control's own window where it is still one, else its native part's;
// null for a component without a window.
HWND NativeHandle(const TComponent *control);
