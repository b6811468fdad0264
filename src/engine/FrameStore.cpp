#include "engine/FrameStore.h"

#include <cstdio>
#include <cstring>

#include "engine/X11Presenter.h"

namespace lv {

namespace {
// More than libvlc ever holds at once (it asks for one picture at a time) plus the one
// shown and one being painted or saved; beyond that something is wrong and the oldest
// locked buffer is reused rather than growing without bound.
constexpr size_t kMaxFrames = 6;
// Images at the shown size: the one on show (and being painted) and the one being
// written. At full screen each is 8 MB.
constexpr size_t kMaxImages = 2;
}  // namespace

std::shared_ptr<const Frame> FrameStore::latest() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return latest_;
}

ShownPicture FrameStore::shown() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return {latest_, latestImage_, serial_, latestPresented_};
}

void FrameStore::clear() {
    std::lock_guard<std::mutex> guard(mutex_);
    latest_.reset();
    latestImage_.reset();
    latestPresented_ = false;
}

QSize FrameStore::format() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return QSize(width_, height_);
}

void FrameStore::setShowSize(const QSize& size) {
    std::lock_guard<std::mutex> guard(mutex_);
    const QSize wanted =
        size.isValid() && !size.isEmpty() && size.width() <= 16384 && size.height() <= 16384 ? size
                                                                                         : QSize();
    if (wanted == showSize_) return;
    showSize_ = wanted;
    // Images of the old size are of no more use; whoever holds one keeps it alive.
    images_.clear();
}

unsigned FrameStore::setupCb(void** opaque, char* chroma, unsigned* width, unsigned* height,
                             unsigned* pitches, unsigned* lines) {
    return static_cast<FrameStore*>(*opaque)->setup(chroma, width, height, pitches, lines);
}
void FrameStore::cleanupCb(void* opaque) { static_cast<FrameStore*>(opaque)->cleanup(); }
void* FrameStore::lockCb(void* opaque, void** planes) {
    return static_cast<FrameStore*>(opaque)->lock(planes);
}
void FrameStore::unlockCb(void* opaque, void* picture, void* const*) {
    static_cast<FrameStore*>(opaque)->unlock(picture);
}
void FrameStore::displayCb(void* opaque, void* picture) {
    static_cast<FrameStore*>(opaque)->display(picture);
}

unsigned FrameStore::setup(char* chroma, unsigned* width, unsigned* height, unsigned* pitches,
                           unsigned* lines) {
    if (*width == 0 || *height == 0 || *width > 16384 || *height > 16384) return 0;
    // The decoder's own layout: libvlc hands the pictures over without converting them.
    std::memcpy(chroma, "I420", 4);
    // Lines padded to 32 bytes and the height to 16 lines, as libvlc's copy routines like.
    const unsigned rows = (*height + 15) & ~15u;
    pitches[0] = (*width + 31) & ~31u;
    pitches[1] = pitches[2] = ((*width + 1) / 2 + 31) & ~31u;
    lines[0] = rows;
    lines[1] = lines[2] = rows / 2;
    pitches[3] = lines[3] = 0;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        width_ = static_cast<int>(*width);
        height_ = static_cast<int>(*height);
        size_t at = 0;
        for (int i = 0; i < 3; ++i) {
            pitch_[i] = static_cast<int>(pitches[i]);
            offset_[i] = at;
            at += size_t(pitches[i]) * lines[i];
        }
        bytes_ = at;
        // Old buffers stay alive for whoever still holds them (the latest picture keeps
        // showing until the new format delivers one).
        pool_.clear();
    }
    if (onFormat) onFormat();
    return 1;
}

void FrameStore::cleanup() {
    std::lock_guard<std::mutex> guard(mutex_);
    pool_.clear();
}

std::shared_ptr<Frame> FrameStore::makeFrame() const {
    auto f = std::make_shared<Frame>();
    f->width = width_;
    f->height = height_;
    for (int i = 0; i < 3; ++i) {
        f->pitch[i] = pitch_[i];
        f->offset[i] = offset_[i];
    }
    f->pixels.reset(new uchar[bytes_]);
    // Black: no luma, neutral chroma.
    std::memset(f->pixels.get(), 16, offset_[1]);
    std::memset(f->pixels.get() + offset_[1], 128, bytes_ - offset_[1]);
    return f;
}

std::shared_ptr<QImage> FrameStore::freeImage(const QSize& size) {
    for (auto& i : images_)
        if (i != latestImage_ && i.use_count() == 1) return i;
    auto image = std::make_shared<QImage>(size, QImage::Format_RGB32);
    if (image->isNull()) return nullptr;
    if (images_.size() < kMaxImages) images_.push_back(image);
    return image;
}

void* FrameStore::lock(void** planes) {
    std::shared_ptr<Frame> chosen;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        for (auto& f : pool_) {
            // use_count 1: only the pool holds it. A painter dropping its hold at this
            // very moment only makes us skip a buffer that was about to become free.
            if (!f->locked && f != latest_ && f.use_count() == 1) {
                chosen = f;
                break;
            }
        }
        if (!chosen && pool_.size() < kMaxFrames) {
            chosen = makeFrame();
            pool_.push_back(chosen);
        }
        if (!chosen) {
            for (auto& f : pool_)
                if (f->locked) {
                    chosen = f;
                    break;
                }
        }
        if (!chosen) {
            // Everything is held by readers; give libvlc a fresh buffer outside the pool
            // budget rather than one that is being read.
            chosen = makeFrame();
            pool_.push_back(chosen);
        }
        chosen->locked = true;
    }
    for (int i = 0; i < 3; ++i) planes[i] = chosen->plane(i);
    planes[3] = nullptr;
    return chosen.get();
}

void FrameStore::unlock(void* picture) {
    // libvlc 3 unlocks after display; an unlock without a display (a dropped picture)
    // returns the buffer to the pool.
    std::lock_guard<std::mutex> guard(mutex_);
    for (auto& f : pool_)
        if (f.get() == picture) {
            f->locked = false;
            return;
        }
}

void FrameStore::setPresenter(std::shared_ptr<X11Presenter> presenter) {
    std::lock_guard<std::mutex> guard(mutex_);
    presenter_ = std::move(presenter);
}

void FrameStore::noteShown(uint64_t serial) {
    uint64_t last = lastShown_.load();
    do {
        if (serial <= last) return;  // shown already, by the other way
    } while (!lastShown_.compare_exchange_weak(last, serial));
    const uint64_t shown = ++shownCount_;
    if (reportShown_ && shown % 25 == 0)
        std::fprintf(stderr, "stage: %llu pictures shown of %llu published\n",
                     (unsigned long long)shown, (unsigned long long)serial);
}

void FrameStore::display(void* picture) {
    std::shared_ptr<Frame> frame;
    std::shared_ptr<X11Presenter> presenter;
    bool convert = false;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        for (auto& f : pool_)
            if (f.get() == picture) frame = f;
        if (!frame) return;
        presenter = presenter_;
        convert = showSize_.isValid();
    }
    // Outside the mutex: the UI thread goes on painting the picture before this one.
    // The buffer stays locked, so no other call hands it out meanwhile.
    const bool presented = presenter && presenter->present(*frame);
    std::shared_ptr<QImage> image;
    if (convert && !presented) {
        {
            std::lock_guard<std::mutex> guard(mutex_);
            if (showSize_.isValid()) image = freeImage(showSize_);
        }
        if (image && !scaler_.scale(*frame, *image)) image.reset();
    } else {
        scaler_.release();  // nothing to convert here for now: keep nothing for it
    }
    uint64_t serial = 0;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        frame->locked = false;
        latest_ = frame;
        latestImage_ = image;
        latestPresented_ = presented;
        serial = ++serial_;
    }
    if (presented) noteShown(serial);
    if (onFrame && (!presented || notifyPresented_)) onFrame();
}

}  // namespace lv
