#include "engine/VideoStage.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>

#include "engine/FrameStore.h"

namespace lv {

VideoStage::VideoStage(std::shared_ptr<FrameStore> frames, QWidget* parent)
    : QWidget(parent), frames_(std::move(frames)) {
    setAttribute(Qt::WA_OpaquePaintEvent);  // every pixel is painted: picture or black
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    setObjectName(QStringLiteral("stage"));
}

void VideoStage::setSampleAspect(unsigned num, unsigned den) {
    if (num == 0 || den == 0) num = den = 1;
    if (num == sarNum_ && den == sarDen_) return;
    sarNum_ = num;
    sarDen_ = den;
    update();
}

namespace {
// The largest rectangle of the picture's display aspect (width * sar / height) that fits
// the area, centred.
QRect fit(const QSize& picture, unsigned sarNum, unsigned sarDen, const QSize& area) {
    if (picture.isEmpty() || area.isEmpty()) return QRect(QPoint(0, 0), area);
    const double dar = double(picture.width()) * sarNum / (double(picture.height()) * sarDen);
    int w = area.width();
    int h = int(w / dar + 0.5);
    if (h > area.height()) {
        h = area.height();
        w = int(h * dar + 0.5);
    }
    return QRect((area.width() - w) / 2, (area.height() - h) / 2, w, h);
}
// Filtered scaling costs more than twice as much per picture as picking the nearest
// pixel. Near the picture's own size (a PAL frame widened from 720 to 768 columns for
// 4:3) nearest pixels cannot be told apart from filtered ones; blown up to fill a screen
// or shrunk a lot they can, so the filter is spent only there.
bool smoothScaling(const QSize& picture, const QSize& target) {
    const double sx = double(target.width()) / picture.width();
    const double sy = double(target.height()) / picture.height();
    const double s = std::max(sx, sy);
    return s > 1.5 || s < 0.75;
}
}  // namespace

QRect VideoStage::pictureRect(const QSize& area) const {
    std::shared_ptr<const Frame> frame = frames_->latest();
    const QSize picture = frame ? QSize(frame->width, frame->height) : frames_->format();
    return fit(picture, sarNum_, sarDen_, area);
}

void VideoStage::showNewPicture() {
    std::shared_ptr<const Frame> frame = frames_->latest();
    const QRect target =
        frame ? fit(QSize(frame->width, frame->height), sarNum_, sarDen_, size()) : QRect();
    // The same place as before: only the picture needs painting, which keeps the cost
    // of a frame to the picture itself.
    if (!target.isEmpty() && target == painted_)
        update(target);
    else
        update();
}

void VideoStage::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    std::shared_ptr<const Frame> frame = frames_->latest();
    if (!frame) {
        painter.fillRect(rect(), Qt::black);
        painted_ = QRect();
        return;
    }
    const QRect target = fit(QSize(frame->width, frame->height), sarNum_, sarDen_, size());
    // Black bars only where the picture is not.
    const QRegion bars = QRegion(event->rect()).subtracted(QRegion(target));
    for (const QRect& r : bars) painter.fillRect(r, Qt::black);
    painter.setRenderHint(QPainter::SmoothPixmapTransform,
                          smoothScaling(QSize(frame->width, frame->height), target.size()));
    painter.drawImage(target, frame->image());
    painted_ = target;
}

void VideoStage::keyPressEvent(QKeyEvent* event) {
    if (fullScreen_ && event->key() == Qt::Key_Escape) {
        leaveFullScreen();
        return;
    }
    QWidget::keyPressEvent(event);
}

void VideoStage::toggleFullScreen() {
    if (fullScreen_) {
        leaveFullScreen();
        return;
    }
    home_ = parentWidget();
    homeGeometry_ = geometry();
    homeVisible_ = isVisible();
    homeLayoutIndex_ = -1;
    if (home_ && home_->layout()) homeLayoutIndex_ = home_->layout()->indexOf(this);
    QScreen* screen = home_ ? home_->screen() : nullptr;
    fullScreen_ = true;
    setParent(nullptr, Qt::Window | Qt::FramelessWindowHint);
    if (screen) {
        setScreen(screen);  // the screen the video window is on
        // Covers the screen also where no window manager acts on the full-screen state.
        setGeometry(screen->geometry());
    }
    showFullScreen();
    raise();
    activateWindow();
    setFocus(Qt::OtherFocusReason);
}

void VideoStage::leaveFullScreen() {
    if (!fullScreen_) return;
    fullScreen_ = false;
    hide();
    setWindowState(windowState() & ~Qt::WindowFullScreen);
    if (home_) {
        setParent(home_, Qt::Widget);
        if (homeLayoutIndex_ >= 0 && home_->layout()) {
            QLayout* layout = home_->layout();
            if (auto* box = qobject_cast<QBoxLayout*>(layout))
                box->insertWidget(homeLayoutIndex_, this);
            else
                layout->addWidget(this);
        } else {
            setGeometry(homeGeometry_);
        }
        setVisible(homeVisible_);
    } else {
        // Its window is gone; stay a normal window rather than vanish.
        setWindowFlags(Qt::Window);
        showNormal();
    }
}

}  // namespace lv
