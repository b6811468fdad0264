// Message boxes and modal dialogs on Qt, answered from inside their nested event loop.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTimer>

#include <functional>

#include "platform/Modal.h"

using namespace lv;

namespace {

// Modal calls do not return until their window closes, so each test plants a timer first and then
// makes the call. The timer fires inside the nested event loop, waits until the window is up,
// notes what it needs and closes or clicks it. The call then returns, and the test compares the
// noted values with its case. Starting the timer after the call would be too late, because nothing
// would be there to answer.
struct Seen {
    QString text, title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
};

// Waits (inside the box's own event loop) for the box, notes what it shows and presses
// the given button.
void answerNextBox(Seen* seen, QMessageBox::StandardButton press) {
    // The timer lives on the heap because it has to go on after this function returns.
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, seen, press] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // The box may not be up yet on the first ticks; the timer simply tries again 5 ms later.
        if (!box) return;
        // Stopped before the click, so that it cannot fire again and answer a later box.
        timer->stop();
        // The timer is still running its own signal here, so it is deleted later, from the event
        // loop.
        timer->deleteLater();
        seen->text = box->text();
        seen->title = box->windowTitle();
        seen->icon = box->icon();
        seen->buttons = box->standardButtons();
        // The click comes last because it closes the box, and everything to note has to be read
        // before.
        box->button(press)->click();
    });
    timer->start();
}

TEST(QtModal, MessageBoxesShowTextTitleIconAndButtons) {
    struct Case {
        int buttons;
        QMessageBox::StandardButton press;
        int answer;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons shown;
    };
    // Each row joins a button set and an icon in one number. The Yes/No box appears twice to show
    // that the answer follows the button pressed, and the last row has no icon flag, so no icon
    // may show.
    const Case cases[] = {
        {vbOKOnly | vbExclamation, QMessageBox::Ok, vbOK, QMessageBox::Warning, QMessageBox::Ok},
        {vbOKOnly | vbCritical, QMessageBox::Ok, vbOK, QMessageBox::Critical, QMessageBox::Ok},
        {vbOKOnly | vbInformation, QMessageBox::Ok, vbOK, QMessageBox::Information, QMessageBox::Ok},
        {vbYesNo | vbQuestion, QMessageBox::Yes, vbYes, QMessageBox::Question,
         QMessageBox::Yes | QMessageBox::No},
        {vbYesNo | vbQuestion, QMessageBox::No, vbNo, QMessageBox::Question,
         QMessageBox::Yes | QMessageBox::No},
        {vbOKOnly, QMessageBox::Ok, vbOK, QMessageBox::NoIcon, QMessageBox::Ok},
    };
    auto modal = makeQtModal();
    for (const Case& c : cases) {
        Seen seen;
        answerNextBox(&seen, c.press);
        EXPECT_EQ(modal->MsgBox("The application is already running.", c.buttons, "Warning"),
                  c.answer);
        EXPECT_EQ(seen.text, "The application is already running.");
        EXPECT_EQ(seen.title, "Warning");
        EXPECT_EQ(seen.icon, c.icon);
        EXPECT_EQ(seen.buttons, c.shown);
    }
}

TEST(QtModal, TimersTickWhileABoxIsOpen) {
    auto modal = makeQtModal();
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(1);
    Seen seen;
    // Answer only once the window's timers have run a few times.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [&, timer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // The box stays open until the ticker has run three times. If timers stood still during
        // the box, it would never be answered and the test would hang here.
        if (!box || ticks < 3) return;
        timer->stop();
        timer->deleteLater();
        box->button(QMessageBox::Ok)->click();
    });
    timer->start(2);
    EXPECT_EQ(modal->MsgBox("x", vbOKOnly, ""), vbOK);
    EXPECT_GE(ticks, 3);
}

TEST(QtModal, ShowModalReturnsWhenTheDialogCloses) {
    auto modal = makeQtModal();
    QDialog dialog;
    bool wasModal = false;
    // The zero timer cannot fire before an event loop runs, so this happens once ShowModal is
    // waiting.
    QTimer::singleShot(0, &dialog, [&] {
        // The state is stored now and checked later, since the dialog is no longer modal once it
        // is hidden.
        wasModal = dialog.isVisible() && QApplication::activeModalWidget() == &dialog;
        // The dialog is only hidden, without a result being set, and that alone must end the wait.
        dialog.hide();
    });
    modal->ShowModal(&dialog);
    EXPECT_TRUE(wasModal);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(QtModal, OnlyTheLeftMouseButtonChoosesAPopupItem) {
    struct Case {
        Qt::MouseButton button;
        bool chosen;
    };
    const Case cases[] = {
        {Qt::LeftButton, true},
        {Qt::RightButton, false},
        {Qt::MiddleButton, false},
    };
    auto modal = makeQtModal();
    for (const Case& c : cases) {
        QMenu menu;
        QAction* item = menu.addAction(QStringLiteral("FILM (D:)"));
        menu.addAction(QStringLiteral("&About"));
        bool chosen = false;
        QObject::connect(item, &QAction::triggered, [&] { chosen = true; });
        // Once the menu shows, click its first item with the case's button, then close
        // the menu if the click left it open.
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [&, timer] {
            // The timer may tick before the menu is on screen, when a click would mean nothing.
            if (!menu.isVisible()) return;
            timer->stop();
            timer->deleteLater();
            // The item's rectangle is in the menu's own coordinates, so the middle is also mapped
            // to the screen for the event's global position.
            const QPointF at = menu.actionGeometry(item).center();
            const QPointF global = menu.mapToGlobal(at);
            QMouseEvent press(QEvent::MouseButtonPress, at, global, c.button, c.button, Qt::NoModifier);
            QApplication::sendEvent(&menu, &press);
            // On release the button is named as the cause but no longer counts among those held
            // down, as with a real mouse.
            QMouseEvent release(QEvent::MouseButtonRelease, at, global, c.button, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(&menu, &release);
            // sendEvent returns after the menu has handled the click, so its visibility is already
            // up to date. A right or middle click should leave the menu open, and PopupMenu would
            // then keep waiting.
            if (menu.isVisible()) menu.close();
        });
        timer->start(2);
        modal->PopupMenu(&menu);
        EXPECT_EQ(chosen, c.chosen) << c.button;
    }
}

}  // namespace
