// Placeholder definitions, replaced by subclassing, snapshots and the tray.
#include "app/Hooking.h"
#include "app/MainForm.h"
#include "app/dvdBarForm.h"

namespace lv {
// Gives the window hooks, snapshots, wallpaper and drive door bodies without effect, with the
// shared handle and both saved procedures at zero. Starting or stopping a hook changes no state
// here, so the calls may come in any order.
HWND flashWindow = 0;
intptr_t oldWndProc = 0;
intptr_t oldWndProc2 = 0;
void SetFlashHook(HWND, bool) {}
void SetFlashHook2(HWND, bool) {}
LRESULT FlashWndProc(HWND, uint32_t, WPARAM, LPARAM) { return 0; }
LRESULT FlashWndProc2(HWND, uint32_t, WPARAM, LPARAM) { return 0; }
bool FindFlashWindow(HWND) { return false; }
void resetHooking() {}
void MainForm::Snapshot() {}
void MainForm::SetWallpaper(const QString&, int) {}
void MainForm::StartHook() {}
void MainForm::StopHook() {}
void dvdBarForm::StartHook() {}
void dvdBarForm::StopHook() {}
void dvdBarForm::Eject(QString) {}
void dvdBarForm::CloseDoor(QString) {}
void dvdBarForm::SetDoorState(const QString&, bool) {}
}  // namespace lv
