/*
 * Passes each call it overrides unchanged to another IWindowing object and hands back that
 * object's answer. A test derives from it, overrides the calls it cares about, and can still get
 * the real effect by calling the base version from its override.
 */
#pragma once
// The real windowing behind a test's own: every call goes on to it unless the test
// overrides the call to record it or to answer otherwise.
#include "platform/Windowing.h"

namespace lv::fakes {

class ForwardingWindowing : public IWindowing {
public:
    explicit ForwardingWindowing(IWindowing& real) : real_(real) {}

    HWND HandleOf(QWidget* widget) override { return real_.HandleOf(widget); }
    QWidget* WidgetOf(HWND window) override { return real_.WidgetOf(window); }
    void SetClassName(QWidget* widget, const char* className) override { real_.SetClassName(widget, className); }
    HWND GetWindow(HWND window, uint32_t command) override { return real_.GetWindow(window, command); }
    int GetClassNameA(HWND window, char* buffer, int capacity) override {
        return real_.GetClassNameA(window, buffer, capacity);
    }
    intptr_t SetWindowLongA(HWND window, int index, intptr_t newLong) override {
        return real_.SetWindowLongA(window, index, newLong);
    }
    LRESULT CallWindowProcA(intptr_t procedure, HWND window, uint32_t message, WPARAM wParam,
                            LPARAM lParam) override {
        return real_.CallWindowProcA(procedure, window, message, wParam, lParam);
    }
    int ReleaseCapture() override { return real_.ReleaseCapture(); }
    LRESULT SendMessageA(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam) override {
        return real_.SendMessageA(window, message, wParam, lParam);
    }
    bool CanMinimize() override { return real_.CanMinimize(); }

private:
    // Borrowed, not owned: the wrapped object must outlive this one. It is private, so an override
    // in a derived class goes through ForwardingWindowing's own method to reach it.
    IWindowing& real_;
};

}  // namespace lv::fakes
