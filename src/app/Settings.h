#pragma once
#include "platform/Windowing.h"

namespace lv {

// Lets the user move a borderless window with the mouse: releases the capture, then
// sends the window a left press on its caption.
void DragWindow(HWND& hWnd);

}  // namespace lv
