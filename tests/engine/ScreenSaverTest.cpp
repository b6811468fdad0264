// Screen-saver inhibition against a private session bus with a stand-in for the desktop's
// org.freedesktop.ScreenSaver service.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>

#include <functional>

#include "fakes/FakePlatform.h"
#include "fakes/TestSupport.h"
#include "engine/LibVlcVideoControl.h"
#include "engine/ScreenSaverInhibitor.h"
#include "platform/Drives.h"

namespace lv {
namespace {

// The class info fixes the D-Bus interface name under which Qt exports the slots, so it must equal
// the name callers address. The slots are the whole service: Inhibit hands out a cookie and
// UnInhibit takes it back.
class FakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    // Cookies handed out and not yet returned. Its size is the number of inhibitions in force,
    // while inhibits counts requests and never goes down.
    QList<uint> active;
    int inhibits = 0;
    uint next = 7;
public slots:
    // The stored cookie is the one returned, because next moves on only afterwards: the first call
    // yields 7, the second 8.
    uint Inhibit(const QString&, const QString&) {
        ++inhibits;
        active << next;
        return next++;
    }
    // An unknown cookie changes nothing, so a second release of the same one passes silently.
    void UnInhibit(uint cookie) { active.removeAll(cookie); }
};

using lv::testsupport::waitFor;

// Lets the bus deliver whatever is under way.
void settle() {
    // This waits the full 150 ms instead of stopping at a condition, because it is used to show
    // that something did not happen.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 150) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

class PrivateBus : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp keeps the test body from running, but TearDown still runs and finds the
        // daemon not running.
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            GTEST_SKIP() << "dbus-daemon not installed";
        // Without forking, the daemon stays the child that TearDown terminates. It prints its
        // address on standard output, where the next steps read it.
        daemon.start(QStringLiteral("dbus-daemon"),
                     {QStringLiteral("--session"), QStringLiteral("--nofork"),
                      QStringLiteral("--print-address")});
        ASSERT_TRUE(daemon.waitForStarted());
        // Waiting for a complete line keeps readLine from returning half an address.
        ASSERT_TRUE(waitFor([&] { return daemon.canReadLine(); }));
        address = QString::fromUtf8(daemon.readLine()).trimmed();
        // Qt keeps connections by name for the whole process, and connecting under a known name
        // returns the old connection. The serial number gives each test fresh names, so none is
        // left talking to an earlier test's daemon.
        static int serial = 0;
        const QString tag = QString::number(++serial);
        service = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(address, QStringLiteral("screensaver-service") + tag));
        client = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(address, QStringLiteral("screensaver-client") + tag));
        ASSERT_TRUE(service->isConnected());
        ASSERT_TRUE(client->isConnected());
    }
    // Kept out of SetUp so that a test can also run on a bus without the service. The object is
    // registered before the name, so whoever sees the name finds the object too.
    void provideService() {
        ASSERT_TRUE(service->registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &fake,
                                            QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(service->registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
    }
    void TearDown() override {
        if (daemon.state() != QProcess::NotRunning) {
            daemon.terminate();
            daemon.waitForFinished(2000);
        }
    }

    QProcess daemon;
    QString address;
    FakeScreenSaver fake;
    std::unique_ptr<QDBusConnection> service, client;
};

TEST_F(PrivateBus, HoldsOneInhibitionWhileAskedAndReleasesIt) {
    provideService();
    ScreenSaverInhibitor inhibitor(*client);
    inhibitor.setInhibited(true);
    // The repeated request must not reach the service: inhibits stays at 1 below.
    inhibitor.setInhibited(true);
    // The fake answers from this thread's event loop, so nothing is held until waitFor has let
    // events run.
    ASSERT_TRUE(waitFor([&] { return inhibitor.held(); }));
    EXPECT_EQ(fake.active.size(), 1);
    EXPECT_EQ(fake.inhibits, 1);
    inhibitor.setInhibited(false);
    ASSERT_TRUE(waitFor([&] { return fake.active.isEmpty(); }));
    EXPECT_FALSE(inhibitor.held());
}

TEST_F(PrivateBus, ChangesOfMindBeforeTheAnswerLeaveNothingBehind) {
    provideService();
    {
        ScreenSaverInhibitor inhibitor(*client);
        inhibitor.setInhibited(true);
        inhibitor.setInhibited(false);  // the answer is still on its way
        settle();
        // Holds whether the service was never asked or got its cookie back; only a leftover
        // inhibition fails.
        EXPECT_TRUE(fake.active.isEmpty());
        inhibitor.setInhibited(true);
        inhibitor.setInhibited(false);
        inhibitor.setInhibited(true);
        ASSERT_TRUE(waitFor([&] { return inhibitor.held(); }));
        // Gives late answers time to arrive, so an extra inhibition from the quick changes would
        // show in the count.
        settle();
        EXPECT_EQ(fake.active.size(), 1);
    }
    // Going away while holding one releases it.
    ASSERT_TRUE(waitFor([&] { return fake.active.isEmpty(); }));
    {
        // The block ends before any events are processed, so destruction meets a request that is
        // still unanswered.
        ScreenSaverInhibitor inhibitor(*client);
        inhibitor.setInhibited(true);
    }  // gone before the answer came
    settle();
    EXPECT_TRUE(fake.active.isEmpty());
}

TEST_F(PrivateBus, WithoutTheServiceOrWithoutABusNothingHappens) {
    ScreenSaverInhibitor inhibitor(*client);  // the bus has no screen-saver service
    inhibitor.setInhibited(true);
    settle();
    EXPECT_FALSE(inhibitor.held());
    inhibitor.setInhibited(false);

    // A name Qt does not know gives a disconnected QDBusConnection, which stands for a machine
    // without a bus.
    ScreenSaverInhibitor unconnected(QDBusConnection(QStringLiteral("no-such-connection")));
    unconnected.setInhibited(true);
    unconnected.setInhibited(false);
    EXPECT_FALSE(unconnected.held());
}

// The control uses the session bus the environment names: inhibited while the film
// plays, released on pause and stop, never with "no-disable-screensaver".
TEST_F(PrivateBus, FilmKeepsTheScreenSaverAwayWhilePlaying) {
    provideService();
    const QByteArray saved = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
    fakes::FakeDrives drives;
    // An entry made this way keeps the default CD-ROM type, which DeviceOf requires before it
    // gives out the image path.
    drives.drives['D'].device = LUMIVUE_FIXTURE_DIR "/FILM.iso";
    {
        // The inner block destroys the control before the environment variable is put back.
        LibVlcVideoControl control(drives, nullptr);
        control.addTarget(QStringLiteral("dvd://D:"), {QStringLiteral("disable-screensaver")}, 2, 0);
        control.play();
        ASSERT_TRUE(waitFor([&] { return control.Playing(); }, 10000));
        ASSERT_TRUE(waitFor([&] { return fake.active.size() == 1; }));
        control.pause();
        ASSERT_TRUE(waitFor([&] { return fake.active.isEmpty(); }));
        control.play();
        ASSERT_TRUE(waitFor([&] { return fake.active.size() == 1; }));
        control.stop();
        ASSERT_TRUE(waitFor([&] { return fake.active.isEmpty(); }));

        control.playlistClear();
        control.addTarget(QStringLiteral("dvd://D:"), {QStringLiteral("no-disable-screensaver")}, 2, 0);
        // Counting requests also catches an inhibition that was taken and released again, which an
        // empty active list would hide.
        const int before = fake.inhibits;
        control.play();
        ASSERT_TRUE(waitFor([&] { return control.Playing(); }, 10000));
        settle();
        EXPECT_EQ(fake.inhibits, before);
    }
    // qgetenv returns an empty array for an unset variable, so empty is restored as unset.
    if (saved.isEmpty())
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    else
        qputenv("DBUS_SESSION_BUS_ADDRESS", saved);
}

}  // namespace
}  // namespace lv

#include "ScreenSaverTest.moc"
