#include "engine/VideoStage.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLayout>
#include <QPainter>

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
}  // namespace

QRect VideoStage::pictureRect(const QSize& area) const {
    std::shared_ptr<const Frame> frame = frames_->latest();
    const QSize picture = frame ? QSize(frame->width, frame->height) : frames_->format();
    return fit(picture, sarNum_, sarDen_, area);
}

void VideoStage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    std::shared_ptr<const Frame> frame = frames_->latest();
    if (!frame) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    const QRect target = fit(QSize(frame->width, frame->height), sarNum_, sarDen_, size());
    // Black bars only where the picture is not.
    const QRegion bars = QRegion(rect()).subtracted(QRegion(target));
    for (const QRect& r : bars) painter.fillRect(r, Qt::black);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(target, frame->image());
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
    fullScreen_ = true;
    setParent(nullptr, Qt::Window | Qt::FramelessWindowHint);
    showFullScreen();
    raise();
    activateWindow();
    setFocus(Qt::OtherFocusReason);
}

void VideoStage::leaveFullScreen() {
    if (!fullScreen_) return;
    fullScreen_ = false;
    hide();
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
