#pragma once
// Subclassing of the skin controls' windows: a right-button press and the context-menu
// key become empty messages, so the skin player's own context menu never opens.
#include "platform/Windowing.h"

namespace lv {

extern HWND flashWindow;     // the window reached by the last search
extern intptr_t oldWndProc;  // the bar's skin window's procedure before subclassing
extern intptr_t oldWndProc2; // the same for the video window

void SetFlashHook(HWND hWnd, bool install);   // the bar
void SetFlashHook2(HWND hWnd, bool install);  // the video window
LRESULT FlashWndProc(HWND hWnd, uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT FlashWndProc2(HWND hWnd, uint32_t message, WPARAM wParam, LPARAM lParam);

// Searches the direct children of a form's window for the skin control's window
// (class name containing "macromediaflashplayer" in lower case), leaving it in
// flashWindow; returns false when none is found.
bool FindFlashWindow(HWND form);

void resetHooking();  // tests

}  // namespace lv
