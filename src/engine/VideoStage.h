#pragma once
// The widget that shows the film: the latest decoded picture, at its display aspect ratio,
// centred and letterboxed in black inside the widget. It can leave its place to fill the
// screen as a window of its own and return to where it was.
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <memory>

namespace lv {

class FrameStore;

class VideoStage : public QWidget {
    Q_OBJECT
public:
    VideoStage(std::shared_ptr<FrameStore> frames, QWidget* parent);

    // Sample (pixel) aspect ratio of the pictures; 0 or 1:1 for square pixels.
    void setSampleAspect(unsigned num, unsigned den);
    // The rectangle the picture occupies inside a widget of the given size.
    QRect pictureRect(const QSize& area) const;

    bool isFullScreenStage() const { return fullScreen_; }
    void toggleFullScreen();
    void leaveFullScreen();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::shared_ptr<FrameStore> frames_;
    unsigned sarNum_ = 1, sarDen_ = 1;
    bool fullScreen_ = false;
    QPointer<QWidget> home_;
    QRect homeGeometry_;
    int homeLayoutIndex_ = -1;
    bool homeVisible_ = true;
};

}  // namespace lv
