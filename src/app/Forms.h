#pragma once
// Process-wide single windows, created and loaded the first time anything touches them,
// and unloaded (destroyed) again on request. Loading again gives the design state.
#include <QPointer>
#include <QWidget>

namespace lv {

template <class T>
class SingleForm {
public:
    // The first touch creates the window and runs its load.
    static T& instance() {
        if (!form_) {
            form_ = new T();
            form_->Form_Load();
        }
        return *form_;
    }
    static bool isLoaded() { return !form_.isNull(); }
    // Unloads the window if it is loaded: closes and destroys it.
    static void unload() {
        if (T* f = form_.data()) {
            form_ = nullptr;
            f->hide();
            delete f;
        }
    }

protected:
    static inline QPointer<T> form_;
};

}  // namespace lv
