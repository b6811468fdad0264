#pragma once
// Keeps the desktop's screen saver from starting while a film plays, through the
// session bus service org.freedesktop.ScreenSaver (Inhibit / UnInhibit). Without a session
// bus or without the service it quietly does nothing. Calls are asynchronous: the UI
// thread never waits for the bus.
#include <QDBusConnection>
#include <QObject>
#include <QPointer>
#include <QString>

class QDBusPendingCallWatcher;

namespace lv {

class ScreenSaverInhibitor : public QObject {
    Q_OBJECT
public:
    // Uses the session bus, when the environment names one.
    explicit ScreenSaverInhibitor(QObject* parent = nullptr);
    // Uses the given connection (tests pass a private bus).
    ScreenSaverInhibitor(const QDBusConnection& bus, QObject* parent = nullptr);
    ~ScreenSaverInhibitor() override;

    // True: hold an inhibition; false: release it. Repeated calls change nothing.
    void setInhibited(bool inhibited);
    bool inhibited() const { return wanted_; }
    // An inhibition is held by the service right now (its cookie has arrived).
    bool held() const { return cookie_ != 0; }

private:
    void request();
    void release();

    QDBusConnection bus_;
    bool usable_ = false;
    bool wanted_ = false;
    bool pending_ = false;  // an Inhibit call waits for its reply
    uint cookie_ = 0;
    QPointer<QDBusPendingCallWatcher> watcher_;
};

}  // namespace lv
