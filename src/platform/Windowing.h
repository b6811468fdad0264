#pragma once
// Window handles and window procedures for our Qt widgets, in their Windows shape.
// Every widget that asks gets a handle; each widget class may register a window class
// name. Installing a window procedure routes the widget's Qt input through it as
// Windows-style messages first; the widget's own handling is the procedure that was
// there before.
#include <cstdint>
#include <memory>

class QWidget;

namespace lv {

using HWND = intptr_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using WNDPROC = LRESULT (*)(HWND, uint32_t, WPARAM, LPARAM);

constexpr uint32_t GW_HWNDNEXT = 2;
constexpr uint32_t GW_CHILD = 5;
constexpr int GWL_WNDPROC = -4;

constexpr uint32_t WM_NULL = 0x0000;
constexpr uint32_t WM_KEYDOWN = 0x0100;
constexpr uint32_t WM_KEYUP = 0x0101;
constexpr uint32_t WM_CONTEXTMENU = 0x007B;
constexpr uint32_t WM_NCLBUTTONDOWN = 0x00A1;
constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr uint32_t WM_LBUTTONUP = 0x0202;
constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr uint32_t WM_RBUTTONUP = 0x0205;
constexpr uint32_t WM_RBUTTONDBLCLK = 0x0206;
constexpr uint32_t WM_MOUSEMOVE = 0x0200;
constexpr uint32_t VK_APPS = 0x5D;
constexpr WPARAM HTCAPTION = 2;

class IWindowing {
public:
    virtual ~IWindowing() = default;
    // The handle of a widget (made on first use, stable for the widget's life).
    virtual HWND HandleOf(QWidget* widget) = 0;
    // The widget of a handle, or nullptr.
    virtual QWidget* WidgetOf(HWND window) = 0;
    // Registers the window class name of a widget ("MacromediaFlashPlayerActiveX").
    virtual void SetClassName(QWidget* widget, const char* className) = 0;
    // GW_CHILD: first direct child (topmost first); GW_HWNDNEXT: next sibling; 0 when none.
    virtual HWND GetWindow(HWND window, uint32_t command) = 0;
    // Copies the class name and a NUL into buffer (at most capacity-1 characters);
    // returns the count copied, 0 on failure.
    virtual int GetClassNameA(HWND window, char* buffer, int capacity) = 0;
    // GWL_WNDPROC: installs a window procedure and returns the one installed before,
    // 0 on failure.
    virtual intptr_t SetWindowLongA(HWND window, int index, intptr_t newLong) = 0;
    virtual LRESULT CallWindowProcA(intptr_t procedure, HWND window, uint32_t message,
                                    WPARAM wParam, LPARAM lParam) = 0;
    virtual int ReleaseCapture() = 0;
    // WM_NCLBUTTONDOWN with HTCAPTION moves the window's top-level window with the mouse,
    // from where the left button went down until it comes up.
    virtual LRESULT SendMessageA(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam) = 0;
    // Whether a minimized window can be shown again; false on a desktop without a window
    // manager, where nothing would ever bring it back.
    virtual bool CanMinimize() { return true; }
};

std::unique_ptr<IWindowing> makeQtWindowing();

}  // namespace lv
