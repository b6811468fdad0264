#include "engine/X11Presenter.h"

#include <QGuiApplication>
#include <QImage>

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstdlib>

#include "engine/FrameStore.h"

namespace lv {

std::unique_ptr<X11Presenter> X11Presenter::open() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);  // Qt's display too
    if (!connection || xcb_connection_has_error(connection)) {
        if (connection) xcb_disconnect(connection);
        return nullptr;
    }
    xcb_shm_query_version_reply_t* version =
        xcb_shm_query_version_reply(connection, xcb_shm_query_version(connection), nullptr);
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(connection, &xcb_shm_id);
    if (!version || !shm || !shm->present) {
        std::free(version);
        xcb_disconnect(connection);
        return nullptr;
    }
    std::free(version);
    std::unique_ptr<X11Presenter> p(new X11Presenter);
    p->connection_ = connection;
    p->completionEvent_ = uint8_t(shm->first_event + XCB_SHM_COMPLETION);
    return p;
}

X11Presenter::~X11Presenter() {
    std::lock_guard<std::mutex> guard(mutex_);
    releaseSegment();
    if (gc_) xcb_free_gc(connection_, gc_);
    xcb_disconnect(connection_);
}

void X11Presenter::setTarget(uint32_t window, const QRect& area, const QSize& picture) {
    std::lock_guard<std::mutex> guard(mutex_);
    if (window != window_) {
        if (gc_) xcb_free_gc(connection_, gc_);
        gc_ = 0;
        window_ = 0;
        if (window) {
            // Pictures are 32-bit pixels: windows of depth 24 or 32 take them as they are.
            xcb_get_geometry_reply_t* geometry =
                xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr);
            if (geometry && (geometry->depth == 24 || geometry->depth == 32)) {
                depth_ = geometry->depth;
                gc_ = xcb_generate_id(connection_);
                const uint32_t noExposures = 0;
                xcb_create_gc(connection_, gc_, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
                window_ = window;
            }
            std::free(geometry);
        }
    }
    area_ = area;
    picture_ = picture;
    if (!window_ || area_.isEmpty()) {
        // Nowhere to show (filling the screen, say): nothing kept for it meanwhile.
        releaseSegment();
        scaler_.release();
    }
}

bool X11Presenter::present(const Frame& picture) {
    std::lock_guard<std::mutex> guard(mutex_);
    if (broken_ || !window_ || area_.isEmpty() || QSize(picture.width, picture.height) != picture_)
        return false;
    const int w = area_.width(), h = area_.height();
    if (!ensureSegment(size_t(w) * size_t(h) * 4) || !waitForPut()) return false;
    QImage view(memory_, w, h, w * 4, QImage::Format_RGB32);
    if (!scaler_.scale(picture, view)) return false;
    const xcb_void_cookie_t put = xcb_shm_put_image(
        connection_, window_, gc_, uint16_t(w), uint16_t(h), 0, 0, uint16_t(w), uint16_t(h),
        int16_t(area_.x()), int16_t(area_.y()), depth_, XCB_IMAGE_FORMAT_Z_PIXMAP,
        1 /* tell when done */, segment_, 0);
    putSequence_ = put.sequence;
    putPending_ = true;
    xcb_flush(connection_);
    return true;
}

bool X11Presenter::waitForPut() {
    // The server reads the segment after the request; writing into it before its
    // completion event would tear the picture on show. A put it refused (the window is
    // gone) ends with an error instead.
    while (putPending_) {
        xcb_generic_event_t* event = xcb_wait_for_event(connection_);
        if (!event) {
            broken_ = true;  // the display went away
            putPending_ = false;
            return false;
        }
        const uint8_t type = event->response_type & 0x7f;
        if (type == completionEvent_ ||
            (type == 0 && reinterpret_cast<xcb_generic_error_t*>(event)->full_sequence == putSequence_))
            putPending_ = false;
        std::free(event);
    }
    return true;
}

bool X11Presenter::ensureSegment(size_t bytes) {
    if (bytes <= capacity_) return true;
    releaseSegment();
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0) return false;
    void* memory = shmat(id, nullptr, 0);
    if (memory == reinterpret_cast<void*>(-1)) {
        shmctl(id, IPC_RMID, nullptr);
        return false;
    }
    const uint32_t segment = xcb_generate_id(connection_);
    xcb_generic_error_t* error =
        xcb_request_check(connection_, xcb_shm_attach_checked(connection_, segment, uint32_t(id), 1));
    // Gone from the system once both sides have let go of it, even after a crash.
    shmctl(id, IPC_RMID, nullptr);
    if (error) {
        // A server that cannot reach this memory (another machine, another namespace).
        std::free(error);
        shmdt(memory);
        broken_ = true;
        return false;
    }
    memory_ = static_cast<uint8_t*>(memory);
    segment_ = segment;
    capacity_ = bytes;
    return true;
}

void X11Presenter::releaseSegment() {
    if (!memory_) return;
    waitForPut();
    xcb_shm_detach(connection_, segment_);
    xcb_flush(connection_);
    shmdt(memory_);
    memory_ = nullptr;
    segment_ = 0;
    capacity_ = 0;
}

}  // namespace lv
