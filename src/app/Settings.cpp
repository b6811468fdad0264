// Moving the borderless windows by dragging their skins.
#include "app/Settings.h"

#include "platform/Services.h"

namespace lv {

void DragWindow(HWND& hWnd) {
    IWindowing* windowing = sys().windowing;
    if (!windowing) return;
    windowing->ReleaseCapture();
    // The press carries no position: the move starts from where the pointer is.
    int32_t noPosition = 0;
    windowing->SendMessageA(hWnd, WM_NCLBUTTONDOWN, HTCAPTION, reinterpret_cast<LPARAM>(&noPosition));
}

}  // namespace lv
