#include "engine/VideoStage.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLayout>
#include <QPaintEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "engine/FrameStore.h"

namespace lv {

VideoStage::VideoStage(std::shared_ptr<FrameStore> frames, QWidget* parent)
    : QWidget(parent), frames_(std::move(frames)) {
    setAttribute(Qt::WA_OpaquePaintEvent);  // every pixel is painted: picture or black
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    setObjectName(QStringLiteral("stage"));
    // For the benchmark: how many of the published pictures reached the screen.
    reportShown_ = qEnvironmentVariableIsSet("LUMIVUE_STAGE_STATS");
}

void VideoStage::setSampleAspect(unsigned num, unsigned den) {
    if (num == 0 || den == 0) num = den = 1;
    if (num == sarNum_ && den == sarDen_) return;
    sarNum_ = num;
    sarDen_ = den;
    updateShowSize(pictureRect(size()));
    update();
}

namespace {
// The largest rectangle of the picture's display aspect (width * sar / height) that fits
// the area, centred. Its width is a multiple of 8 where the area allows: the converter
// runs its vector code only on such lines, and at other widths costs up to three times
// as much (a 385-pixel-wide stage shows a 384-pixel picture).
QRect fit(const QSize& picture, unsigned sarNum, unsigned sarDen, const QSize& area) {
    if (picture.isEmpty() || area.isEmpty()) return QRect(QPoint(0, 0), area);
    const double dar = double(picture.width()) * sarNum / (double(picture.height()) * sarDen);
    int w = std::min(area.width(), int(area.height() * dar + 0.5));
    if (w >= 8) w &= ~7;
    const int h = std::clamp(int(w / dar + 0.5), 1, area.height());
    return QRect((area.width() - w) / 2, (area.height() - h) / 2, w, h);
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
    updateShowSize(target);  // a new format may have changed it
    // The same place as before: only the picture needs painting, which keeps the cost
    // of a frame to the picture itself. Painted at once: this already runs in its own
    // pass of the event loop, and a posted update would take another.
    if (!target.isEmpty() && target == painted_)
        repaint(target);
    else
        update();
}

void VideoStage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateShowSize(pictureRect(event->size()));
}

bool VideoStage::convertsIntoWindow() const {
    return !intoWindowRefused_ && isWindow() && devicePixelRatio() == 1;
}

void VideoStage::updateShowSize(const QRect& target) {
    frames_->setShowSize(convertsIntoWindow() ? QSize() : target.size());
}

bool VideoStage::convertIntoWindow(QPainter& painter, const Frame& frame, const QRect& target) {
    QPaintDevice* device = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
    const QTransform to = painter.deviceTransform();
    // Rendered into something else than the window (a grab into a pixmap): draw as usual.
    if (!device || device->devType() != QInternal::Image) return false;
    auto* window = static_cast<QImage*>(device);
    const QRect r = target.translated(int(to.dx()), int(to.dy()));
    // Opaque pixels are the same bytes in all three formats.
    const QImage::Format f = window->format();
    const bool argb = f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 ||
                      f == QImage::Format_ARGB32_Premultiplied;
    if (!argb || window->devicePixelRatio() != 1 ||
        to.type() > QTransform::TxTranslate || !window->rect().contains(r)) {
        // Not the plain image this needs: the output thread converts from now on.
        intoWindowRefused_ = true;
        updateShowSize(target);
        return false;
    }
    // The window's own pixels, read-only access so that nothing is copied on the way.
    auto* first = const_cast<uchar*>(std::as_const(*window).constScanLine(r.top())) + r.left() * 4;
    QImage view(first, r.width(), r.height(), window->bytesPerLine(), QImage::Format_RGB32);
    scaled_ = QImage();
    scaledFrom_.reset();
    return scaler_.scale(frame, view);
}

const QImage& VideoStage::pictureAt(const ShownPicture& shown, const QSize& size) {
    if (shown.image && shown.image->size() == size) {
        scaled_ = QImage();
        scaledFrom_.reset();
        return *shown.image;
    }
    if (scaledFrom_ != shown.frame || scaled_.size() != size) {
        scaled_ = QImage(size, QImage::Format_RGB32);
        if (!scaler_.scale(*shown.frame, scaled_)) scaled_.fill(Qt::black);
        scaledFrom_ = shown.frame;  // held, so libvlc cannot write into it meanwhile
    }
    return scaled_;
}

void VideoStage::countShown(uint64_t serial) {
    if (serial == lastSerial_) return;
    lastSerial_ = serial;
    ++picturesShown_;
    if (reportShown_ && picturesShown_ % 25 == 0)
        std::fprintf(stderr, "stage: %llu pictures shown of %llu published\n",
                     (unsigned long long)picturesShown_, (unsigned long long)serial);
}

void VideoStage::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const ShownPicture shown = frames_->shown();
    if (!shown.frame) {
        painter.fillRect(rect(), Qt::black);
        painted_ = QRect();
        scaled_ = QImage();
        scaledFrom_.reset();
        return;
    }
    const QRect target =
        fit(QSize(shown.frame->width, shown.frame->height), sarNum_, sarDen_, size());
    // Black bars only where the picture is not.
    const QRegion bars = QRegion(event->rect()).subtracted(QRegion(target));
    for (const QRect& r : bars) painter.fillRect(r, Qt::black);
    if (!target.isEmpty() && !(convertsIntoWindow() && convertIntoWindow(painter, *shown.frame, target)))
        painter.drawImage(target.topLeft(), pictureAt(shown, target.size()));
    painted_ = target;
    countShown(shown.serial);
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
