#pragma once
// The widget that shows the film: the latest decoded picture, at its display aspect ratio,
// centred and letterboxed in black inside the widget. It can leave its place to fill the
// screen as a window of its own and return to where it was.
#include <QImage>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <memory>

#include "engine/PictureScaler.h"

namespace lv {

class FrameStore;
class X11Presenter;
struct Frame;
struct ShownPicture;

class VideoStage : public QWidget {
    Q_OBJECT
public:
    VideoStage(std::shared_ptr<FrameStore> frames, QWidget* parent);
    ~VideoStage() override;

    // Sample (pixel) aspect ratio of the pictures; 0 or 1:1 for square pixels.
    void setSampleAspect(unsigned num, unsigned den);
    // The rectangle the picture occupies inside a widget of the given size.
    QRect pictureRect(const QSize& area) const;

    // A new picture arrived: repaints where pictures go (the black bars stay as painted).
    void showNewPicture();

    bool isFullScreenStage() const { return fullScreen_; }
    void toggleFullScreen();
    void leaveFullScreen();

    // Distinct pictures shown so far, painted here or put on the screen directly.
    uint64_t picturesShown() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The picture at the given size: the one the output thread made, else one made here.
    const QImage& pictureAt(const ShownPicture& shown, const QSize& size);
    // Filling the screen, the picture is converted straight into the window's own image
    // on this thread: no copy of 8 MB a picture after the conversion,
    // and no picture of that size held besides. Inside another window the stage may be
    // clipped by its parents, so there the output thread converts and this one copies.
    bool convertsIntoWindow() const;
    bool convertIntoWindow(QPainter& painter, const Frame& frame, const QRect& target);
    void updateShowSize(const QRect& target);
    // Tells the presenter where pictures go now: the picture's place in the window,
    // while the stage shows inside a window, unscaled and uncovered; else nowhere.
    void updateTarget();
    bool coveredWithin(const QRect& area, const QWidget* native) const;

    std::shared_ptr<FrameStore> frames_;
    unsigned sarNum_ = 1, sarDen_ = 1;
    QRect painted_;  // where the last picture went; empty after painting black
    bool fullScreen_ = false;
    QPointer<QWidget> home_;
    QRect homeGeometry_;
    int homeLayoutIndex_ = -1;
    bool homeVisible_ = true;
    // Made on this thread when the output thread's picture has another size (the stage
    // has just changed size, or the film is paused); kept while its source is on show.
    PictureScaler scaler_;
    QImage scaled_;
    std::shared_ptr<const Frame> scaledFrom_;
    bool intoWindowRefused_ = false;
    std::shared_ptr<X11Presenter> presenter_;
};

}  // namespace lv
