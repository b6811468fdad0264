#pragma once
// What the desktop's window manager does for our top-level windows. Each question goes
// to the display when asked: a window manager may start or end at any moment.
#include <QPoint>

class QWindow;

namespace lv {

// False only where we can tell that nothing would show a minimized window again: an X
// display without a window manager.
bool windowManagerRestoresMinimized();

// Hands moving `window` with the mouse to the window manager, the left button having
// gone down at `grab` (global). False when no window manager moves windows here; true
// also when the button came up before the manager could take it.
bool startWindowManagerMove(QWindow* window, QPoint grab);

}  // namespace lv
