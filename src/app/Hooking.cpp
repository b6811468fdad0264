// Subclassing of the skin controls' windows. Each of the two skinned windows has its own
// pair (install/restore operation and replacement window procedure) and its own saved
// procedure; the handle of the last search is shared scratch space.
#include "app/Hooking.h"

#include <cctype>
#include <cstring>
#include <string_view>

#include "platform/Services.h"

namespace lv {

HWND flashWindow = 0;
intptr_t oldWndProc = 0;
intptr_t oldWndProc2 = 0;

namespace {

constexpr int kClassNameCapacity = 250;
constexpr std::string_view kFlashClass = "macromediaflashplayer";

bool isSuppressed(uint32_t message, WPARAM wParam) {
    return (message == WM_KEYDOWN && wParam == VK_APPS) || message == WM_RBUTTONDOWN;
}

void setHook(intptr_t& saved, WNDPROC replacement, HWND hWnd, bool install) {
    IWindowing* w = sys().windowing;
    if (!w) return;
    const intptr_t mine = reinterpret_cast<intptr_t>(replacement);
    if (install) {
        const intptr_t previous = w->SetWindowLongA(hWnd, GWL_WNDPROC, mine);
        // Installing over our own procedure would make it forward to itself for ever;
        // keep the procedure saved by the first install instead.
        if (previous != mine) saved = previous;
    } else if (saved != 0) {
        w->SetWindowLongA(hWnd, GWL_WNDPROC, saved);
    }
}

LRESULT forward(intptr_t saved, HWND hWnd, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (isSuppressed(message, wParam)) message = WM_NULL;
    IWindowing* w = sys().windowing;
    return w ? w->CallWindowProcA(saved, hWnd, message, wParam, lParam) : 0;
}

}  // namespace

bool FindFlashWindow(HWND form) {
    IWindowing* w = sys().windowing;
    if (!w) return false;
    flashWindow = w->GetWindow(form, GW_CHILD);
    while (flashWindow != 0) {
        char buffer[kClassNameCapacity];
        std::memset(buffer, ' ', sizeof buffer);
        w->GetClassNameA(flashWindow, buffer, kClassNameCapacity);
        for (char& c : buffer) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (std::string_view(buffer, sizeof buffer).find(kFlashClass) != std::string_view::npos)
            return true;
        flashWindow = w->GetWindow(flashWindow, GW_HWNDNEXT);
    }
    return false;
}

void SetFlashHook(HWND hWnd, bool install) { setHook(oldWndProc, &FlashWndProc, hWnd, install); }

void SetFlashHook2(HWND hWnd, bool install) { setHook(oldWndProc2, &FlashWndProc2, hWnd, install); }

LRESULT FlashWndProc(HWND hWnd, uint32_t message, WPARAM wParam, LPARAM lParam) {
    return forward(oldWndProc, hWnd, message, wParam, lParam);
}

LRESULT FlashWndProc2(HWND hWnd, uint32_t message, WPARAM wParam, LPARAM lParam) {
    return forward(oldWndProc2, hWnd, message, wParam, lParam);
}

void resetHooking() {
    flashWindow = 0;
    oldWndProc = 0;
    oldWndProc2 = 0;
}

}  // namespace lv
