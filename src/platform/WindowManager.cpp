// The window manager's moves and minimizing, asked of the X display directly where there
// is one. Qt's own QWindow::startSystemMove() on X starts from the last point at which
// the top-level window itself saw the pointer; our skins are native child windows that
// take every press, so that point is stale and the window would jump.
#include "platform/WindowManager.h"

#include <QGuiApplication>
#include <QWindow>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

namespace lv {

namespace {

struct FreeReply {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

xcb_connection_t* x11() {
    auto* app = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return app ? app->connection() : nullptr;
}

// The first screen's root: Qt puts every window of ours on it.
xcb_window_t rootOf(xcb_connection_t* c) { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    Reply<xcb_intern_atom_reply_t> r(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// Only a window manager redirects the root's structure requests, and only one can.
bool managerRuns(xcb_connection_t* c) {
    Reply<xcb_get_window_attributes_reply_t> r(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, rootOf(c)), nullptr));
    return r && (r->all_event_masks & XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT);
}

// The root's _NET_SUPPORTED list names the message; it outlives a manager that ended,
// so the manager must also run.
bool managerMoves(xcb_connection_t* c, xcb_atom_t moveResize) {
    if (moveResize == XCB_ATOM_NONE || !managerRuns(c)) return false;
    Reply<xcb_get_property_reply_t> r(xcb_get_property_reply(
        c, xcb_get_property(c, 0, rootOf(c), atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 0, 4096), nullptr));
    if (!r || r->format != 32) return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(r.get()));
    const int count = xcb_get_property_value_length(r.get()) / 4;
    for (int i = 0; i < count; ++i)
        if (atoms[i] == moveResize) return true;
    return false;
}

bool leftButtonDown(xcb_connection_t* c) {
    Reply<xcb_query_pointer_reply_t> r(xcb_query_pointer_reply(c, xcb_query_pointer(c, rootOf(c)), nullptr));
    return r && (r->mask & XCB_BUTTON_MASK_1);
}

}  // namespace

bool windowManagerRestoresMinimized() {
    xcb_connection_t* c = x11();
    return !c || managerRuns(c);
}

bool startWindowManagerMove(QWindow* window, QPoint grab) {
    if (!window) return false;
    xcb_connection_t* c = x11();
    if (!c) return window->startSystemMove();  // elsewhere the platform knows the press itself
    const xcb_atom_t moveResize = atom(c, "_NET_WM_MOVERESIZE");
    if (!managerMoves(c, moveResize)) return false;
    // A button that came up meanwhile would leave the manager moving the window until
    // the next click.
    if (!leftButtonDown(c)) return true;
    const qreal ratio = window->devicePixelRatio();
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = static_cast<xcb_window_t>(window->winId());
    ev.type = moveResize;
    ev.data.data32[0] = static_cast<uint32_t>(qRound(grab.x() * ratio));
    ev.data.data32[1] = static_cast<uint32_t>(qRound(grab.y() * ratio));
    ev.data.data32[2] = 8;  // _NET_WM_MOVERESIZE_MOVE
    ev.data.data32[3] = XCB_BUTTON_INDEX_1;
    ev.data.data32[4] = 1;  // asked by an application
    // The press gave the skin's window the pointer; the manager must be able to take it.
    xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
    xcb_send_event(c, 0, rootOf(c), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&ev));
    xcb_flush(c);
    return true;
}

}  // namespace lv
