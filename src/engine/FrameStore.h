#pragma once
// The hand-over of decoded pictures from libvlc's video-output thread to the UI thread.
//
// libvlc calls setup, lock, unlock, display and cleanup on its output thread; the UI
// thread paints and takes snapshots from latest(). Pictures come in the decoder's own
// planar 4:2:0 layout; at display the output thread also converts each one to RGB at
// the size the stage shows it (off the UI thread), so that painting is a plain copy. The output thread only ever holds the mutex for a few pointer moves and never
// waits for the UI thread: a libvlc_media_player_stop() on the UI thread joins the
// output thread, so any wait the other way round would deadlock.
#include <QImage>
#include <QSize>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/PictureScaler.h"

namespace lv {

class X11Presenter;

// One picture buffer in libvlc's "I420" layout: the Y plane, then U and V at half the
// width and height.
struct Frame {
    int width = 0;
    int height = 0;
    int pitch[3] = {};   // bytes per line of each plane
    size_t offset[3] = {};
    std::unique_ptr<uchar[]> pixels;
    bool locked = false;  // between lock and display/unlock; guarded by the store's mutex

    const uchar* plane(int i) const { return pixels.get() + offset[i]; }
    uchar* plane(int i) { return pixels.get() + offset[i]; }
};

// A picture converted to RGB at the size it is shown, and the decoded picture it was
// made from.
struct ShownPicture {
    std::shared_ptr<const Frame> frame;
    std::shared_ptr<const QImage> image;  // null when it was not scaled in advance
    uint64_t serial = 0;                  // counts the pictures published
    bool presented = false;               // put on the screen from the output thread
};

class FrameStore {
public:
    // Called on the output thread after a picture was published / the format was set up.
    // Both must only post work to another thread.
    std::function<void()> onFrame;
    std::function<void()> onFormat;

    // The picture shown last, or null. Holding it keeps its buffer out of libvlc's reach.
    std::shared_ptr<const Frame> latest() const;
    // The same with its picture at the shown size, when the output thread made one.
    ShownPicture shown() const;
    // Forgets the picture shown last (after stop): the stage turns black, snapshots find
    // nothing.
    void clear();
    // Size of the current format (0 x 0 before the first setup).
    QSize format() const;
    // The size each following picture is converted to for showing; empty for none.
    void setShowSize(const QSize& size);
    // Puts each picture on the screen from the output thread where it can; a picture it
    // put there is not converted for the UI thread, which hears of it only while
    // `setNotifyPresented` asks for that (it still has to learn the film's aspect, say).
    void setPresenter(std::shared_ptr<X11Presenter> presenter);
    void setNotifyPresented(bool notify) { notifyPresented_ = notify; }
    // Counts a picture that reached the screen, by whichever way; each one once.
    void noteShown(uint64_t serial);
    uint64_t picturesShown() const { return shownCount_; }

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
    std::shared_ptr<QImage> freeImage(const QSize& size);  // under the mutex

    mutable std::mutex mutex_;
    int width_ = 0, height_ = 0;
    int pitch_[3] = {};
    size_t offset_[3] = {};
    size_t bytes_ = 0;
    // Buffers of the current format. A buffer is free for libvlc when only this list
    // holds it: not locked, not the latest picture, not held by a painter or a snapshot.
    std::vector<std::shared_ptr<Frame>> pool_;
    std::shared_ptr<Frame> latest_;
    // Images at the shown size, reused the same way.
    std::vector<std::shared_ptr<QImage>> images_;
    std::shared_ptr<QImage> latestImage_;
    bool latestPresented_ = false;
    uint64_t serial_ = 0;
    QSize showSize_;
    PictureScaler scaler_;  // used on the output thread only
    std::shared_ptr<X11Presenter> presenter_;
    std::atomic<bool> notifyPresented_{true};
    std::atomic<uint64_t> lastShown_{0};
    std::atomic<uint64_t> shownCount_{0};
    // For the benchmark: how many of the published pictures reached the screen.
    const bool reportShown_ = qEnvironmentVariableIsSet("LUMIVUE_STAGE_STATS");
};

}  // namespace lv
