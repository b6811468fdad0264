#pragma once
// Moving a top-level window with the mouse, as a press on its caption does: the window
// follows the pointer from where the left button went down, by exactly the distance the
// pointer travels, until the button comes up.
#include <QObject>
#include <QPoint>
#include <QPointer>

class QWidget;

namespace lv {

class WindowDrag : public QObject {
public:
    // Watches the application's mouse input from now on.
    WindowDrag();

    // Moves `window` with the mouse: through the window manager where one does it,
    // otherwise by following the pointer itself. Does nothing while the left button is up.
    void start(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool leftDown_ = false;
    QPoint pressedAt_;         // global position of the last left press
    QPointer<QWidget> moving_;  // the window following the pointer, if any
    QPoint windowFrom_;
    QPoint grabbedAt_;
};

}  // namespace lv
