#include "engine/FrameStore.h"

#include <cstring>

namespace lv {

namespace {
// More than libvlc ever holds at once (it asks for one picture at a time) plus the one
// shown and one being painted or saved; beyond that something is wrong and the oldest
// locked buffer is reused rather than growing without bound.
constexpr size_t kMaxFrames = 6;
}  // namespace

std::shared_ptr<const Frame> FrameStore::latest() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return latest_;
}

void FrameStore::clear() {
    std::lock_guard<std::mutex> guard(mutex_);
    latest_.reset();
}

QSize FrameStore::format() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return QSize(width_, height_);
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
    std::memcpy(chroma, "RV32", 4);
    // Lines padded to 32 bytes as libvlc recommends for its copy routines.
    const unsigned pitch = (*width * 4 + 31) & ~31u;
    pitches[0] = pitch;
    lines[0] = *height;
    for (int i = 1; i < 4; ++i) pitches[i] = lines[i] = 0;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        width_ = static_cast<int>(*width);
        height_ = static_cast<int>(*height);
        pitch_ = static_cast<int>(pitch);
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
    f->pitch = pitch_;
    const size_t bytes = static_cast<size_t>(pitch_) * static_cast<size_t>(height_);
    f->pixels.reset(new uchar[bytes]);
    std::memset(f->pixels.get(), 0, bytes);
    return f;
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
    planes[0] = chosen->pixels.get();
    for (int i = 1; i < 4; ++i) planes[i] = nullptr;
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

void FrameStore::display(void* picture) {
    bool shown = false;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        for (auto& f : pool_)
            if (f.get() == picture) {
                f->locked = false;
                latest_ = f;
                shown = true;
                break;
            }
    }
    if (shown && onFrame) onFrame();
}

}  // namespace lv
