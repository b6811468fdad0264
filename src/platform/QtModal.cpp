/*
 * Shows message boxes, pop-up menus and dialogs in nested Qt event loops, so a call returns once
 * the user has closed what it showed. Message boxes turn a classic button-and-icon number into Qt
 * settings and the user's answer back into a vb constant. Menus borrow an event filter that lives
 * just as long as the call.
 */
#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>

#include "Modal.h"

namespace lv {

namespace {

// A pop-up's items are chosen with the left mouse button only: the other buttons' clicks
// on the menu are dropped (a click outside it still closes it).
class LeftButtonOnly : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick: {
                // Both casts rest on how the filter is used: PopupMenu puts it on a QMenu, and
                // these three event types are mouse events.
                auto* mouse = static_cast<QMouseEvent*>(event);
                auto* menu = static_cast<QMenu*>(watched);
                // The position is relative to the menu, so a click outside it falls outside rect()
                // and passes through.
                return mouse->button() != Qt::LeftButton && menu->rect().contains(mouse->position().toPoint());
            }
            default:
                return false;
        }
    }
};

class QtModal : public IModal {
public:
    int MsgBox(const QString& prompt, int buttons, const QString& title) override {
        QMessageBox box(QApplication::activeWindow());
        box.setText(prompt);
        // A box without a title carries the program's name, as the classic one does.
        box.setWindowTitle(title.isEmpty() ? QStringLiteral("Lumivue") : title);
        // One number carries both choices: bits 4 to 6 the icon, bits 0 to 2 the button set.
        // vbYesNo + vbQuestion is 4 + 32 = 36, or 0x24, which splits into 0x20 and 4.
        switch (buttons & 0x70) {
            case vbCritical: box.setIcon(QMessageBox::Critical); break;
            case vbQuestion: box.setIcon(QMessageBox::Question); break;
            case vbExclamation: box.setIcon(QMessageBox::Warning); break;
            case vbInformation: box.setIcon(QMessageBox::Information); break;
            default: box.setIcon(QMessageBox::NoIcon); break;
        }
        if ((buttons & 0x7) == vbYesNo) {
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(QMessageBox::Yes);
            // Escape and the box's close button count as No.
            box.setEscapeButton(QMessageBox::No);
            return box.exec() == QMessageBox::Yes ? vbYes : vbNo;
        }
        box.setStandardButtons(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Ok);
        box.exec();
        return vbOK;
    }

    void PopupMenu(QMenu* menu) override {
        if (!menu) return;
        // exec() blocks until the menu has closed, so a filter on the stack lives long enough.
        LeftButtonOnly filter;
        menu->installEventFilter(&filter);
        menu->exec(QCursor::pos());
        menu->removeEventFilter(&filter);
    }

    void ShowModal(QDialog* dialog) override {
        if (dialog) dialog->exec();
    }
};

}  // namespace

std::unique_ptr<IModal> makeQtModal() { return std::make_unique<QtModal>(); }

}  // namespace lv
