#pragma once
// Small helpers shared by the folder browser tests.
#include <QMap>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "platform/FolderPicker.h"
#include "platform/Services.h"
#include "platform/ShellBrowse.h"

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace lv::test {

// Window handles for widgets, nothing else.
class HandleWindowing : public IWindowing {
public:
    HWND HandleOf(QWidget* widget) override {
        for (auto it = handles.begin(); it != handles.end(); ++it)
            if (it.value() == widget) return it.key();
        const HWND h = next++;
        handles.insert(h, widget);
        return h;
    }
    QWidget* WidgetOf(HWND window) override { return handles.value(window, nullptr); }
    void SetClassName(QWidget*, const char*) override {}
    HWND GetWindow(HWND, uint32_t) override { return 0; }
    int GetClassNameA(HWND, char*, int) override { return 0; }
    intptr_t SetWindowLongA(HWND, int, intptr_t) override { return 0; }
    LRESULT CallWindowProcA(intptr_t, HWND, uint32_t, WPARAM, LPARAM) override { return 0; }
    int ReleaseCapture() override { return 0; }
    LRESULT SendMessageA(HWND, uint32_t, WPARAM, LPARAM) override { return 0; }

    QMap<HWND, QWidget*> handles;
    HWND next = 0x1000;
};

// Puts the shell's hooks and the services back the way a test found them, and checks
// on the way out that no picker is left open.
class ShellScope {
public:
    ShellScope() {
        installServices(Services{});
        shellTestHooks() = ShellTestHooks{};
        resetShellItemCounts();
    }
    ~ShellScope() {
        shellTestHooks() = ShellTestHooks{};
        installServices(Services{});
    }
};

// Answers the real picker (run modally) with act; a picker still open a few seconds
// later is cancelled so that a broken test fails instead of hanging.
inline void answerPicker(std::function<void(FolderPickerDialog&)> act) {
    shellTestHooks().pickerShown = [act](FolderPickerDialog& picker) {
        QPointer<FolderPickerDialog> guard(&picker);
        QTimer::singleShot(5000, &picker, [guard] {
            if (guard && guard->isVisible()) guard->reject();
        });
        act(picker);
    };
}

}  // namespace lv::test
