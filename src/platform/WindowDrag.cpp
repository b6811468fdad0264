#include "platform/WindowDrag.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include "platform/WindowManager.h"

namespace lv {

WindowDrag::WindowDrag() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

void WindowDrag::start(QWidget* window) {
    if (!window || !leftDown_) return;
    // The press began the drag, so the move is measured from it, not from wherever the
    // pointer has got to by the time the command arrives.
    if (startWindowManagerMove(window->windowHandle(), pressedAt_)) {
        leftDown_ = false;  // the window manager takes the button's release
        return;
    }
    moving_ = window;
    windowFrom_ = window->pos();
    grabbedAt_ = pressedAt_;
}

bool WindowDrag::eventFilter(QObject* watched, QEvent* event) {
    // A widget's mouse event passes its window first; the widget's copy is the one to read.
    if (!watched->isWidgetType()) return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() == Qt::LeftButton) {
            leftDown_ = true;
            pressedAt_ = me->globalPosition().toPoint();
        }
        return false;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            leftDown_ = false;
            moving_ = nullptr;
        }
        return false;  // the skin sees its button come up
    case QEvent::MouseMove: {
        if (!moving_) return false;
        auto* me = static_cast<QMouseEvent*>(event);
        if (!(me->buttons() & Qt::LeftButton)) {  // the release went elsewhere
            moving_ = nullptr;
            return false;
        }
        moving_->move(windowFrom_ + me->globalPosition().toPoint() - grabbedAt_);
        return true;  // the moves belong to the drag, not to the skin under the pointer
    }
    default:
        return false;
    }
}

}  // namespace lv
