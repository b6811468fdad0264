// Pictures converted from the decoder's layout to RGB at the size they are shown, and at
// their own size for snapshots.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QThread>
#include <QWindow>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/FrameStore.h"
#include "engine/PictureScaler.h"
#include "engine/VideoStage.h"

namespace lv {
namespace {

// A decoded picture whose left half is white and right half is black, or all of one
// colour given as Y, U, V (studio range, as on a DVD).
struct Decoder {
    FrameStore& store;
    unsigned pitches[4] = {}, lines[4] = {};
    unsigned width = 0, height = 0;

    void setup(unsigned w, unsigned h) {
        char chroma[5] = "RV32";
        width = w;
        height = h;
        ASSERT_EQ(store.setup(chroma, &width, &height, pitches, lines), 1u);
    }
    void fill(void* const planes[], uchar y, uchar u, uchar v, bool halves) {
        for (unsigned row = 0; row < height; ++row) {
            auto* line = static_cast<uchar*>(planes[0]) + size_t(row) * pitches[0];
            std::memset(line, y, width);
            if (halves) std::memset(line + width / 2, 16, width - width / 2);
        }
        for (unsigned row = 0; row < (height + 1) / 2; ++row) {
            std::memset(static_cast<uchar*>(planes[1]) + size_t(row) * pitches[1], u, (width + 1) / 2);
            std::memset(static_cast<uchar*>(planes[2]) + size_t(row) * pitches[2], v, (width + 1) / 2);
        }
    }
    void picture(uchar y, uchar u, uchar v, bool halves = false) {
        void* planes[4] = {};
        void* id = store.lock(planes);
        fill(planes, y, u, v, halves);
        store.display(id);
        store.unlock(id);
    }
    void halves() { picture(235, 128, 128, true); }
};

bool near(QRgb a, QRgb b, int tolerance = 10) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance && qAlpha(a) == 255;
}

TEST(PictureScaler, KeepsColoursAndLayoutAtEverySize) {
    FrameStore store;
    Decoder dec{store};
    dec.setup(720, 576);
    dec.picture(81, 90, 240);  // red
    const std::shared_ptr<const Frame> red = store.latest();
    dec.halves();
    const std::shared_ptr<const Frame> halves = store.latest();
    PictureScaler scaler;
    for (const QSize size : {QSize(720, 576), QSize(384, 216), QSize(1920, 1080), QSize(457, 301)}) {
        QImage out(size, QImage::Format_RGB32);
        ASSERT_TRUE(scaler.scale(*red, out));
        EXPECT_TRUE(near(out.pixel(size.width() / 2, size.height() / 2), qRgb(255, 0, 0)))
            << size.width() << "x" << size.height() << " " << std::hex << out.pixel(size.width() / 2, size.height() / 2);
        ASSERT_TRUE(scaler.scale(*halves, out));
        const int y = size.height() - 1;
        EXPECT_TRUE(near(out.pixel(size.width() / 8, y), qRgb(255, 255, 255))) << size.width();
        EXPECT_TRUE(near(out.pixel(size.width() * 7 / 8, y), qRgb(0, 0, 0))) << size.width();
    }
    const QImage full = scaler.fullSize(*halves);
    EXPECT_EQ(full.size(), QSize(720, 576));
    EXPECT_TRUE(near(full.pixel(359, 0), qRgb(255, 255, 255), 2));
    EXPECT_TRUE(near(full.pixel(360, 575), qRgb(0, 0, 0), 2));
}

TEST(PictureScaler, WritesNothingBeyondTheImage) {
    FrameStore store;
    Decoder dec{store};
    dec.setup(720, 576);
    dec.halves();
    PictureScaler scaler;
    // Widths of every remainder modulo 16, and the picture's own size.
    for (const QSize size : {QSize(376, 282), QSize(392, 220), QSize(385, 217), QSize(384, 216),
                             QSize(457, 301), QSize(720, 576), QSize(17, 9)}) {
        const size_t bytes = size_t(size.width()) * 4 * size_t(size.height());
        std::vector<uchar> memory(bytes + 256, 0xa5);
        QImage out(memory.data(), size.width(), size.height(), size.width() * 4, QImage::Format_RGB32);
        ASSERT_TRUE(scaler.scale(*store.latest(), out));
        int overrun = 0;
        for (size_t i = bytes; i < memory.size(); ++i) overrun += memory[i] != 0xa5;
        EXPECT_EQ(overrun, 0) << size.width() << "x" << size.height();
        EXPECT_TRUE(near(out.pixel(size.width() - 1, size.height() - 1), qRgb(0, 0, 0)));
    }
}

// The picture is resized in bands of lines: every line of the result must come from its
// own place in the picture, whatever the size and however the bands fall.
TEST(PictureScaler, EveryLineComesFromItsOwnPlaceInThePicture) {
    FrameStore store;
    Decoder dec{store};
    dec.setup(720, 576);
    // Luma and blue chroma rise from the top line to the bottom one: red follows the luma
    // alone, blue and green rise with both.
    void* planes[4] = {};
    void* id = store.lock(planes);
    for (unsigned row = 0; row < 576; ++row)
        std::memset(static_cast<uchar*>(planes[0]) + size_t(row) * dec.pitches[0],
                    16 + int(row * 219 / 575), 720);
    for (unsigned row = 0; row < 288; ++row) {
        std::memset(static_cast<uchar*>(planes[1]) + size_t(row) * dec.pitches[1],
                    16 + int(row * 224 / 287), 360);
        std::memset(static_cast<uchar*>(planes[2]) + size_t(row) * dec.pitches[2], 128, 360);
    }
    store.display(id);
    store.unlock(id);
    PictureScaler scaler;
    for (const QSize size : {QSize(1920, 1080), QSize(384, 216), QSize(457, 301), QSize(1280, 719),
                             QSize(64, 1081), QSize(17, 9), QSize(720, 577)}) {
        QImage out(size, QImage::Format_RGB32);
        out.fill(Qt::magenta);
        ASSERT_TRUE(scaler.scale(*store.latest(), out)) << size.width() << "x" << size.height();
        QRgb above = 0;
        for (int y = 0; y < size.height(); ++y) {
            const QRgb p = out.pixel(size.width() / 2, y);
            const double source = std::clamp((y + 0.5) * 576 / size.height() - 0.5, 0.0, 575.0);
            EXPECT_NEAR(qRed(p), source * 255 / 575, 8)
                << size.width() << "x" << size.height() << " line " << y;
            if (y > 0) {
                EXPECT_GE(qGreen(p) + 2, qGreen(above)) << size.width() << "x" << size.height() << " line " << y;
                EXPECT_GE(qBlue(p) + 2, qBlue(above)) << size.width() << "x" << size.height() << " line " << y;
            }
            above = p;
        }
    }
}

TEST(FrameStore, ConvertsEachPictureToTheShowSizeAndKeepsItsOwnSize) {
    FrameStore store;
    Decoder dec{store};
    dec.setup(720, 576);
    dec.halves();
    EXPECT_EQ(store.shown().image, nullptr);  // no size to show at yet
    store.setShowSize(QSize(1920, 1080));
    dec.halves();
    const ShownPicture shown = store.shown();
    ASSERT_NE(shown.image, nullptr);
    EXPECT_EQ(shown.image->size(), QSize(1920, 1080));
    EXPECT_TRUE(near(shown.image->pixel(100, 540), qRgb(255, 255, 255)));
    EXPECT_TRUE(near(shown.image->pixel(1820, 540), qRgb(0, 0, 0)));
    // What snapshots are taken from stays the decoded picture.
    EXPECT_EQ(shown.frame, store.latest());
    EXPECT_EQ(QSize(shown.frame->width, shown.frame->height), QSize(720, 576));
    EXPECT_EQ(PictureScaler().fullSize(*store.latest()).size(), QSize(720, 576));
    EXPECT_EQ(store.shown().serial, 2u);
}

// A 16:9 PAL picture (720x576 with 64:45 pixels) on the stage.
class WideStage : public ::testing::Test {
protected:
    void SetUp() override {
        dec.setup(720, 576);
        stage.setSampleAspect(64, 45);
    }
    // Lays the stage out at that size and paints it.
    QImage paintAt(const QSize& size) {
        stage.resize(size);
        return stage.grab().toImage();
    }
    std::shared_ptr<FrameStore> store = std::make_shared<FrameStore>();
    Decoder dec{*store};
    QWidget window;
    VideoStage stage{store, &window};
};

TEST_F(WideStage, PicturesArriveScaledToTheLetterboxedRectangle) {
    struct Case {
        QSize area;
        QRect picture;
    };
    const Case cases[] = {
        {{1920, 1080}, {0, 0, 1920, 1080}},  // full screen: fills it
        {{384, 284}, {0, 34, 384, 216}},     // the video window's opening: bars above and below
        {{400, 400}, {0, 88, 400, 225}},
    };
    for (const Case& c : cases) {
        paintAt(c.area);
        dec.halves();
        const ShownPicture shown = store->shown();
        ASSERT_NE(shown.image, nullptr);
        EXPECT_EQ(shown.image->size(), c.picture.size()) << c.area.width();
        const QImage painted = paintAt(c.area);
        const QRect p = c.picture;
        EXPECT_TRUE(near(painted.pixel(p.left() + p.width() / 8, p.center().y()), qRgb(255, 255, 255)));
        EXPECT_TRUE(near(painted.pixel(p.right() - p.width() / 8, p.center().y()), qRgb(0, 0, 0)));
        if (p.top() > 0) {
            EXPECT_TRUE(near(painted.pixel(p.center().x() / 2, p.top() / 2), qRgb(0, 0, 0)));
        }
    }
}

TEST_F(WideStage, PausedPictureFollowsANewStageSize) {
    paintAt({384, 284});
    dec.halves();
    ASSERT_EQ(store->shown().image->size(), QSize(384, 216));
    // No new picture comes (paused), the stage grows: the picture is made again here.
    const QImage painted = paintAt({800, 600});  // picture at 0,75 800x450
    EXPECT_TRUE(near(painted.pixel(300, 300), qRgb(255, 255, 255)));
    EXPECT_TRUE(near(painted.pixel(500, 300), qRgb(0, 0, 0)));
    EXPECT_TRUE(near(painted.pixel(300, 40), qRgb(0, 0, 0)));
    EXPECT_EQ(stage.picturesShown(), 1u);
}

TEST_F(WideStage, FillingTheScreenItConvertsStraightIntoItsWindow) {
    stage.setParent(nullptr);  // a window of its own, as at full screen
    stage.resize(640, 480);    // picture at 0,60 640x360
    stage.show();
    QCoreApplication::processEvents();  // exposed
    dec.halves();
    stage.repaint();
    // Nothing converted in advance: no picture of the screen's size is held.
    EXPECT_EQ(store->shown().image, nullptr);
    const QRect g = stage.geometry();
    const QImage shown = stage.screen()->grabWindow(0, g.x(), g.y(), g.width(), g.height()).toImage();
    ASSERT_EQ(shown.size(), QSize(640, 480));
    EXPECT_TRUE(near(shown.pixel(100, 240), qRgb(255, 255, 255)));
    EXPECT_TRUE(near(shown.pixel(540, 240), qRgb(0, 0, 0)));
    EXPECT_TRUE(near(shown.pixel(100, 30), qRgb(0, 0, 0)));
    EXPECT_EQ(stage.picturesShown(), 1u);
}


// On an X display each picture goes from the thread that publishes it straight into the
// window: the UI thread neither converts, paints nor hears of it. (Run on Xvfb as
// engine.presenter; skipped offscreen.)
class PresentedStage : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X display";
        window.resize(400, 300);
        stage.setGeometry(8, 42, 384, 216);  // a 16:9 picture fills it
        window.show();
        QElapsedTimer t;
        t.start();
        while (!window.windowHandle()->isExposed() && t.elapsed() < 5000) QCoreApplication::processEvents();
        dec.setup(720, 576);
        stage.setSampleAspect(64, 45);
        store->onFrame = [this] { ++heard; };
        store->setNotifyPresented(false);
    }
    // The first picture of a format reaches the UI thread, as it does from the control.
    void firstPicture() {
        dec.picture(81, 90, 240);  // red
        stage.showNewPicture();
        QCoreApplication::processEvents();
    }
    // Waits, without running the event loop, until the screen shows the colour in the
    // middle of the stage.
    bool onScreen(QRgb colour) {
        const QPoint c = stage.mapToGlobal(QPoint(192, 108));
        QElapsedTimer t;
        t.start();
        do {
            const QImage shown = stage.screen()->grabWindow(0, c.x(), c.y(), 1, 1).toImage();
            if (!shown.isNull() && near(shown.pixel(0, 0), colour)) return true;
            QThread::msleep(5);
        } while (t.elapsed() < 3000);
        return false;
    }
    void blue() { dec.picture(41, 240, 110); }
    void green() { dec.picture(145, 54, 34); }

    std::shared_ptr<FrameStore> store = std::make_shared<FrameStore>();
    Decoder dec{*store};
    QWidget window;
    VideoStage stage{store, &window};
    int heard = 0;
};

TEST_F(PresentedStage, APictureReachesTheWindowWithoutTheUiThread) {
    firstPicture();
    ASSERT_TRUE(onScreen(qRgb(255, 0, 0)));
    heard = 0;
    blue();
    EXPECT_TRUE(store->shown().presented);
    EXPECT_EQ(store->shown().image, nullptr);  // nothing converted for the UI thread
    EXPECT_EQ(heard, 0);
    EXPECT_TRUE(onScreen(qRgb(0, 0, 255)));
    EXPECT_EQ(stage.picturesShown(), 2u);
}

TEST_F(PresentedStage, ACoveredOrFullScreenStageLeavesPicturesToTheUiThread) {
    firstPicture();
    // A widget drawn into the same window in front of the stage would be painted over.
    QWidget cover(&window);
    cover.setGeometry(100, 100, 50, 50);
    cover.show();
    stage.showNewPicture();
    heard = 0;
    blue();
    EXPECT_FALSE(store->shown().presented);
    EXPECT_EQ(heard, 1);
    cover.hide();
    stage.showNewPicture();
    green();
    EXPECT_TRUE(store->shown().presented);
    // Filling the screen, the stage converts into its own window on the UI thread.
    stage.toggleFullScreen();
    QCoreApplication::processEvents();
    heard = 0;
    blue();
    EXPECT_FALSE(store->shown().presented);
    EXPECT_EQ(heard, 1);
}

TEST_F(PresentedStage, BackFromTheFullScreenPicturesGoWhereTheStageIsShown) {
    // Beside the stage a widget with an X window of its own, as the skin is: then the
    // stage keeps the X window it had while filling the screen.
    QWidget skin(&window);
    skin.setAttribute(Qt::WA_NativeWindow);
    skin.setGeometry(0, 270, 400, 30);
    skin.show();
    firstPicture();
    stage.toggleFullScreen();
    QCoreApplication::processEvents();
    blue();
    stage.leaveFullScreen();
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 500) QCoreApplication::processEvents();
    green();
    EXPECT_TRUE(store->shown().presented);
    EXPECT_TRUE(onScreen(qRgb(0, 255, 0)));
}

}  // namespace
}  // namespace lv
