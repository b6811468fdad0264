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

#include <malloc.h>

#include <algorithm>
#include <utility>

#include "engine/FrameStore.h"
#include "engine/X11Presenter.h"

namespace lv {

VideoStage::VideoStage(std::shared_ptr<FrameStore> frames, QWidget* parent)
    : QWidget(parent), frames_(std::move(frames)) {
    setAttribute(Qt::WA_OpaquePaintEvent);  // every pixel is painted: picture or black
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    setObjectName(QStringLiteral("stage"));
    // Inside a window, pictures go to the screen from libvlc's output thread where the
    // display allows: this thread then does nothing for them.
    presenter_ = X11Presenter::open();
    if (presenter_) frames_->setPresenter(presenter_);
}

VideoStage::~VideoStage() {
    // Its window goes with it: nothing may be put there any more.
    if (presenter_) presenter_->clearTarget();
}

uint64_t VideoStage::picturesShown() const { return frames_->picturesShown(); }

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
    const ShownPicture shown = frames_->shown();
    const std::shared_ptr<const Frame>& frame = shown.frame;
    const QRect target =
        frame ? fit(QSize(frame->width, frame->height), sarNum_, sarDen_, size()) : QRect();
    updateShowSize(target);  // a new format may have changed it
    // Where the presenter puts pictures follows from the paint below: a picture it did
    // not put is painted, and painting sets its target.
    if (shown.presented && !target.isEmpty() && target == painted_) return;  // on show already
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
    updateTarget();
}

void VideoStage::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    updateTarget();
}

void VideoStage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    updateTarget();
}

void VideoStage::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    updateTarget();
}

bool VideoStage::coveredWithin(const QRect& area, const QWidget* native) const {
    // Widgets drawn into the same native window in front of the stage, or of one of its
    // parents, would be painted over.
    const QWidget* w = this;
    QRect r = area;
    while (w != native && w->parentWidget()) {
        const QWidget* parent = w->parentWidget();
        r.translate(w->pos());
        const QObjectList& siblings = parent->children();
        for (qsizetype i = siblings.indexOf(const_cast<QWidget*>(w)) + 1; i < siblings.size(); ++i) {
            const auto* s = qobject_cast<const QWidget*>(siblings[i]);
            if (s && !s->isWindow() && s->isVisible() && s->geometry().intersects(r)) return true;
        }
        if (!parent->rect().contains(r)) return true;  // clipped by the parent
        w = parent;
    }
    return false;
}

void VideoStage::updateTarget() {
    if (!presenter_) return;
    const std::shared_ptr<const Frame> frame = frames_->latest();
    const QSize picture = frame ? QSize(frame->width, frame->height) : frames_->format();
    const QRect target = fit(picture, sarNum_, sarDen_, size());
    // The X window the picture lands in: the stage's own once it has one (it keeps the
    // one it had filling the screen), else its nearest parent's. Filling the screen, the
    // stage converts into its own window, which costs less than a segment of that size
    // besides it.
    QWidget* native = internalWinId() ? this : nativeParentWidget();
    if (fullScreen_ || !isVisible() || picture.isEmpty() || target.isEmpty() || !native ||
        devicePixelRatio() != 1 || coveredWithin(target, native)) {
        presenter_->clearTarget();
        return;
    }
    const QRect inWindow(mapTo(native, target.topLeft()), target.size());
    presenter_->setTarget(uint32_t(native->winId()), inWindow, picture);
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
    frames_->noteShown(shown.serial);
    updateTarget();  // what covers the stage may have changed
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
    if (presenter_) presenter_->clearTarget();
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
#ifdef __GLIBC__
    // What the window's pictures and their converters held is free now: back to the
    // system with it, before the screen-sized picture comes on top.
    malloc_trim(0);
#endif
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
