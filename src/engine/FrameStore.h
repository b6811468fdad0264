#pragma once
// The hand-over of decoded pictures from libvlc's video-output thread to the UI thread.
//
// libvlc calls setup, lock, unlock, display and cleanup on its output thread; the UI
// thread paints and takes snapshots from latest(). The output thread only ever holds the
// mutex for a few pointer moves and never waits for the UI thread: a
// libvlc_media_player_stop() on the UI thread joins the output thread, so any wait the
// other way round would deadlock.
#include <QImage>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace lv {

// One picture buffer in libvlc's "RV32" layout (B, G, R, X bytes: QImage::Format_RGB32).
struct Frame {
    int width = 0;
    int height = 0;
    int pitch = 0;  // bytes per line
    std::unique_ptr<uchar[]> pixels;
    bool locked = false;  // between lock and display/unlock; guarded by the store's mutex

    // A view of the pixels; valid while the Frame is held.
    QImage image() const {
        return QImage(pixels.get(), width, height, pitch, QImage::Format_RGB32);
    }
};

class FrameStore {
public:
    // Called on the output thread after a picture was published / the format was set up.
    // Both must only post work to another thread.
    std::function<void()> onFrame;
    std::function<void()> onFormat;

    // The picture shown last, or null. Holding it keeps its buffer out of libvlc's reach.
    std::shared_ptr<const Frame> latest() const;
    // Forgets the picture shown last (after stop): the stage turns black, snapshots find
    // nothing.
    void clear();
    // Size of the current format (0 x 0 before the first setup).
    QSize format() const;

    // The libvlc memory-output callbacks, opaque pointing at the store.
    static unsigned setupCb(void** opaque, char* chroma, unsigned* width, unsigned* height,
                            unsigned* pitches, unsigned* lines);
    static void cleanupCb(void* opaque);
    static void* lockCb(void* opaque, void** planes);
    static void unlockCb(void* opaque, void* picture, void* const* planes);
    static void displayCb(void* opaque, void* picture);

    // The same, callable directly (tests drive them without libvlc).
    unsigned setup(char* chroma, unsigned* width, unsigned* height, unsigned* pitches,
                   unsigned* lines);
    void cleanup();
    void* lock(void** planes);
    void unlock(void* picture);
    void display(void* picture);

private:
    std::shared_ptr<Frame> makeFrame() const;

    mutable std::mutex mutex_;
    int width_ = 0, height_ = 0, pitch_ = 0;
    // Buffers of the current format. A buffer is free for libvlc when only this list
    // holds it: not locked, not the latest picture, not held by a painter or a snapshot.
    std::vector<std::shared_ptr<Frame>> pool_;
    std::shared_ptr<Frame> latest_;
};

}  // namespace lv
