// The video window's subclassing of its skin control's window.
#include "app/Hooking.h"
#include "app/MainForm.h"
#include "platform/Services.h"

namespace lv {

void MainForm::StartHook() {
    // Failures here are reported to nobody: the skin just keeps its own menu.
    try {
        if (IWindowing* w = sys().windowing; w && FindFlashWindow(w->HandleOf(this)))
            SetFlashHook2(flashWindow, true);
    } catch (...) {
    }
}

void MainForm::StopHook() {
    try {
        if (IWindowing* w = sys().windowing; w && FindFlashWindow(w->HandleOf(this)))
            SetFlashHook2(flashWindow, false);
    } catch (...) {
    }
}

}  // namespace lv
