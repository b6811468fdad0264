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
    // Unloads the window if it is loaded: hides and destroys it. isLoaded() is false at
    // once; called from inside one of the window's own handlers, the object itself is
    // destroyed only once that handler has returned.
    static void unload() {
        if (T* f = form_.data()) {
            form_ = nullptr;
            f->hide();
            if (f->handlerDepth_ > 0)
                f->deleteLater();
            else
                delete f;
        }
    }

protected:
    // Marks the window busy while one of its handlers runs, so that unloading it from
    // inside the handler does not destroy the object under the handler's feet.
    class HandlerScope {
    public:
        explicit HandlerScope(SingleForm* f) : f_(f) { ++f_->handlerDepth_; }
        ~HandlerScope() { --f_->handlerDepth_; }
        HandlerScope(const HandlerScope&) = delete;
        HandlerScope& operator=(const HandlerScope&) = delete;

    private:
        SingleForm* f_;
    };

    static inline QPointer<T> form_;

private:
    int handlerDepth_ = 0;  // > 0 while one of the window's handlers runs
};

}  // namespace lv
