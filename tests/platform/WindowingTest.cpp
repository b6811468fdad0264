// The Qt windowing: handles, class names, the child list, and window procedures that
// see a widget's input as Windows messages before the widget does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/Failure.h"
#include "platform/Services.h"
#include "platform/WindowMessages.h"

using namespace lv;

namespace {

// A widget that keeps what reached its own handlers.
class Target : public QWidget {
public:
    using QWidget::QWidget;
    // Holds what got through to Qt's handlers, in order. Set against g_seen, which holds what the
    // procedure was given, it shows whether an event was passed on or stopped.
    QStringList got;

protected:
    void mousePressEvent(QMouseEvent* e) override { got << QStringLiteral("press %1").arg(int(e->button())); }
    void mouseReleaseEvent(QMouseEvent* e) override { got << QStringLiteral("release %1").arg(int(e->button())); }
    void mouseDoubleClickEvent(QMouseEvent*) override { got << QStringLiteral("dblclick"); }
    void mouseMoveEvent(QMouseEvent*) override { got << QStringLiteral("move"); }
    void keyPressEvent(QKeyEvent* e) override { got << QStringLiteral("keydown %1").arg(e->key()); }
    void keyReleaseEvent(QKeyEvent* e) override { got << QStringLiteral("keyup %1").arg(e->key()); }
    void contextMenuEvent(QContextMenuEvent*) override { got << QStringLiteral("contextmenu"); }
};

// One call of the procedure, its arguments kept as they came.
struct Msg {
    HWND window;
    uint32_t message;
    WPARAM wParam;
    LPARAM lParam;
};

// The procedure under test: records, then does what the test says.
enum class Mode { PassOn, Empty, Swallow, Throw };
// These are globals because a window procedure is a plain function with no room for a pointer to
// the test. SetUp resets them, since they outlive each test.
std::vector<Msg> g_seen;
// The procedure that recordingProc hands on to: the value SetWindowLongA returned when
// recordingProc was installed.
intptr_t g_next = 0;
Mode g_mode = Mode::PassOn;
// Borrowed from the fixture and valid only between SetUp and TearDown.
IWindowing* g_win = nullptr;

// Records before it acts, so the call is counted even when the mode makes it throw.
LRESULT recordingProc(HWND h, uint32_t m, WPARAM w, LPARAM l) {
    g_seen.push_back({h, m, w, l});
    switch (g_mode) {
    case Mode::PassOn: return g_win->CallWindowProcA(g_next, h, m, w, l);
    // Calls the next procedure but with WM_NULL in place of the message, which ends the chain
    // without the widget getting its event.
    case Mode::Empty: return g_win->CallWindowProcA(g_next, h, WM_NULL, w, l);
    case Mode::Swallow: return 0;
    case Mode::Throw: throw RuntimeFailure(5, "procedure failed");
    }
    return 0;
}
intptr_t recordingValue() { return reinterpret_cast<intptr_t>(&recordingProc); }

// A second procedure, to build chains.
std::vector<uint32_t> g_outerSeen;
// What outerProc hands on to; in the chain test that is recordingProc.
intptr_t g_outerNext = 0;
// Passes everything on unchanged whatever g_mode says, so stopping an event is left to the inner
// procedure.
LRESULT outerProc(HWND h, uint32_t m, WPARAM w, LPARAM l) {
    g_outerSeen.push_back(m);
    return g_win->CallWindowProcA(g_outerNext, h, m, w, l);
}

// Gives each test a windowing object and a parent window that is never shown. Input is sent
// straight to the widgets, so no display focus or real pointer is involved.
class Windowing : public ::testing::Test {
protected:
    void SetUp() override {
        win = makeQtWindowing();
        g_win = win.get();
        g_seen.clear();
        g_outerSeen.clear();
        g_next = g_outerNext = 0;
        g_mode = Mode::PassOn;
        form = std::make_unique<QWidget>();
        form->resize(300, 200);
    }
    // The order matters: the form and its children go while the windowing that knows their handles
    // still exists, then the borrowed pointer is cleared before its owner is destroyed.
    void TearDown() override {
        form.reset();
        g_win = nullptr;
        win.reset();
    }

    // Makes a target with recordingProc in front of its own handling. The form owns the widget.
    // Each call overwrites g_next, which does no harm because the own handling is the same value
    // for every widget.
    Target* subclassed() {
        auto* t = new Target(form.get());
        t->setGeometry(0, 0, 200, 100);
        g_next = win->SetWindowLongA(win->HandleOf(t), GWL_WNDPROC, recordingValue());
        return t;
    }

    // sendEvent returns only after the event is handled, so a test can look at g_seen and got
    // right away. The button counts as held during its own press, but no longer during its
    // release.
    static void press(QWidget* w, Qt::MouseButton b, QPoint p, Qt::KeyboardModifiers mods = {}) {
        QMouseEvent e(QEvent::MouseButtonPress, p, w->mapToGlobal(p), b, b, mods);
        QApplication::sendEvent(w, &e);
    }
    static void release(QWidget* w, Qt::MouseButton b, QPoint p) {
        QMouseEvent e(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), b, Qt::NoButton, {});
        QApplication::sendEvent(w, &e);
    }
    static void key(QWidget* w, QEvent::Type t, int k, bool autoRepeat = false) {
        QKeyEvent e(t, k, Qt::NoModifier, QString(), autoRepeat);
        QApplication::sendEvent(w, &e);
    }

    std::unique_ptr<IWindowing> win;
    std::unique_ptr<QWidget> form;
};

TEST_F(Windowing, HandlesAreStableAndDieWithTheirWidget) {
    auto* child = new QWidget(form.get());
    const HWND h = win->HandleOf(child);
    ASSERT_NE(h, 0);
    EXPECT_EQ(win->HandleOf(child), h);
    EXPECT_NE(win->HandleOf(form.get()), h);
    EXPECT_EQ(win->WidgetOf(h), child);
    EXPECT_EQ(win->HandleOf(nullptr), 0);
    EXPECT_EQ(win->WidgetOf(0), nullptr);

    // A procedure is installed first, so the deletion also covers a widget that was being routed.
    win->SetWindowLongA(h, GWL_WNDPROC, recordingValue());
    delete child;
    EXPECT_EQ(win->WidgetOf(h), nullptr);
    char buf[8];
    EXPECT_EQ(win->GetClassNameA(h, buf, sizeof buf), 0);
    EXPECT_EQ(win->SetWindowLongA(h, GWL_WNDPROC, recordingValue()), 0);
    EXPECT_EQ(win->GetWindow(h, GW_HWNDNEXT), 0);
    // A new widget never inherits a dead handle.
    EXPECT_NE(win->HandleOf(new QWidget(form.get())), h);
}

TEST_F(Windowing, ClassNamesAreCopiedWithinTheBuffer) {
    auto* skin = new QWidget(form.get());
    auto* frame = new QFrame(form.get());
    win->SetClassName(skin, "MacromediaFlashPlayerActiveX");

    char buf[40];
    std::memset(buf, ' ', sizeof buf);
    // The result counts the characters without the NUL: 28 letters, the NUL at index 28, and index
    // 29 the first byte left alone.
    EXPECT_EQ(win->GetClassNameA(win->HandleOf(skin), buf, sizeof buf), 28);
    EXPECT_STREQ(buf, "MacromediaFlashPlayerActiveX");
    EXPECT_EQ(buf[29], ' ') << "the rest of the buffer keeps what it held";

    std::memset(buf, ' ', sizeof buf);
    // A buffer of 5 takes four letters and the NUL, and the result is the 4 actually copied, not
    // the full length.
    EXPECT_EQ(win->GetClassNameA(win->HandleOf(skin), buf, 5), 4);
    EXPECT_STREQ(buf, "Macr");
    EXPECT_EQ(buf[5], ' ');

    // Without a name set for it, a widget answers with "Qt" in front of its Qt class name.
    EXPECT_EQ(win->GetClassNameA(win->HandleOf(frame), buf, sizeof buf), 8);
    EXPECT_STREQ(buf, "QtQFrame");

    EXPECT_EQ(win->GetClassNameA(win->HandleOf(skin), buf, 0), 0);
    EXPECT_EQ(win->GetClassNameA(win->HandleOf(skin), nullptr, 10), 0);
}

TEST_F(Windowing, ChildrenAreListedTopmostFirst) {
    auto* a = new QWidget(form.get());
    auto* b = new QWidget(form.get());
    auto* c = new QWidget(form.get());
    auto* grandchild = new QWidget(b);
    new QDialog(form.get());  // a window of its own, not a child window
    const HWND ha = win->HandleOf(a), hb = win->HandleOf(b), hc = win->HandleOf(c);

    // Walks the list as a caller would: the first child from the parent, then sibling to sibling
    // until 0.
    auto order = [&] {
        std::vector<HWND> out;
        for (HWND h = win->GetWindow(win->HandleOf(form.get()), GW_CHILD); h; h = win->GetWindow(h, GW_HWNDNEXT))
            out.push_back(h);
        return out;
    };
    // A newer child lies above the older ones, so the list runs against the order of creation.
    EXPECT_EQ(order(), (std::vector<HWND>{hc, hb, ha}));
    a->raise();
    EXPECT_EQ(order(), (std::vector<HWND>{ha, hc, hb}));
    // Moves a from the top to just below b, which puts it last again.
    a->stackUnder(b);
    EXPECT_EQ(order(), (std::vector<HWND>{hc, hb, ha}));
    // The grandchild is reached through b only and so does not show up in the form's own list.
    EXPECT_EQ(win->GetWindow(hb, GW_CHILD), win->HandleOf(grandchild));
    EXPECT_EQ(win->GetWindow(ha, GW_CHILD), 0);
    EXPECT_EQ(win->GetWindow(win->HandleOf(form.get()), GW_HWNDNEXT), 0);
}

TEST_F(Windowing, InstallReturnsThePreviousProcedure) {
    auto* t = new Target(form.get());
    const HWND h = win->HandleOf(t);
    // Each of these three calls must fail without changing anything; the next install still has to
    // return the widget's own handling.
    EXPECT_EQ(win->SetWindowLongA(h, -16, recordingValue()), 0) << "only the procedure index";
    EXPECT_EQ(win->SetWindowLongA(h, GWL_WNDPROC, 0), 0);
    EXPECT_EQ(win->SetWindowLongA(0x7777, GWL_WNDPROC, recordingValue()), 0);

    // The own handling is given out as a nonzero value, so a caller can tell it from failure and
    // install it again later.
    const intptr_t own = win->SetWindowLongA(h, GWL_WNDPROC, recordingValue());
    EXPECT_NE(own, 0);
    // Each install returns what was in place before it: first recordingProc, then outerProc, then
    // the own handling.
    EXPECT_EQ(win->SetWindowLongA(h, GWL_WNDPROC, reinterpret_cast<intptr_t>(&outerProc)), recordingValue());
    EXPECT_EQ(win->SetWindowLongA(h, GWL_WNDPROC, own), reinterpret_cast<intptr_t>(&outerProc));
    EXPECT_EQ(win->SetWindowLongA(h, GWL_WNDPROC, own), own);
    // Every widget's own handling is the same procedure.
    auto* other = new Target(form.get());
    EXPECT_EQ(win->SetWindowLongA(win->HandleOf(other), GWL_WNDPROC, recordingValue()), own);
}

TEST_F(Windowing, MouseInputArrivesAsMessages) {
    Target* t = subclassed();
    const HWND h = win->HandleOf(t);
    press(t, Qt::LeftButton, {12, 34}, Qt::ShiftModifier);
    release(t, Qt::LeftButton, {12, 34});
    press(t, Qt::RightButton, {5, 6}, Qt::ControlModifier);
    release(t, Qt::RightButton, {5, 6});
    {
        // The double-click and the move with the left button held are built by hand, as the
        // helpers cover only press and release.
        QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(7, 8), t->mapToGlobal(QPointF(7, 8)), Qt::RightButton,
                      Qt::RightButton, {});
        QApplication::sendEvent(t, &e);
        QMouseEvent m(QEvent::MouseMove, QPointF(9, 10), t->mapToGlobal(QPointF(9, 10)), Qt::NoButton,
                      Qt::LeftButton, {});
        QApplication::sendEvent(t, &m);
    }
    // Stops the test here if a message is missing, since the loop below indexes g_seen by row.
    ASSERT_EQ(g_seen.size(), 6u);
    struct Row {
        uint32_t message;
        WPARAM wParam;
        LPARAM lParam;
    } rows[] = {
        {WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, makeLParam(12, 34)},
        {WM_LBUTTONUP, 0, makeLParam(12, 34)},
        {WM_RBUTTONDOWN, MK_RBUTTON | MK_CONTROL, makeLParam(5, 6)},
        {WM_RBUTTONUP, 0, makeLParam(5, 6)},
        {WM_RBUTTONDBLCLK, MK_RBUTTON, makeLParam(7, 8)},
        {WM_MOUSEMOVE, MK_LBUTTON, makeLParam(9, 10)},
    };
    // wParam carries the buttons and modifiers still held, so it is 0 after a release. lParam has
    // x in the low word and y in the high one: (12, 34) gives 0x0022000C.
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(g_seen[i].window, h);
        EXPECT_EQ(g_seen[i].message, rows[i].message);
        EXPECT_EQ(g_seen[i].wParam, rows[i].wParam);
        EXPECT_EQ(g_seen[i].lParam, rows[i].lParam);
    }
    // Passed on unchanged, everything reached the widget.
    EXPECT_EQ(t->got.size(), 6);
    // Each coordinate is cut to 16 bits. The -1 becomes FFFF in the low word and must not spill
    // into the 2 above it.
    EXPECT_EQ(makeLParam(-1, 2), LPARAM(0x0002FFFF));
}

TEST_F(Windowing, KeysArriveWithVirtualKeyCodes) {
    Target* t = subclassed();
    key(t, QEvent::KeyPress, Qt::Key_Menu);
    key(t, QEvent::KeyRelease, Qt::Key_Menu);
    key(t, QEvent::KeyPress, Qt::Key_A);
    key(t, QEvent::KeyPress, Qt::Key_F5);
    key(t, QEvent::KeyPress, Qt::Key_Escape);
    key(t, QEvent::KeyRelease, Qt::Key_A, /*autoRepeat=*/true);  // no key-up inside a repeat
    ASSERT_EQ(g_seen.size(), 5u);
    EXPECT_EQ(g_seen[0].message, WM_KEYDOWN);
    EXPECT_EQ(g_seen[0].wParam, VK_APPS);
    EXPECT_EQ(g_seen[1].message, WM_KEYUP);
    EXPECT_EQ(g_seen[1].wParam, VK_APPS);
    // The two top bits mark a key that was down and is now going up.
    EXPECT_EQ(g_seen[1].lParam & 0xC0000000, 0xC0000000);
    EXPECT_EQ(g_seen[2].wParam, WPARAM('A'));
    EXPECT_EQ(g_seen[3].wParam, WPARAM(0x74));
    EXPECT_EQ(g_seen[4].wParam, WPARAM(0x1B));
    // Six events were sent but five messages seen: the release inside the repeat skips the
    // procedure and still reaches the widget.
    EXPECT_EQ(t->got.size(), 6);
    // The keypad modifier decides: the digit gets the numeric pad code, 0x60 + 5, instead of the
    // code of '5'.
    EXPECT_EQ(virtualKeyOf(Qt::Key_5, Qt::KeypadModifier), 0x65u);
    EXPECT_EQ(virtualKeyOf(Qt::Key_Return, 0), 0x0Du);
}

TEST_F(Windowing, ContextMenuEventArrivesAsContextMenuMessage) {
    Target* t = subclassed();
    QContextMenuEvent keyboard(QContextMenuEvent::Keyboard, QPoint(3, 4), QPoint(103, 104));
    QApplication::sendEvent(t, &keyboard);
    QContextMenuEvent mouse(QContextMenuEvent::Mouse, QPoint(3, 4), QPoint(103, 104));
    QApplication::sendEvent(t, &mouse);
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0].message, WM_CONTEXTMENU);
    EXPECT_EQ(g_seen[0].wParam, WPARAM(win->HandleOf(t)));
    // A menu asked for by key has no pointer position, so the event's own point is dropped and
    // (-1, -1) sent instead.
    EXPECT_EQ(g_seen[0].lParam, makeLParam(-1, -1));
    // For the mouse the global point is sent, not the (3, 4) inside the widget.
    EXPECT_EQ(g_seen[1].lParam, makeLParam(103, 104));
    EXPECT_EQ(t->got, (QStringList{"contextmenu", "contextmenu"}));
}

TEST_F(Windowing, WhatTheChainEndsWithDecidesWhetherTheWidgetSeesTheEvent) {
    struct Case {
        Mode mode;
        bool reachesWidget;
    } cases[] = {{Mode::PassOn, true}, {Mode::Empty, false}, {Mode::Swallow, false}, {Mode::Throw, true}};
    // A procedure that throws counts as one that passed the event on: the exception does not come
    // out of press, and the widget still gets its input.
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        g_seen.clear();
        // Installed anew for each case, so that got starts empty.
        Target* t = subclassed();
        g_mode = c.mode;
        press(t, Qt::RightButton, {1, 1});
        EXPECT_EQ(g_seen.size(), 1u);
        EXPECT_EQ(t->got.size(), c.reachesWidget ? 1 : 0);
        delete t;
    }
}

TEST_F(Windowing, ChainsRunOutermostFirstAndRestoringEndsTheRouting) {
    Target* t = subclassed();
    const HWND h = win->HandleOf(t);
    const intptr_t own = g_next;
    // The chain is now outerProc, then recordingProc, then the own handling.
    g_outerNext = win->SetWindowLongA(h, GWL_WNDPROC, reinterpret_cast<intptr_t>(&outerProc));
    g_mode = Mode::Empty;
    // Both procedures see the press, but the inner one ends the chain with WM_NULL, so the widget
    // gets nothing.
    press(t, Qt::RightButton, {1, 1});
    EXPECT_EQ(g_outerSeen, (std::vector<uint32_t>{WM_RBUTTONDOWN}));
    EXPECT_EQ(g_seen.size(), 1u);
    EXPECT_TRUE(t->got.isEmpty());

    // Putting the own handling back drops both procedures at once; their counts stay at 1 while
    // the widget gets the second press.
    win->SetWindowLongA(h, GWL_WNDPROC, own);
    press(t, Qt::RightButton, {1, 1});
    EXPECT_EQ(g_outerSeen.size(), 1u);
    EXPECT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(t->got.size(), 1);
}

TEST_F(Windowing, SentMessagesGoThroughTheProcedure) {
    Target* t = subclassed();
    const HWND h = win->HandleOf(t);
    // The procedure passes the message on to the own handling, which answers 0 and makes no key
    // event out of it.
    EXPECT_EQ(win->SendMessageA(h, WM_KEYDOWN, 'A', 0), 0);
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].message, WM_KEYDOWN);
    EXPECT_TRUE(t->got.isEmpty()) << "a sent message is not a Qt event";
    // The own handling outside any event does nothing harmful, a caption click on a
    // window never shown included.
    EXPECT_EQ(win->CallWindowProcA(g_next, h, WM_RBUTTONDOWN, 0, 0), 0);
    EXPECT_EQ(win->SendMessageA(win->HandleOf(form.get()), WM_NCLBUTTONDOWN, HTCAPTION, 0), 0);
    // A procedure value of 0 has nothing to call and answers 0.
    EXPECT_EQ(win->CallWindowProcA(0, h, WM_NULL, 0, 0), 0);
    EXPECT_EQ(win->ReleaseCapture(), 1);
}

}  // namespace
