#pragma once
// Puts pictures into a window straight from libvlc's output thread, over an X connection
// of its own and a shared-memory segment: the UI thread does nothing for a picture.
// Works on X displays with the MIT-SHM extension; elsewhere open() gives nothing and the
// stage paints every picture itself.
#include <QRect>
#include <QSize>

#include <cstdint>
#include <memory>
#include <mutex>

#include "engine/PictureScaler.h"

struct xcb_connection_t;

namespace lv {

struct Frame;

class X11Presenter {
public:
    // Null where the display is not X or cannot share memory with this process.
    static std::unique_ptr<X11Presenter> open();
    ~X11Presenter();
    X11Presenter(const X11Presenter&) = delete;
    X11Presenter& operator=(const X11Presenter&) = delete;

    // Where pictures of the given decoded size go: a rectangle of an X window. A window
    // of 0, an empty area or another picture size puts nothing.
    void setTarget(uint32_t window, const QRect& area, const QSize& picture);
    void clearTarget() { setTarget(0, QRect(), QSize()); }

    // Scales the picture into the target and puts it there. False when there is no
    // target for a picture of this size, or the display refused it.
    bool present(const Frame& picture);

private:
    X11Presenter() = default;
    bool ensureSegment(size_t bytes);  // under the mutex
    void releaseSegment();
    bool waitForPut();                 // the server is done reading the segment

    std::mutex mutex_;
    xcb_connection_t* connection_ = nullptr;
    uint8_t completionEvent_ = 0;  // the extension's ShmCompletion event code
    bool broken_ = false;          // the display went away or refused a segment
    uint32_t window_ = 0;
    uint32_t gc_ = 0;      // for the target window's depth
    uint8_t depth_ = 0;
    QRect area_;
    QSize picture_;
    uint32_t segment_ = 0;  // the server's name for it
    uint8_t* memory_ = nullptr;
    size_t capacity_ = 0;
    bool putPending_ = false;  // the server may still be reading the segment
    uint32_t putSequence_ = 0;
    PictureScaler scaler_;
};

}  // namespace lv
