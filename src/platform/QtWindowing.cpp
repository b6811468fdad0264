// Window handles, class names and window procedures for our Qt widgets.
//
// A widget gets a handle the first time anything asks for one; the handle dies with the
// widget. Installing a window procedure puts an event filter on the widget: its mouse,
// key and context-menu events are turned into Windows messages and run through the
// procedure chain first. The chain ends in the default procedure, which stands for the
// widget's own handling: when the message reaches it unchanged the Qt event goes on to
// the widget as it came, otherwise (an emptied or altered message) the event is dropped.
#include <QContextMenuEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/WindowDrag.h"
#include "platform/WindowManager.h"
#include "platform/WindowMessages.h"

namespace lv {

namespace {

// One message on its way through a procedure chain, on the stack of the event filter.
// Frames link to the one below, so that routing never allocates.
struct DispatchFrame {
    HWND window = 0;
    uint32_t message = 0;
    // Set by defaultWindowProc when the chain gets to its end for this window; reachedMessage then
    // holds the message number that arrived there, for eventFilter to compare with the one it
    // sent.
    bool reached = false;
    uint32_t reachedMessage = 0;
    DispatchFrame* below = nullptr;
};
// The innermost dispatch in progress, null when there is none. A procedure can set off another
// filtered event before it returns; that event's frame then lies on top of this one until it is
// done.
DispatchFrame* g_topFrame = nullptr;

class QtWindowing;
// The live QtWindowing objects. Window procedures are plain functions without an object, so the
// default one finds the owner of a handle through this list.
std::vector<QtWindowing*> g_instances;

LRESULT defaultWindowProc(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam);

// The default procedure's address as a number: SetWindowLongA hands it out as the previous
// procedure of a window that had none, and recognises it when a caller puts it back.
intptr_t defaultProcValue() { return reinterpret_cast<intptr_t>(&defaultWindowProc); }

WPARAM mouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    WPARAM f = 0;
    if (buttons & Qt::LeftButton) f |= MK_LBUTTON;
    if (buttons & Qt::RightButton) f |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) f |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier) f |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier) f |= MK_CONTROL;
    return f;
}

uint32_t buttonMessage(QEvent::Type type, Qt::MouseButton button) {
    // Index into the three tables: 0 press, 1 release, 2 double click. The tables must keep that
    // order.
    const int kind = type == QEvent::MouseButtonPress ? 0 : type == QEvent::MouseButtonRelease ? 1 : 2;
    static constexpr uint32_t left[] = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK};
    static constexpr uint32_t right[] = {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK};
    static constexpr uint32_t middle[] = {WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK};
    switch (button) {
    case Qt::LeftButton: return left[kind];
    case Qt::RightButton: return right[kind];
    case Qt::MiddleButton: return middle[kind];
    // Other buttons have no message here; translate() takes the 0 as a sign to leave the event to
    // the widget.
    default: return 0;
    }
}

// The Windows message for a Qt event, false when the event has none.
bool translate(HWND window, QEvent* event, uint32_t& message, WPARAM& wParam, LPARAM& lParam) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        auto* me = static_cast<QMouseEvent*>(event);
        message = buttonMessage(event->type(), me->button());
        if (message == 0) return false;
        // Mouse messages carry the position relative to the widget, rounded to whole pixels,
        // whereas the context-menu message below carries screen coordinates.
        const QPoint p = me->position().toPoint();
        // buttons() is the state after the event: a press includes the button just pressed, a
        // release no longer includes the one let go.
        wParam = mouseFlags(me->buttons(), me->modifiers());
        lParam = makeLParam(p.x(), p.y());
        return true;
    }
    case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(event);
        const QPoint p = me->position().toPoint();
        message = WM_MOUSEMOVE;
        wParam = mouseFlags(me->buttons(), me->modifiers());
        lParam = makeLParam(p.x(), p.y());
        return true;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto* ke = static_cast<QKeyEvent*>(event);
        const bool down = event->type() == QEvent::KeyPress;
        // Windows sends no key-up between the repeats of a held key.
        if (!down && ke->isAutoRepeat()) return false;
        const uint32_t vk = virtualKeyOf(ke->key(), static_cast<int>(ke->modifiers()));
        // A key without a Windows code is not routed, so the widget gets it directly.
        if (vk == 0) return false;
        message = down ? WM_KEYDOWN : WM_KEYUP;
        wParam = vk;
        // Repeat count and transition bits; X key codes are no Windows scan codes, so
        // the scan-code bits stay 0.
        uint32_t bits = 1u;
        // Bit 30 says the key was down before, bit 31 that it is being released. A first press
        // gives 0x00000001, a repeat 0x40000001 and a release 0xC0000001.
        if (down && ke->isAutoRepeat()) bits |= 1u << 30;
        if (!down) bits |= (1u << 30) | (1u << 31);
        lParam = static_cast<LPARAM>(bits);
        return true;
    }
    case QEvent::ContextMenu: {
        auto* ce = static_cast<QContextMenuEvent*>(event);
        message = WM_CONTEXTMENU;
        wParam = static_cast<WPARAM>(window);
        // A menu asked for from the keyboard has no mouse position; Windows marks that case with
        // -1, -1.
        lParam = ce->reason() == QContextMenuEvent::Keyboard
                     ? makeLParam(-1, -1)
                     : makeLParam(ce->globalPos().x(), ce->globalPos().y());
        return true;
    }
    default:
        return false;
    }
}

class QtWindowing final : public QObject, public IWindowing {
public:
    QtWindowing() { g_instances.push_back(this); }
    ~QtWindowing() override {
        // Widgets may outlive this object, so the filter is taken off those that still have a
        // procedure. The QPointer is null for a widget that is already gone.
        for (auto& [handle, entry] : byHandle_)
            if (entry.widget && entry.proc) entry.widget->removeEventFilter(this);
        g_instances.erase(std::remove(g_instances.begin(), g_instances.end(), this), g_instances.end());
    }

    // Gives the same handle for a widget as long as it lives. The first is 0x10000, the next
    // 0x10004; the counter only goes up, so the handle of a destroyed widget is not given to a
    // later one. Both maps get their entry here and lose it in forget().
    HWND HandleOf(QWidget* widget) override {
        if (!widget) return 0;
        auto it = byWidget_.find(widget);
        if (it != byWidget_.end()) return it->second;
        const HWND h = nextHandle_;
        nextHandle_ += 4;
        Entry& e = byHandle_[h];
        e.widget = widget;
        e.raw = widget;
        byWidget_[widget] = h;
        // The lambda keeps the handle rather than the widget, which is already being torn down
        // when the signal comes. With this as the context object, the connection ends when the
        // QtWindowing does.
        connect(widget, &QObject::destroyed, this, [this, h]() { forget(h); });
        return h;
    }

    QWidget* WidgetOf(HWND window) override {
        const Entry* e = find(window);
        return e ? e->widget.data() : nullptr;
    }

    void SetClassName(QWidget* widget, const char* className) override {
        const HWND h = HandleOf(widget);
        if (h == 0) return;
        // An empty name, also stored for null, makes GetClassNameA fall back to the Qt class name.
        byHandle_[h].className = className ? className : "";
    }

    // Walks child windows from the top of the stack down. With children A, B, C in Qt's list,
    // GW_CHILD on the parent gives C, then GW_HWNDNEXT gives B, then A, then 0. Handles are made
    // on demand for the widgets found, so 0 means there is no such window.
    HWND GetWindow(HWND window, uint32_t command) override {
        QWidget* w = WidgetOf(window);
        if (!w) return 0;
        if (command == GW_CHILD) {
            // Qt keeps siblings in stacking order, the topmost last.
            const QObjectList& kids = w->children();
            for (auto it = kids.rbegin(); it != kids.rend(); ++it)
                if (QWidget* c = childWindow(*it)) return HandleOf(c);
            return 0;
        }
        if (command == GW_HWNDNEXT) {
            // A top-level window may have a Qt parent, but it is not a sibling of that parent's
            // child widgets, so the walk stops here.
            QWidget* parent = w->isWindow() ? nullptr : w->parentWidget();
            if (!parent) return 0;
            const QObjectList& kids = parent->children();
            const qsizetype at = kids.indexOf(w);
            for (qsizetype i = at - 1; i >= 0; --i)
                if (QWidget* c = childWindow(kids.at(i))) return HandleOf(c);
            return 0;
        }
        return 0;
    }

    int GetClassNameA(HWND window, char* buffer, int capacity) override {
        const Entry* e = find(window);
        if (!e || !e->widget || !buffer || capacity <= 0) return 0;
        const std::string name = e->className.empty()
                                     ? std::string("Qt") + e->widget->metaObject()->className()
                                     : e->className;
        // One byte is held back for the NUL. "QtQLabel" with a capacity of 5 is cut to "QtQL", and
        // the result is 4.
        const int n = std::min<int>(static_cast<int>(name.size()), capacity - 1);
        std::memcpy(buffer, name.data(), static_cast<size_t>(n));
        buffer[n] = '\0';
        return n;
    }

    // Replaces the window's procedure and returns the one before it, which the new procedure
    // passes to CallWindowProcA to continue the chain. The filter goes on with the first procedure
    // and comes off when the default one is put back, so a nonzero proc and an installed filter go
    // together. Another index, a zero procedure or an unknown window changes nothing and gives 0.
    intptr_t SetWindowLongA(HWND window, int index, intptr_t newLong) override {
        if (index != GWL_WNDPROC || newLong == 0) return 0;
        Entry* e = find(window);
        if (!e || !e->widget) return 0;
        const intptr_t previous = e->proc ? e->proc : defaultProcValue();
        if (newLong == defaultProcValue()) {
            if (e->proc) e->widget->removeEventFilter(this);
            e->proc = 0;
        } else {
            if (!e->proc) e->widget->installEventFilter(this);
            e->proc = newLong;
        }
        return previous;
    }

    LRESULT CallWindowProcA(intptr_t procedure, HWND window, uint32_t message, WPARAM wParam,
                            LPARAM lParam) override {
        if (procedure == 0) return 0;
        // The number is called as a function address, so it must be one that SetWindowLongA
        // returned or a function with the WNDPROC signature.
        return reinterpret_cast<WNDPROC>(procedure)(window, message, wParam, lParam);
    }

    int ReleaseCapture() override {
        if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
        return 1;
    }

    LRESULT SendMessageA(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam) override {
        const Entry* e = find(window);
        if (!e || !e->widget) return 0;
        // A subclassed window sees the message first, as on Windows.
        if (e->proc) return CallWindowProcA(e->proc, window, message, wParam, lParam);
        return defaultWindowProc(window, message, wParam, lParam);
    }

    bool CanMinimize() override { return windowManagerRestoresMinimized(); }

    // The widget's own handling of a message sent outside any Qt event.
    static LRESULT ownHandling(HWND window, uint32_t message, WPARAM wParam, LPARAM) {
        // A press on the caption is the one message with an effect here: it starts a window drag.
        // The others answer 0.
        if (message != WM_NCLBUTTONDOWN || wParam != HTCAPTION) return 0;
        for (QtWindowing* w : g_instances) {
            if (QWidget* widget = w->WidgetOf(window)) {
                // A child's handle works too, since the drag takes the top-level window the widget
                // sits in.
                w->drag_.start(widget->window());
                return 0;
            }
        }
        return 0;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The cast to QWidget below is valid only after this check.
        if (!watched->isWidgetType()) return false;
        auto it = byWidget_.find(static_cast<QWidget*>(watched));
        if (it == byWidget_.end()) return false;
        const HWND h = it->second;
        const Entry* e = find(h);
        if (!e || !e->proc) return false;
        uint32_t message = 0;
        WPARAM wParam = 0;
        LPARAM lParam = 0;
        // Events without a Windows message, such as painting or focus changes, go straight on to
        // the widget.
        if (!translate(h, event, message, wParam, lParam)) return false;

        DispatchFrame frame;
        frame.window = h;
        frame.message = message;
        // The frame is a local variable, so it must be unlinked before this function returns, or
        // g_topFrame would point into a dead stack frame. Catching every exception makes sure the
        // line that restores the lower frame is reached.
        frame.below = g_topFrame;
        g_topFrame = &frame;
        bool failed = false;
        try {
            CallWindowProcA(e->proc, h, message, wParam, lParam);
        } catch (...) {
            // A failing procedure must not leave the widget deaf.
            failed = true;
        }
        g_topFrame = frame.below;
        // After an exception the widget handles the event itself, whatever the procedure had done
        // so far.
        if (failed) return false;
        // True drops the event. If WM_LBUTTONDOWN arrives at the default procedure as
        // WM_LBUTTONDOWN, the widget gets the Qt event. If the procedure keeps it to itself, or
        // passes on 0 instead, the event is dropped. Only the message number is compared, and the
        // last one to arrive counts.
        return !(frame.reached && frame.reachedMessage == message);
    }

private:
    struct Entry {
        QPointer<QWidget> widget;
        // The address as a map key only, not to be dereferenced. The QPointer is already null when
        // the destroyed signal comes, so forget() needs this copy to find the byWidget_ entry.
        const QWidget* raw = nullptr;
        std::string className;
        intptr_t proc = 0;  // 0: the widget's own handling only, no routing
    };

    static QWidget* childWindow(QObject* o) {
        if (!o->isWidgetType()) return nullptr;
        auto* w = static_cast<QWidget*>(o);
        // Dialogs and other top-level widgets can have a Qt parent but are not child windows.
        return w->isWindow() ? nullptr : w;
    }

    // The pointer stays valid while other entries are added, since unordered_map does not move its
    // elements; it ends when forget() erases the entry.
    Entry* find(HWND window) {
        auto it = byHandle_.find(window);
        return it == byHandle_.end() ? nullptr : &it->second;
    }

    void forget(HWND h) {
        auto it = byHandle_.find(h);
        if (it == byHandle_.end()) return;
        // The key is read out of the entry, so the entry itself has to be erased last.
        byWidget_.erase(it->second.raw);
        byHandle_.erase(it);
    }

    std::unordered_map<HWND, Entry> byHandle_;
    std::unordered_map<const QWidget*, HWND> byWidget_;
    HWND nextHandle_ = 0x10000;
    WindowDrag drag_;
};

// The end of each procedure chain, with two roles. While an event for this window is being routed,
// it only notes in the innermost matching frame what arrived, and eventFilter decides from that.
// With no such frame the message was sent outside an event, and ownHandling acts on it.
LRESULT defaultWindowProc(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    for (DispatchFrame* f = g_topFrame; f; f = f->below) {
        if (f->window == window) {
            f->reached = true;
            f->reachedMessage = message;
            return 0;
        }
    }
    return QtWindowing::ownHandling(window, message, wParam, lParam);
}

}  // namespace

// Gives the Windows virtual-key code for a Qt key, 0 when there is none. Qt names the character
// typed while Windows names the key pressed, so several Qt keys can share one code.
uint32_t virtualKeyOf(int qtKey, int qtModifiers) {
    const bool keypad = (qtModifiers & Qt::KeypadModifier) != 0;
    // Qt's codes for digits and capital letters are their ASCII values, which Windows uses as
    // well, so they pass unchanged. Keypad digits have their own range: keypad 5 gives 0x65, the 5
    // of the main row 0x35.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return keypad ? 0x60 + (qtKey - Qt::Key_0) : static_cast<uint32_t>(qtKey);
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return static_cast<uint32_t>(qtKey);
    // Both sides number the function keys without gaps, so F5 gives 0x70 + 4 = 0x74.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return 0x70 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace: return 0x08;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Backtab; it is the same physical key.
    case Qt::Key_Backtab: return 0x09;
    case Qt::Key_Clear: return 0x0C;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 0x0D;
    case Qt::Key_Shift: return 0x10;
    case Qt::Key_Control: return 0x11;
    case Qt::Key_Alt: return 0x12;
    case Qt::Key_Pause: return 0x13;
    case Qt::Key_CapsLock: return 0x14;
    case Qt::Key_Escape: return 0x1B;
    case Qt::Key_Space: return 0x20;
    case Qt::Key_PageUp: return 0x21;
    case Qt::Key_PageDown: return 0x22;
    case Qt::Key_End: return 0x23;
    case Qt::Key_Home: return 0x24;
    case Qt::Key_Left: return 0x25;
    case Qt::Key_Up: return 0x26;
    case Qt::Key_Right: return 0x27;
    case Qt::Key_Down: return 0x28;
    case Qt::Key_Print: return 0x2C;
    case Qt::Key_Insert: return 0x2D;
    case Qt::Key_Delete: return 0x2E;
    case Qt::Key_Help: return 0x2F;
    case Qt::Key_Meta: return 0x5B;
    case Qt::Key_Menu: return VK_APPS;
    // Qt has one code for both places of these signs, and the keypad modifier tells them apart. On
    // the main row the asterisk is Shift+8, hence 0x38, the code of the 8 key.
    case Qt::Key_Asterisk: return keypad ? 0x6A : 0x38;
    case Qt::Key_Plus: return keypad ? 0x6B : 0xBB;
    case Qt::Key_Minus: return keypad ? 0x6D : 0xBD;
    case Qt::Key_Period: return keypad ? 0x6E : 0xBE;
    case Qt::Key_Slash: return keypad ? 0x6F : 0xBF;
    case Qt::Key_NumLock: return 0x90;
    case Qt::Key_ScrollLock: return 0x91;
    case Qt::Key_VolumeMute: return 0xAD;
    case Qt::Key_VolumeDown: return 0xAE;
    case Qt::Key_VolumeUp: return 0xAF;
    case Qt::Key_MediaNext: return 0xB0;
    case Qt::Key_MediaPrevious: return 0xB1;
    case Qt::Key_MediaStop: return 0xB2;
    case Qt::Key_MediaPlay:
    case Qt::Key_MediaTogglePlayPause: return 0xB3;
    // The US layout's punctuation keys, shifted or not.
    case Qt::Key_Semicolon:
    case Qt::Key_Colon: return 0xBA;
    case Qt::Key_Equal: return 0xBB;
    case Qt::Key_Comma:
    case Qt::Key_Less: return 0xBC;
    case Qt::Key_Underscore: return 0xBD;
    case Qt::Key_Greater: return 0xBE;
    case Qt::Key_Question: return 0xBF;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde: return 0xC0;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft: return 0xDB;
    case Qt::Key_Backslash:
    case Qt::Key_Bar: return 0xDC;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight: return 0xDD;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl: return 0xDE;
    // Shifted digits of the US layout go back to their digit key: an exclamation mark gives '1',
    // 0x31. Shift+8 is missing here because the asterisk is handled above.
    case Qt::Key_Exclam: return '1';
    case Qt::Key_At: return '2';
    case Qt::Key_NumberSign: return '3';
    case Qt::Key_Dollar: return '4';
    case Qt::Key_Percent: return '5';
    case Qt::Key_AsciiCircum: return '6';
    case Qt::Key_Ampersand: return '7';
    case Qt::Key_ParenLeft: return '9';
    case Qt::Key_ParenRight: return '0';
    default: return 0;
    }
}

std::unique_ptr<IWindowing> makeQtWindowing() { return std::make_unique<QtWindowing>(); }

}  // namespace lv
