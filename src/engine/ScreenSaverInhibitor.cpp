/*
 * Holds at most one screen saver inhibition on the session bus and follows the caller's wish
 * through asynchronous calls. setInhibited records the wish in wanted_; request sends Inhibit, and
 * its reply brings the cookie that release later hands back with UnInhibit. A wish that changes
 * while a reply is on its way is settled when the reply arrives. Without a connected bus only the
 * wish is recorded.
 */
#include "engine/ScreenSaverInhibitor.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>
#include <QFileInfo>

namespace lv {

namespace {

const char kService[] = "org.freedesktop.ScreenSaver";
const char kPath[] = "/org/freedesktop/ScreenSaver";
const char kInterface[] = "org.freedesktop.ScreenSaver";

// Only a bus that the environment names: asking libdbus for "the" session bus without
// one may make it start a daemon of its own.
bool sessionBusNamed() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(QDir(runtime).filePath(QStringLiteral("bus")));
}

QDBusConnection sessionBusIfAny() {
    // A name that no connection was opened under yields a disconnected object, so usable_ becomes
    // false and setInhibited sends nothing.
    if (!sessionBusNamed()) return QDBusConnection(QStringLiteral("lumivue-no-bus"));
    return QDBusConnection::sessionBus();
}

}  // namespace

ScreenSaverInhibitor::ScreenSaverInhibitor(QObject* parent)
    : ScreenSaverInhibitor(sessionBusIfAny(), parent) {}

// The connection is tested only here, so a bus that connects later is not noticed.
ScreenSaverInhibitor::ScreenSaverInhibitor(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), bus_(bus), usable_(bus.isConnected()) {}

ScreenSaverInhibitor::~ScreenSaverInhibitor() {
    wanted_ = false;
    release();
    if (pending_ && watcher_) {
        // The answer outlives us: release whatever it grants as soon as it comes.
        QDBusPendingCallWatcher* w = watcher_;
        // The first handler uses members that are about to go, and as a child the watcher would be
        // deleted with this object, losing the reply and its cookie.
        w->disconnect(this);
        w->setParent(nullptr);
        QDBusConnection bus = bus_;
        QObject::connect(w, &QDBusPendingCallWatcher::finished, w,
                         [bus](QDBusPendingCallWatcher* done) mutable {
                             done->deleteLater();
                             QDBusPendingReply<uint> reply = *done;
                             if (reply.isError() || reply.value() == 0) return;
                             QDBusMessage call = QDBusMessage::createMethodCall(
                                 QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                 QString::fromLatin1(kInterface), QStringLiteral("UnInhibit"));
                             call << reply.value();
                             bus.call(call, QDBus::NoBlock);
                         });
    }
}

void ScreenSaverInhibitor::setInhibited(bool inhibited) {
    if (inhibited == wanted_) return;
    wanted_ = inhibited;
    if (!usable_) return;
    if (wanted_) {
        // With a call pending, no second one is sent: true, false, true before the reply gives one
        // Inhibit, whose cookie is kept.
        if (!pending_ && cookie_ == 0) request();
    } else {
        release();  // a reply still on its way is released when it arrives
    }
}

void ScreenSaverInhibitor::request() {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QString::fromLatin1(kService), QString::fromLatin1(kPath), QString::fromLatin1(kInterface),
        QStringLiteral("Inhibit"));
    call << QStringLiteral("Lumivue") << QStringLiteral("Playing a film");
    pending_ = true;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* w) {
                w->deleteLater();
                pending_ = false;
                QDBusPendingReply<uint> reply = *w;
                // wanted_ stays true here, so another setInhibited(true) returns early; a new
                // attempt needs false first.
                if (reply.isError()) return;  // no such service: nothing to hold
                cookie_ = reply.value();
                if (!wanted_) release();
            });
    watcher_ = watcher;
}

void ScreenSaverInhibitor::release() {
    if (cookie_ == 0) return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QString::fromLatin1(kService), QString::fromLatin1(kPath), QString::fromLatin1(kInterface),
        QStringLiteral("UnInhibit"));
    call << cookie_;
    bus_.call(call, QDBus::NoBlock);
    // Zero means nothing is held, so a second release sends nothing.
    cookie_ = 0;
}

}  // namespace lv
