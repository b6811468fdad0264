// A caption click on a window with no window manager to move it (the offscreen display
// has none): the window follows the pointer itself, from where the left button went
// down, until the button comes up.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <memory>
#include <vector>

#include "fakes/TestSupport.h"
#include "platform/Windowing.h"

using namespace lv;
using lv::testsupport::waitFor;

namespace {

// The skin: a child covering the window, which takes every press and keeps what reached it.
class Skin : public QWidget {
public:
    using QWidget::QWidget;
    QStringList got;

protected:
    void mousePressEvent(QMouseEvent*) override { got << QStringLiteral("press"); }
    void mouseReleaseEvent(QMouseEvent*) override { got << QStringLiteral("release"); }
    void mouseMoveEvent(QMouseEvent*) override { got << QStringLiteral("move"); }
};

class Dragging : public ::testing::Test {
protected:
    const QPoint start{200, 150};

    void SetUp() override {
        win = makeQtWindowing();
        top = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint);
        top->setGeometry(QRect(start, QSize(456, 378)));
        skin = new Skin(top.get());
        skin->setGeometry(0, 0, 456, 378);
        skin->setMouseTracking(true);  // as the skin player, which follows the pointer for its tips
        top->show();
        ASSERT_TRUE(waitFor([&] { return top->pos() == start; }, 5000));
    }

    // The pointer's events on the skin, at a point given relative to the window's first place.
    void send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent e(type, QPointF(at), QPointF(start + at), button, held, Qt::NoModifier);
        QApplication::sendEvent(skin, &e);
    }
    void press(QPoint at, Qt::MouseButton b = Qt::LeftButton) { send(QEvent::MouseButtonPress, at, b, b); }
    void moveTo(QPoint at) { send(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
    void release(QPoint at) { send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }
    void hover(QPoint at) { send(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton); }
    void captionClick() {
        int32_t noPosition = 0;
        win->ReleaseCapture();
        win->SendMessageA(win->HandleOf(skin), WM_NCLBUTTONDOWN, HTCAPTION, reinterpret_cast<LPARAM>(&noPosition));
    }
    // The window's place after the events so far, relative to its first place.
    QPoint moved() {
        QCoreApplication::processEvents();
        return top->pos() - start;
    }

    std::unique_ptr<IWindowing> win;
    std::unique_ptr<QWidget> top;
    Skin* skin = nullptr;
};

TEST_F(Dragging, TheWindowMovesByExactlyTheDistanceDraggedFromThePress) {
    struct Case {
        QPoint grab;
        std::vector<QPoint> before;  // pointer moves between the press and the caption click
        QPoint by;
    } cases[] = {
        {{100, 20}, {}, {1, 1}},
        {{100, 20}, {}, {37, 23}},
        {{300, 10}, {{5, 3}}, {-20, 15}},
        {{10, 370}, {{-4, 0}, {-8, 2}}, {-45, -31}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "grab " << c.grab.x() << "," << c.grab.y() << " by " << c.by.x() << ","
                                        << c.by.y());
        top->move(start);
        ASSERT_TRUE(waitFor([&] { return top->pos() == start; }, 5000));
        press(c.grab);
        for (QPoint d : c.before) moveTo(c.grab + d);
        EXPECT_EQ(moved(), QPoint()) << "nothing moves before the caption click";
        captionClick();
        moveTo(c.grab + c.by);
        EXPECT_TRUE(waitFor([&] { return top->pos() == start + c.by; }, 5000))
            << "at " << moved().x() << "," << moved().y();
        release(c.grab + c.by);
        press(c.grab);  // a press on a skin button, which sends no caption click
        moveTo(c.grab + QPoint(9, 9));
        release(c.grab + QPoint(9, 9));
        hover(c.grab + QPoint(50, 50));
        EXPECT_EQ(moved(), c.by) << "the release ends the drag";
    }
}

TEST_F(Dragging, TheSkinSeesThePressAndTheReleaseButNotTheDrag) {
    press({100, 20});
    captionClick();
    moveTo({110, 30});
    moveTo({120, 40});
    release({120, 40});
    EXPECT_EQ(skin->got, (QStringList{QStringLiteral("press"), QStringLiteral("release")}));
    hover({130, 50});
    EXPECT_EQ(skin->got.last(), QStringLiteral("move")) << "after the drag the skin has the pointer again";
}

TEST_F(Dragging, WithoutTheLeftButtonDownNothingMoves) {
    // Released before the click arrived.
    press({100, 20});
    release({100, 20});
    captionClick();
    moveTo({140, 60});
    EXPECT_EQ(moved(), QPoint());
    // Only the right button went down.
    press({100, 20}, Qt::RightButton);
    captionClick();
    moveTo({140, 60});
    EXPECT_EQ(moved(), QPoint());
}

}  // namespace
